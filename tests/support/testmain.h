#pragma once
// What main() of a test executable needs to know before it makes its
// application object.

#include <cstdio>
#include <cstdlib>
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

// The number of cases an entry of a grouped suite runs
// (--casos-esperados=N, cmake/DurozTestGroups.cmake), taken out of the
// arguments; -1 when none is given. main() fails unless its filter
// selected that many.
inline int takeExpectedCases(int& argc, char** argv)
{
    static const char prefix[] = "--casos-esperados=";
    int expected = -1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0) {
            // A number, whole, or the run refuses it: a count read by a
            // guess would pass a group short of cases.
            const char* text = argv[i] + sizeof prefix - 1;
            char* end = nullptr;
            const long n = std::strtol(text, &end, 10);
            if (end == text || *end != '\0' || n < 0 || n > 100000) {
                std::fprintf(stderr, "%s: not a number of cases\n", argv[i]);
                std::exit(2);
            }
            expected = int(n);
        } else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return expected;
}

} // namespace testsupport
