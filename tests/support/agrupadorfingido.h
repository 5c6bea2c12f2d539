#pragma once
// A stand-in for a connection pooler that does not reach its server, on
// 127.0.0.1 at a free port, for what a real one does not do at the moment a
// case needs it: it takes every connection, declines TLS, reads the login
// and then, by the login's database and how many logins of it came before,
// holds it without a word (as a pooler holds a login while it tries its
// server) or refuses it with a FATAL error of its own (08P01, no server
// routine), as pgbouncer does. Its console database ("pgbouncer") and any
// other are told apart. It counts the logins of each database. Stopped,
// every connection closed, with the object.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class AgrupadorFingido {
public:
    // Its answer to the `n`-th login (from 1) of `base`: an empty text
    // holds it without a word; any other is the message of its refusal.
    using Respuesta = std::function<QByteArray(const QByteArray& base, int n)>;

    explicit AgrupadorFingido(Respuesta respuesta)
        : respuesta_(std::move(respuesta))
        , escucha_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
        , fin_(::eventfd(0, EFD_CLOEXEC))
    {
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        if (escucha_ < 0 || fin_ < 0 ||
            ::bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
            ::listen(escucha_, 64) != 0 ||
            ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        puerto_ = QString::number(ntohs(direccion.sin_port));
        hilo_ = std::thread([this] { atiende(); });
    }
    ~AgrupadorFingido()
    {
        const std::uint64_t uno = 1;
        while (::write(fin_, &uno, sizeof uno) < 0 && errno == EINTR) {
        }
        hilo_.join();
        for (const Cliente& c : clientes_)
            ::close(c.fd);
        ::close(escucha_);
        ::close(fin_);
    }
    AgrupadorFingido(const AgrupadorFingido&) = delete;
    AgrupadorFingido& operator=(const AgrupadorFingido&) = delete;

    const QString& puerto() const { return puerto_; }
    static QString host() { return QStringLiteral("127.0.0.1"); }
    // The logins of `base` read so far.
    int ingresos(const QByteArray& base) const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ingresos_.value(base);
    }

private:
    struct Cliente {
        int fd;
        QByteArray leido;
        bool atendido = false; // its login read and answered, or held
    };

    void atiende()
    {
        for (;;) {
            std::vector<pollfd> fds{{fin_, POLLIN, 0}, {escucha_, POLLIN, 0}};
            for (const Cliente& c : clientes_)
                fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents != 0)
                return;
            if (fds[1].revents != 0) {
                const int fd = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    clientes_.push_back({fd, {}});
            }
            for (std::size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    lee(clientes_[i - 2]);
            clientes_.erase(
                std::remove_if(clientes_.begin(), clientes_.end(), [](const Cliente& c) { return c.fd < 0; }),
                clientes_.end());
        }
    }

    // Reads what came; closes the client (fd -1) once it closed, or once
    // it was refused.
    void lee(Cliente& c)
    {
        char buffer[4096];
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(c.fd);
            c.fd = -1;
            return;
        }
        if (c.atendido)
            return;
        c.leido.append(buffer, n);
        while (c.leido.size() >= 8) {
            const quint32 largo = entero(c.leido, 0);
            if (quint32(c.leido.size()) < largo)
                return;
            const quint32 codigo = entero(c.leido, 4);
            const QByteArray paquete = c.leido.left(largo);
            c.leido.remove(0, largo);
            // TLS or GSS encryption asked for: declined.
            if (codigo == 80877103 || codigo == 80877104) {
                escribe(c.fd, "N");
                continue;
            }
            c.atendido = true;
            const QByteArray base = parametro(paquete, "database");
            int cuantos = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                cuantos = ++ingresos_[base];
            }
            const QByteArray mensaje = respuesta_(base, cuantos);
            if (mensaje.isEmpty())
                return; // held without a word
            QByteArray campos = QByteArray("SFATAL") + '\0' + "VFATAL" + '\0' + "C08P01" + '\0' + 'M' +
                                mensaje + '\0' + '\0';
            QByteArray error("E");
            error += cuatro(quint32(campos.size() + 4));
            error += campos;
            escribe(c.fd, error);
            ::close(c.fd);
            c.fd = -1;
            return;
        }
    }

    static quint32 entero(const QByteArray& b, int desde)
    {
        return (quint32(quint8(b[desde])) << 24) | (quint32(quint8(b[desde + 1])) << 16) |
               (quint32(quint8(b[desde + 2])) << 8) | quint32(quint8(b[desde + 3]));
    }
    static QByteArray cuatro(quint32 v)
    {
        QByteArray b(4, '\0');
        b[0] = char(v >> 24);
        b[1] = char(v >> 16);
        b[2] = char(v >> 8);
        b[3] = char(v);
        return b;
    }
    // A parameter of the startup packet (pairs of NUL-ended texts after its
    // length and protocol).
    static QByteArray parametro(const QByteArray& paquete, const char* nombre)
    {
        const QList<QByteArray> partes = paquete.mid(8).split('\0');
        for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
            if (partes[i] == nombre)
                return partes[i + 1];
        return {};
    }
    static void escribe(int fd, const QByteArray& texto)
    {
        qsizetype hecho = 0;
        while (hecho < texto.size()) {
            const ssize_t n = ::send(fd, texto.constData() + hecho, size_t(texto.size() - hecho),
                                     MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            hecho += n;
        }
    }

    Respuesta respuesta_;
    int escucha_;
    int fin_;
    QString puerto_;
    std::vector<Cliente> clientes_;
    mutable std::mutex mutex_;
    QHash<QByteArray, int> ingresos_;
    std::thread hilo_;
};

} // namespace testsupport
