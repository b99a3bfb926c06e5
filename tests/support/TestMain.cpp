#include <gtest/gtest.h>

#include "support/EngineFixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bop42test::installTestPlatform();
    return RUN_ALL_TESTS();
}
