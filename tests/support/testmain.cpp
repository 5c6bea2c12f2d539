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
    const ::testing::UnitTest& unidad = *::testing::UnitTest::GetInstance();
    if (expected >= 0 && unidad.test_to_run_count() != expected) {
        std::fprintf(stderr, "the filter selected %d cases where the entry runs %d\n",
                     unidad.test_to_run_count(), expected);
        return 1;
    }
    // A grouped entry passes only when every case of it ran and passed: a
    // case's skip would otherwise leave the entry passed, unseen.
    if (expected >= 0 && unidad.skipped_test_count() > 0) {
        std::fprintf(stderr, "%d of the entry's cases skipped: a grouped entry runs every case\n",
                     unidad.skipped_test_count());
        return 1;
    }
    return result;
}
