#pragma once
// Whether the program showed all along that it waited, looked at through
// what the path saw: while an EsperaVisible lives it records, in order,
// what both waits tell their hooks (the wait for a call's answers, and the
// wait for the server: platform/db/answerwait.h, serverwait.h), each time
// with how many connections the path to the server had taken then. An
// opening the program made while neither wait showed is a connection taken
// between two notices that left none on. Each notice keeps its time too
// (on a monotonic clock of its own, from its making; ahora() reads it), so
// that a test finds the longest stretch of an action during which neither
// wait showed. The hooks installed before (the program's cursor and
// window) are called too, and come back at its end.

#include "platform/db/answerwait.h"
#include "platform/db/serverwait.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>
#include <mutex>

namespace testsupport {

class EsperaVisible {
public:
    // `conexiones`: how many connections the path has taken so far.
    explicit EsperaVisible(std::function<int()> conexiones)
        : conexiones_(std::move(conexiones))
        , respuestaAntes_(platform::db::answerWaitHook())
        , servidorAntes_(platform::db::serverWaitHook())
    {
        reloj_.start();
        platform::db::setAnswerWaitHook([this](bool esperando) {
            anota(false, esperando);
            if (respuestaAntes_)
                respuestaAntes_(esperando);
        });
        platform::db::setServerWaitHook([this](bool esperando) {
            anota(true, esperando);
            if (servidorAntes_)
                servidorAntes_(esperando);
        });
    }
    ~EsperaVisible()
    {
        platform::db::setAnswerWaitHook(respuestaAntes_);
        platform::db::setServerWaitHook(servidorAntes_);
    }
    EsperaVisible(const EsperaVisible&) = delete;
    EsperaVisible& operator=(const EsperaVisible&) = delete;

    // Whether a wait showed at all.
    bool vista() const
    {
        const std::lock_guard lock(m_);
        return !eventos_.isEmpty();
    }
    // Whether, from the first notice on, every connection the path took
    // was taken while a wait showed, and every wait that showed ended.
    bool siempreVisible() const
    {
        const std::lock_guard lock(m_);
        // What each wait shows now: the server's wait tells it shows again
        // at each new try.
        bool respuesta = false;
        bool servidor = false;
        int antes = 0;
        for (qsizetype i = 0; i < eventos_.size(); ++i) {
            const Evento& e = eventos_.at(i);
            if (i > 0 && !respuesta && !servidor && e.conexiones != antes)
                return false;
            (e.servidor ? servidor : respuesta) = e.encendida;
            antes = e.conexiones;
        }
        return !eventos_.isEmpty() && !respuesta && !servidor && conexiones_() == antes;
    }

    // Whether the wait for the server itself (its words, not only the
    // pointer) showed before the path took any connection beyond its first
    // `antes` (a silent call's own), and from then on every connection the
    // path took was taken while it showed, and it ended. Where it went off
    // and on again with no connection taken between, it is counted in
    // `reanudadas` (none: it never went off before its end).
    bool palabrasSiempre(int antes, int* reanudadas = nullptr) const
    {
        const std::lock_guard lock(m_);
        bool servidor = false;
        bool vistas = false;
        int tomadas = antes;
        int vueltas = 0;
        for (const Evento& e : eventos_) {
            if (!servidor && e.conexiones != tomadas)
                return false;
            if (e.servidor && e.encendida && vistas && !servidor)
                ++vueltas;
            if (e.servidor) {
                servidor = e.encendida;
                vistas = true;
            }
            tomadas = e.conexiones;
        }
        if (reanudadas)
            *reanudadas = vueltas;
        return vistas && !servidor && conexiones_() == tomadas;
    }

    // Whether the wait for the server (its words) showed while the path
    // had taken `conexiones` connections: before it took the next one.
    bool palabrasCon(int conexiones) const
    {
        const std::lock_guard lock(m_);
        return std::any_of(eventos_.cbegin(), eventos_.cend(), [conexiones](const Evento& e) {
            return e.servidor && e.encendida && e.conexiones == conexiones;
        });
    }

    // Milliseconds since its making, on the clock the notices are kept by.
    qint64 ahora() const { return reloj_.elapsed(); }

    // The longest stretch between `desde` and `hasta` (times of ahora(),
    // such as an operator's press and the answer it gets) during which
    // neither wait showed: neither the pointer nor the window said that
    // the program waited.
    qint64 mayorTramoSinEspera(qint64 desde, qint64 hasta) const
    {
        const std::lock_guard lock(m_);
        bool respuesta = false;
        bool servidor = false;
        qint64 sinEsperaDesde = desde;
        qint64 mayor = 0;
        for (const Evento& e : eventos_) {
            const bool antes = respuesta || servidor;
            (e.servidor ? servidor : respuesta) = e.encendida;
            const bool despues = respuesta || servidor;
            const qint64 t = std::clamp(e.ms, desde, hasta);
            if (antes && !despues)
                sinEsperaDesde = t;
            else if (!antes && despues)
                mayor = std::max(mayor, t - sinEsperaDesde);
        }
        if (!respuesta && !servidor)
            mayor = std::max(mayor, hasta - std::clamp(sinEsperaDesde, desde, hasta));
        return mayor;
    }

    // The same for the wait for the server alone (its window and words):
    // the longest stretch between `desde` and `hasta` during which it did
    // not show, whatever the pointer said.
    qint64 mayorTramoSinPalabras(qint64 desde, qint64 hasta) const
    {
        const std::lock_guard lock(m_);
        bool servidor = false;
        qint64 sinPalabrasDesde = desde;
        qint64 mayor = 0;
        for (const Evento& e : eventos_) {
            if (!e.servidor)
                continue;
            const qint64 t = std::clamp(e.ms, desde, hasta);
            if (servidor && !e.encendida)
                sinPalabrasDesde = t;
            else if (!servidor && e.encendida)
                mayor = std::max(mayor, t - sinPalabrasDesde);
            servidor = e.encendida;
        }
        if (!servidor)
            mayor = std::max(mayor, hasta - std::clamp(sinPalabrasDesde, desde, hasta));
        return mayor;
    }

private:
    struct Evento {
        bool servidor; // the wait for the server; otherwise for a call's answers
        bool encendida;
        int conexiones;
        qint64 ms; // ahora() when it was told
    };
    void anota(bool servidor, bool encendida)
    {
        const std::lock_guard lock(m_);
        eventos_ << Evento{servidor, encendida, conexiones_(), reloj_.elapsed()};
    }

    std::function<int()> conexiones_;
    platform::db::AnswerWaitHook respuestaAntes_;
    platform::db::ServerWaitHook servidorAntes_;
    QElapsedTimer reloj_;
    mutable std::mutex m_;
    QList<Evento> eventos_;
};

} // namespace testsupport
