#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests never touch the player's own store or data folder, and test processes that run side by side
    // never share a file.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bop42-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    sprig::FileUtils::getInstance().setWritablePath(data.string());
    sprig::KeyValueStore::setInstanceFile((data / "store.sqlite").string());
    bop42test::installTestPlatform();
    const int result = RUN_ALL_TESTS();
    sprig::KeyValueStore::getInstance().close();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return result;
}
