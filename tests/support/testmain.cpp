// main() of every test executable: an application object first, so window
// tests can build real windows (offscreen, set by CTest), then GoogleTest.
#include "testmain.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    const int expected = testsupport::takeExpectedCases(argc, argv);
    std::optional<QApplication> app;
    if (!testsupport::listsCases(argc, argv))
        app.emplace(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const int selected = ::testing::UnitTest::GetInstance()->test_to_run_count();
    if (expected >= 0 && selected != expected) {
        std::fprintf(stderr, "the filter selected %d cases where the entry runs %d\n", selected, expected);
        return 1;
    }
    return result;
}
