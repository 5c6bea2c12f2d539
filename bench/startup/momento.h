// The moment a start-up bench program has its window painted, as it hands it
// to bench/startup-bench: Unix time in nanoseconds, which the script, having
// taken the moment it started the process, turns into the whole process's
// time to the screen.
#pragma once

#include <chrono>

namespace startup {

inline long long ahoraNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace startup
