#pragma once
// For a test whose server stays away (nothing listens at its port, or it
// takes no session): an opening waits for a server that is not taking
// sessions for about a minute before it gives up (platform/db/serverwait.h).
// While an EsperaCorta lives that wait gives up after one try, so the test
// sees at once what the program tells past the wait.

#include "platform/db/serverwait.h"

namespace testsupport {

class EsperaCorta {
public:
    EsperaCorta() { platform::db::setServerWaitBound(std::chrono::milliseconds(0)); }
    ~EsperaCorta() { platform::db::setServerWaitBound(platform::db::DefaultServerWaitBound); }
    EsperaCorta(const EsperaCorta&) = delete;
    EsperaCorta& operator=(const EsperaCorta&) = delete;
};

} // namespace testsupport
