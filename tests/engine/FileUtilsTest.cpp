/*
 * Checks how file names turn into full paths, using real files in a temporary folder that each
 * test builds and deletes. Tests write files under the asset root, set the search paths and
 * compare the resolved paths or contents. Much of it concerns remembered lookups: what a changed
 * search list or a purge must drop, and what is seen without either. The order of writing, asking
 * and purging is therefore part of what is tested. Captured log lines show how often a missing
 * file is reported.
 */
#include "engine/app/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/base/Log.h"

namespace fs = std::filesystem;
using sprig::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side out of each other's
        // folders. The removal below clears leftovers from an earlier run that had the same id.
        root = fs::temp_directory_path() / ("bop42-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        // The sink captures this fixture, so TearDown has to reset it before the fixture is
        // destroyed, or a later log line would reach a dead object.
        sprig::setLogSink([this](const std::string& line) { lines.push_back(line); });
        files.setAssetRoot((root / "assets").string());
    }
    void TearDown() override {
        sprig::resetLogSink();
        fs::remove_all(root);
    }
    std::string put(const std::string& relative, const std::string& text = "x") {
        fs::path p = root / "assets" / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream is destroyed at the end of the statement, so the text is written
        // out and the file closed before any lookup can read it.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Counts whole-line matches, so a message with extra text around it does not count.
    int linesWith(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                               [&](const std::string& l) { return l == text; }));
    }

    fs::path root;
    FileUtils files;
    std::vector<std::string> lines;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrderThenTheRoot) {
    put("image/both.png", "image");
    put("sound/both.png", "sound");
    put("both.png", "root");
    put("sound/jump.wav");
    put("JumpGame/bg.png");
    put("image/JumpGame/GameUI.plist");
    // The folder image/quit does not exist on disk; a missing entry must not stop the search from
    // reaching sound.
    files.setSearchPaths({"image", "image/quit", "sound"});

    // The root was set without a trailing slash but is returned with one, which the joined paths
    // below rely on.
    const std::string a = files.getAssetRoot();
    struct Case { const char* name; std::string expected; };
    const Case cases[] = {
        {"both.png", a + "image/both.png"},
        {"jump.wav", a + "sound/jump.wav"},
        {"JumpGame/bg.png", a + "JumpGame/bg.png"},
        {"JumpGame/GameUI.plist", a + "image/JumpGame/GameUI.plist"},
        {"missing.wav", ""},
        {"image", ""},  // a directory is not a file
    };
    // Both queries must agree: a name exists exactly when it resolves to a non-empty path.
    for (const Case& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files.getStringFromFile("both.png"), "image");

    // Three given entries plus the root, which is added at the end.
    ASSERT_EQ(files.getSearchPaths().size(), 4u);
    EXPECT_EQ(files.getSearchPaths().front(), a + "image/");
    EXPECT_EQ(files.getSearchPaths().back(), a);
}

TEST_F(FileUtilsTest, RootStaysLastWhateverTheList) {
    const std::string a = files.getAssetRoot();
    files.setSearchPaths({});
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{a});
    // The empty entry and the explicit root both stand for the root, so they fold into the one
    // last entry and leave two paths, not four.
    files.setSearchPaths({"", "sound", a});
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{a + "sound/", a}));

    // Changing the root moves the relative entries with it.
    fs::create_directories(root / "other");
    files.setAssetRoot((root / "other").string());
    EXPECT_EQ(files.getSearchPaths().front(), (root / "other").string() + "/sound/");
    EXPECT_EQ(files.getSearchPaths().back(), (root / "other").string() + "/");
}

TEST_F(FileUtilsTest, MissingNameIsReportedOnce) {
    // All three lookups must fail the same way, yet together they leave one log line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(files.fullPathForFilename("die.wav"), "");
    EXPECT_EQ(linesWith("FILE: not found: die.wav"), 1);
    EXPECT_EQ(files.getStringFromFile("die.wav"), "");
}

