#pragma once
// For a test whose server stays away (nothing listens at its port, or it
// takes no session): an opening waits for a server that is not taking
// sessions for about a minute before it gives up (platform/db/serverwait.h).
// While an EsperaCorta lives that wait gives up after one try, or after the
// bound it is given, so the test sees soon what the program tells past the
// wait; a test that must see the wait try again ends it by its tries
// instead (AvisosDeEspera's `terminaTras`), which a slow try cannot
// outlast. While an AvisosDeEspera lives, what the wait tells its hook (true
// as it begins and before each new try, false at its end) is recorded;
// while an AvisosDeRespuesta lives, what the wait for a call's answers
// tells its own hook (platform/db/answerwait.h), and the hook installed
// before comes back at its end.

#include "platform/db/answerwait.h"
#include "platform/db/serverwait.h"

#include <QList>
#include <chrono>
#include <functional>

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
    // `terminaTras`, when given: once the wait has told its hook that many
    // times that it waits (it showed, and tried again), its bound passes
    // there and then, whatever the time each try took; the bound comes
    // back to its default at the end.
    explicit AvisosDeEspera(int terminaTras = 0) : terminaTras_(terminaTras)
    {
        platform::db::setServerWaitHook([this, terminaTras](bool esperando) {
            avisos_ << esperando;
            if (terminaTras > 0 && avisos_.count(true) == terminaTras)
                platform::db::setServerWaitBound(std::chrono::milliseconds(0));
        });
    }
    ~AvisosDeEspera()
    {
        platform::db::setServerWaitHook({});
        if (terminaTras_ > 0)
            platform::db::setServerWaitBound(platform::db::DefaultServerWaitBound);
    }
    AvisosDeEspera(const AvisosDeEspera&) = delete;
    AvisosDeEspera& operator=(const AvisosDeEspera&) = delete;
    const QList<bool>& avisos() const { return avisos_; }

private:
    int terminaTras_;
    QList<bool> avisos_;
};

class AvisosDeRespuesta {
public:
    // `ademas`, when given, runs at each notice too (on the thread that
    // waits), given the hook that was installed before, or none: the test
    // may call it, and look at what it did.
    using Ademas = std::function<void(bool esperando, const platform::db::AnswerWaitHook& antes)>;
    explicit AvisosDeRespuesta(Ademas ademas = {})
        : antes_(platform::db::answerWaitHook())
        , ademas_(std::move(ademas))
    {
        platform::db::setAnswerWaitHook([this](bool esperando) {
            avisos_ << esperando;
            if (ademas_)
                ademas_(esperando, antes_);
        });
    }
    ~AvisosDeRespuesta() { platform::db::setAnswerWaitHook(antes_); }
    AvisosDeRespuesta(const AvisosDeRespuesta&) = delete;
    AvisosDeRespuesta& operator=(const AvisosDeRespuesta&) = delete;
    const QList<bool>& avisos() const { return avisos_; }

private:
    platform::db::AnswerWaitHook antes_;
    Ademas ademas_;
    QList<bool> avisos_;
};

} // namespace testsupport
