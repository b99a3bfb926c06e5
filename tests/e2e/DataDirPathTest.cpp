// A data folder whose name looks like an SQLite URI ("file:...") is a folder like any other: the store
// goes into it, on disk, and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "engine/storage/KeyValueStore.h"
#include "support/JsonReader.h"

namespace fs = std::filesystem;

namespace {

class DataDirPath : public e2e::ProgramTest {};

TEST_F(DataDirPath, ANameThatLooksLikeAUriIsAPath) {
    const fs::path elsewhere = path("elsewhere");
    const std::string names[] = {"file:saves?mode=memory&x=", "file:" + elsewhere.string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path dump = path("dump.json");
        // A whole game: the tutorial seen, a score on the board.
        const e2e::Outcome o = run(std::string(e2e::kWorldRun) + " --input '" + e2e::worldScript() + "' --data-dir '" +
                                   name + "' --dump '" + dump.string() + "'");
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(o.linesStartingWith("STORE: ").empty()) << o.err;
        // The folder is the name as given, under the run's own folder, and the store in it holds what
        // the run kept.
        const fs::path store = path(name) / "bop42.sqlite";
        ASSERT_TRUE(fs::is_regular_file(store)) << "no store at " << store;
        const bop42test::JsonValue kept = bop42test::JsonReader::parse(read(dump)).at("store");
        ASSERT_NE(kept.find("FirstScoreKey"), nullptr) << "no score on the board";
        sprig::KeyValueStore saved;
        ASSERT_TRUE(saved.open(store.string()));
        for (const auto& [key, value] : kept.object) EXPECT_EQ(saved.getStringForKey(key.c_str(), "?"), value.string) << key;
        EXPECT_FALSE(fs::exists(elsewhere)) << "the store went to the folder the name points at";
    }
}

}  // namespace