TEST_F(FileUtilsTest, ChangingSearchPathsDropsEarlierLookups) {
    put("a/button.wav", "a");
    put("b/button.wav", "b");
    files.setSearchPaths({"a", "b"});
    EXPECT_EQ(files.getStringFromFile("button.wav"), "a");
    // The name was already resolved to folder a, so a remembered result that outlived the new list
    // would still give "a".
    files.setSearchPaths({"b", "a"});
    EXPECT_EQ(files.getStringFromFile("button.wav"), "b");

    // A file that appears after a failed lookup is found once the cache is purged.
    EXPECT_EQ(files.fullPathForFilename("late.wav"), "");
    put("late.wav");
    files.purgeCachedEntries();
    EXPECT_NE(files.fullPathForFilename("late.wav"), "");
}

TEST_F(FileUtilsTest, LaterFilesAreFoundWhereTheirFolderWasAskedAbout) {
    put("image/JumpGame/bg.png");
    files.setSearchPaths({"app_ios", "image"});
    EXPECT_EQ(files.fullPathForFilename("JumpGame/bg.png"), files.getAssetRoot() + "image/JumpGame/bg.png");

    // A copy that lands later in a folder already asked about is seen at once (an existence check is
    // not remembered when it fails).
    EXPECT_FALSE(files.isFileExist("JumpGame/bg@2x.png"));
    put("image/JumpGame/bg@2x.png");
    EXPECT_TRUE(files.isFileExist("JumpGame/bg@2x.png"));

    // A folder made in an earlier search directory after it was found missing wins once the lookups
    // are purged.
    put("app_ios/JumpGame/light.png");
    EXPECT_EQ(files.fullPathForFilename("JumpGame/light.png"), "");
    files.purgeCachedEntries();
    EXPECT_EQ(files.fullPathForFilename("JumpGame/light.png"), files.getAssetRoot() + "app_ios/JumpGame/light.png");
    EXPECT_EQ(files.fullPathForFilename("JumpGame/bg.png"), files.getAssetRoot() + "image/JumpGame/bg.png");
    // The name last resolved to the image folder. The new copy sits in an earlier search
    // directory, so it takes over once the purge forces a fresh search.
    put("app_ios/JumpGame/bg.png");
    files.purgeCachedEntries();
    EXPECT_EQ(files.fullPathForFilename("JumpGame/bg.png"), files.getAssetRoot() + "app_ios/JumpGame/bg.png");
}

TEST_F(FileUtilsTest, RelativeRootGivesPathsThatResolveToThemselves) {
    std::string inRoot = put("image/x.plist", "frames");
    fs::path cwd = fs::current_path();
    // The relative root is given while the working directory is its parent, and the directory is
    // changed back before the lookup. The path can match the absolute one only if the root is made
    // absolute when it is set. Restoring the directory also matters because it belongs to the
    // whole process.
    fs::current_path(root);
    files.setAssetRoot("assets");
    files.setSearchPaths({"image"});
    fs::current_path(cwd);
    std::string path = files.fullPathForFilename("x.plist");
    EXPECT_EQ(path, inRoot);
    EXPECT_EQ(files.fullPathForFilename(path), path);
    EXPECT_EQ(files.getStringFromFile(path), "frames");
}

TEST_F(FileUtilsTest, AbsolutePathsAndEscapingNames) {
    std::string absolute = put("sound/x.wav");
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files.fullPathForFilename((root / "nope.wav").string()), "");

    // The file exists one level above the assets folder, so both names below would reach it
    // through the root entry if ".." were simply followed: assets/../secret.txt and
    // assets/sound/../../secret.txt.
    std::ofstream(root / "secret.txt") << "outside";
    files.setSearchPaths({"sound"});
    EXPECT_EQ(files.fullPathForFilename("../secret.txt"), "");
    EXPECT_EQ(files.fullPathForFilename("sound/../../secret.txt"), "");
    EXPECT_FALSE(files.isFileExist("../secret.txt"));
    // ".." that stays inside is an ordinary name.
    EXPECT_EQ(files.fullPathForFilename("sound/../sound/x.wav"), files.getAssetRoot() + "sound/../sound/x.wav");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedWhenAskedFor) {
    // Neither this folder nor its parent exists yet, so both levels have to be created.
    fs::path dir = root / "data" / "bop42";
    files.setWritablePath(dir.string());
    EXPECT_EQ(files.getWritablePath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
