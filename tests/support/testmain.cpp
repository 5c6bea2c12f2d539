// main() of every test executable: an application object first, so window
// tests can build real windows (offscreen, set by CTest), then GoogleTest.
#include "testmain.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv)
{
    std::optional<QApplication> app;
    if (!testsupport::listsCases(argc, argv))
        app.emplace(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
