#pragma once
// What main() of a test executable needs to know before it makes its
// application object.

#include <cstring>

namespace testsupport {

// True when the executable is only asked for its cases (--gtest_list_tests:
// the build asks every test executable for them, one CTest entry per case).
// Listing needs no window system and runs without one: the build's
// environment names no platform, so no application object is made then.
inline bool listsCases(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace testsupport
