#pragma once
// An address on this machine (127.0.0.1) that never answers, as a wrong
// address, a host that is down behind a firewall that drops what reaches
// it, or a tunnel whose far side froze does: a listening socket that never
// takes a connection. `SinConexion`: its queue is full (a connection of
// its own waits there), so the machine drops every new connection's first
// packet and the connection is never made; `ConexionMuda`: the machine
// makes the connection and nothing ever answers on it. Closed with the
// object.

#include <QString>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class DireccionMuda {
public:
    enum class Modo { SinConexion, ConexionMuda };

    explicit DireccionMuda(Modo modo) : escucha_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        // A queue of none holds one connection: the one of its own fills it.
        if (escucha_ < 0 ||
            ::bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
            ::listen(escucha_, modo == Modo::SinConexion ? 0 : 16) != 0 ||
            ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        puerto_ = QString::number(ntohs(direccion.sin_port));
        if (modo == Modo::SinConexion) {
            relleno_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (relleno_ < 0 ||
                ::connect(relleno_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0)
                throw std::runtime_error("cannot fill the queue of 127.0.0.1");
        }
    }
    ~DireccionMuda()
    {
        if (relleno_ >= 0)
            ::close(relleno_);
        ::close(escucha_);
    }
    DireccionMuda(const DireccionMuda&) = delete;
    DireccionMuda& operator=(const DireccionMuda&) = delete;

    static QString host() { return QStringLiteral("127.0.0.1"); }
    const QString& puerto() const { return puerto_; }

private:
    int escucha_;
    int relleno_ = -1;
    QString puerto_;
};

} // namespace testsupport
