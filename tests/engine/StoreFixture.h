/*
 * Gives each test a path of its own, built from the process id, suite and test name, and collects
 * the log lines written while it runs. SetUp empties the directory before a store can open the
 * file and then installs the log sink. TearDown undoes both, so a derived fixture that holds the
 * file open closes its handle first and calls this TearDown last.
 */
#pragma once
// A fresh directory and store file per test, with the log captured, for the store's own tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bop42-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = (dir / "bop42.sqlite").string();
        sprig::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture by pointer, so it must go before the fixture does.
        sprig::resetLogSink();
        std::error_code ec;
        // A test may have taken away write access, which would stop the removal below; an error
        // from this call lands in ec and is ignored.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir);
    }
    // The "STORE: " lines the store wrote during the test.
    std::vector<std::string> storeLines() const {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [](const std::string& l) { return l.rfind("STORE: ", 0) == 0; });
        return out;
    }

    std::filesystem::path dir;
    std::string file;
    std::vector<std::string> lines;
};
