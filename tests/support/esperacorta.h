#pragma once
// For a test whose server stays away (nothing listens at its port, or it
// takes no session): an opening waits for a server that is not taking
// sessions for about a minute before it gives up (platform/db/serverwait.h).
// While an EsperaCorta lives that wait gives up after one try, or after the
// bound it is given, so the test sees soon what the program tells past the
// wait. While an AvisosDeEspera lives, what the wait tells its hook (true
// as it begins and before each new try, false at its end) is recorded.

#include "platform/db/serverwait.h"

#include <QList>
#include <chrono>

namespace testsupport {

class EsperaCorta {
public:
    explicit EsperaCorta(std::chrono::milliseconds cota = std::chrono::milliseconds(0))
    {
        platform::db::setServerWaitBound(cota);
    }
    ~EsperaCorta() { platform::db::setServerWaitBound(platform::db::DefaultServerWaitBound); }
    EsperaCorta(const EsperaCorta&) = delete;
    EsperaCorta& operator=(const EsperaCorta&) = delete;
};

class AvisosDeEspera {
public:
    AvisosDeEspera()
    {
        platform::db::setServerWaitHook([this](bool esperando) { avisos_ << esperando; });
    }
    ~AvisosDeEspera() { platform::db::setServerWaitHook({}); }
    AvisosDeEspera(const AvisosDeEspera&) = delete;
    AvisosDeEspera& operator=(const AvisosDeEspera&) = delete;
    const QList<bool>& avisos() const { return avisos_; }

private:
    QList<bool> avisos_;
};

} // namespace testsupport
