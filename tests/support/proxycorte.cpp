#include "proxycorte.h"

#include "testdb.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

// The codes of the untyped first messages that are not a StartupMessage.
constexpr quint32 SslRequest = 80877103;
constexpr quint32 GssEncRequest = 80877104;
using Reloj = std::chrono::steady_clock;

// What one wake-up of the proxy's thread reads from a side at most, so that
// a side that never runs dry does not keep the others waiting.
constexpr qint64 LecturaMaxima = 1 << 20;

// The server refuses a longer startup packet; a longer "length" means the
// bytes are not the protocol this proxy reads.
constexpr quint32 LargoInicioMaximo = 10000;

quint32 int32En(const QByteArray& b, qsizetype en)
{
    const auto u = [&](qsizetype i) { return quint32(quint8(b.at(en + i))); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

// The answer to one Execute: what ends its portal's run.
bool esRespuesta(char tipo)
{
    return tipo == 'C' || tipo == 'I' || tipo == 'E' || tipo == 's';
}

void cierraFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Bytes read from a side, held until they are due (retrasaServidor).
struct Tramo {
    Reloj::time_point llega;
    QByteArray bytes;
    bool fin = false; // the side's end, in its place after its last bytes
};

// One side of a proxied connection.
struct Extremo {
    int fd = -1;
    QByteArray entrada;            // read, not yet handled
    QByteArray salida;             // to be written to this side
    std::deque<Tramo> demora;      // read, not yet due: handled in order once due
    bool finLeido = false;         // its end (or an error) was read, maybe not yet due
    bool finLectura = false;       // its end (or an error) is due: handled as read
    bool cerrarEscritura = false;  // shut writing down once salida is written
    bool escrituraCerrada = false; // shut down, or the peer is gone
    bool descarta = false;         // what it sends is read and dropped
    bool abierto = false;          // kept open whatever the other side does

    // What was held to be handled later is dropped; its end, if read, is
    // due at once.
    void descartaDemora()
    {
        if (!demora.empty() && demora.back().fin)
            finLectura = true;
        demora.clear();
    }

    // Shuts writing down: the peer reads everything written, then its end.
    void terminaEscritura()
    {
        if (!escrituraCerrada && fd >= 0)
            ::shutdown(fd, SHUT_WR);
        escrituraCerrada = true;
        salida.clear();
    }
};

enum class FaseCliente {
    Inicio,    // the next message is untyped (startup, SSL or GSS request)
    EsperaByte // the server's single-byte answer to a request has not come
};

enum class Paso { Contando, Descartando, Hecho };

struct Conexion {
    Extremo cliente;
    Extremo servidor;
    FaseCliente fase = FaseCliente::Inicio;
    bool tipada = false;         // the startup is done: every message is typed
    bool servidorDaByte = false; // the server's next byte answers a request
    bool cruda = false;          // bytes pass without being read (TLS, GSS, cancel)

    // ReadyForQuery messages the client's messages ask for, and those the
    // server has sent: the batch a server message answers.
    qint64 zPedidas = 0;
    qint64 zRecibidas = 0;
    int respuestasLote = 0; // Execute answers since the last ReadyForQuery

    // The batch the client is sending.
    int executesAntesDeFlush = 0;
    bool flushVisto = false;
    bool marcaVista = false;
    bool previaVista = false;

    // The cut this connection carries, if it took the armed one.
    bool conCorte = false;
    ProxyCorte::Corte corte = ProxyCorte::Corte::TrasCommit;
    qint64 loteZ = 0; // ReadyForQuery messages before the cut batch's answers
    int n = 0;        // Execute answers the client gets
    Paso paso = Paso::Contando;
    bool terminando = false; // cut, both sides not yet shut down
    int generacion = 0;      // the arming it took
    ProxyCorte::Fin fin = ProxyCorte::Fin::Cierra;
    // Nothing is read from either side any more; what was taken in before
    // still reaches its side.
    bool congelada = false;
    // The delay of what the server sends on this connection alone, over
    // the proxy's own (retrasaServidorDeLasAbiertas).
    std::optional<Reloj::duration> retraso;
    // What the server sends is held until another connection ends, and is
    // due this much after that end (retieneServidorDeLasAbiertasHastaOtroCierre).
    std::optional<Reloj::duration> hastaOtroCierre;
};

// Held "until another connection ends": due so late it never falls due
// before.
constexpr Reloj::duration Retenido = std::chrono::hours(24);

} // namespace

struct ProxyCorte::Estado {
    mutable std::mutex mutex;
    std::condition_variable cv;
    int escucha = -1;
    int despertar[2] = {-1, -1};
    quint16 puerto = 0;
    std::string host;
    std::string puertoServidor;
    std::thread hilo;
    bool parar = false;
    std::list<Conexion> conexiones;
    int aceptadas = 0;
    int terminadas = 0;   // connections ended, both sides closed
    bool rechaza = false; // new connections closed at once
    bool retiene = false; // new connections held: nothing passes, nothing closed
    std::vector<int> retenidas;
    Reloj::duration retraso{}; // what the server sends is due this much later
    qint64 congelaFaltan = -1; // server bytes until every connection freezes (-1: none armed)
    QByteArray congelaMarca;   // lower case: the client message that freezes its connection

    bool armado = false; // armed and not yet taken by a batch
    Corte corte = Corte::TrasCommit;
    Fin fin = Fin::Cierra;
    QByteArray marca;  // lower case
    QByteArray previa; // lower case: a batch with it comes first (empty: none, or seen)
    bool cortado = false;
    int generacion = 0; // arming count: a late end of an earlier cut is not this one's

    void despierta();
    void bucle();
    // Hands the server's bytes that are due to the connections.
    void entregaDemorados(Reloj::time_point ahora);
    // Another connection ended at `ahora`: what the connections hold until
    // then falls due their delay later, and so does what follows.
    void sueltaRetenidos(Reloj::time_point ahora);
    // How long poll may wait for the next bytes to fall due (-1: none held).
    int esperaDemorados(Reloj::time_point ahora) const;
    void acepta();
    int conectaServidor() const;
    void procesa(Conexion& c);
    // What comes before a side's typed messages: Sigue when it took bytes,
    // Espera when it needs more, Tipado when the typed messages have begun.
    enum class Previo { Sigue, Espera, Tipado };
    Previo inicioCliente(Conexion& c, const QByteArray& in, qsizetype& pos);
    Previo inicioServidor(Conexion& c, const QByteArray& in, qsizetype& pos);
    // Hands each complete message `desde` sent to `mensaje`, or its bytes
    // as they are to `hacia` once the connection is no longer read; keeps
    // what is incomplete.
    void recorre(Conexion& c, Extremo& desde, Extremo& hacia,
                 Previo (Estado::*previo)(Conexion&, const QByteArray&, qsizetype&),
                 void (Estado::*mensaje)(Conexion&, char, const QByteArray&));
    void procesaCliente(Conexion& c)
    {
        recorre(c, c.cliente, c.servidor, &Estado::inicioCliente, &Estado::mensajeCliente);
    }
    void procesaServidor(Conexion& c)
    {
        recorre(c, c.servidor, c.cliente, &Estado::inicioServidor, &Estado::mensajeServidor);
    }
    void mensajeCliente(Conexion& c, char tipo, const QByteArray& m);
    void mensajeServidor(Conexion& c, char tipo, const QByteArray& m);
    void tomaCorte(Conexion& c);
    void terminaCorte(Conexion& c);
    void marcaCortado(int deGeneracion);
};

namespace {

// Reads at most `limite` bytes of what `x` has: into its input, or, when
// they are due later (`llega`) or earlier ones still wait, into its queue.
// Returns how many it read.
qint64 lee(Extremo& x, std::optional<Reloj::time_point> llega, qint64 limite)
{
    const auto guarda = [&](QByteArray bytes, bool fin) {
        if (llega || !x.demora.empty()) {
            x.demora.push_back({llega.value_or(Reloj::now()), std::move(bytes), fin});
        } else if (fin) {
            x.finLectura = true;
        } else {
            x.entrada += bytes;
        }
    };
    char buffer[65536];
    qint64 leidos = 0;
    while (leidos < limite) {
        const ssize_t n = ::recv(x.fd, buffer, size_t(std::min<qint64>(sizeof buffer, limite - leidos)), 0);
        if (n > 0) {
            leidos += n;
            if (!x.descarta)
                guarda(QByteArray(buffer, n), false);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return leidos;
        // Its end, or the connection broke: nothing more comes, nor can be written.
        x.finLeido = true;
        guarda({}, true);
        if (n < 0) {
            x.escrituraCerrada = true;
            x.salida.clear();
        }
        return leidos;
    }
    return leidos;
}

void escribe(Extremo& x)
{
    qsizetype escrito = 0;
    while (x.fd >= 0 && !x.escrituraCerrada && escrito < x.salida.size()) {
        const ssize_t n = ::send(x.fd, x.salida.constData() + escrito, size_t(x.salida.size() - escrito),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            escrito += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // The peer is gone.
            x.escrituraCerrada = true;
            x.finLectura = true;
            x.salida.clear();
            return;
        }
    }
    x.salida.remove(0, escrito);
    if (x.salida.isEmpty() && x.cerrarEscritura)
        x.terminaEscritura();
}

} // namespace

ProxyCorte::ProxyCorte() : ProxyCorte(TestDatabase::host(), TestDatabase::port()) {}

ProxyCorte::ProxyCorte(const QString& host, const QString& puerto) : e_(std::make_unique<Estado>())
{
    e_->host = host.toStdString();
    e_->puertoServidor = puerto.toStdString();
    if (::pipe2(e_->despertar, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("ProxyCorte: pipe2 failed");
    e_->escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = 0;
    socklen_t largo = sizeof direccion;
    if (e_->escucha < 0 ||
        ::bind(e_->escucha, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
        ::listen(e_->escucha, 64) != 0 ||
        ::getsockname(e_->escucha, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
        cierraFd(e_->escucha);
        cierraFd(e_->despertar[0]);
        cierraFd(e_->despertar[1]);
        throw std::runtime_error("ProxyCorte: cannot listen on 127.0.0.1");
    }
    e_->puerto = ntohs(direccion.sin_port);
    e_->hilo = std::thread([this] { e_->bucle(); });
}

ProxyCorte::~ProxyCorte()
{
    {
        std::lock_guard lock(e_->mutex);
        e_->parar = true;
    }
    e_->despierta();
    e_->hilo.join();
    for (Conexion& c : e_->conexiones) {
        cierraFd(c.cliente.fd);
        cierraFd(c.servidor.fd);
    }
    for (int& fd : e_->retenidas)
        cierraFd(fd);
    cierraFd(e_->escucha);
    cierraFd(e_->despertar[0]);
    cierraFd(e_->despertar[1]);
}

QString ProxyCorte::puerto() const
{
    return QString::number(e_->puerto);
}

void ProxyCorte::arma(Corte corte, const QByteArray& marca, const QByteArray& despuesDe, Fin fin)
{
    std::lock_guard lock(e_->mutex);
    e_->armado = true;
    e_->corte = corte;
    e_->fin = fin;
    e_->marca = marca.toLower();
    e_->previa = despuesDe.toLower();
    e_->cortado = false;
    ++e_->generacion;
}

void ProxyCorte::esperaCorte()
{
    std::unique_lock lock(e_->mutex);
    e_->cv.wait(lock, [&] { return e_->cortado; });
}

bool ProxyCorte::cortado() const
{
    std::lock_guard lock(e_->mutex);
    return e_->cortado;
}

void ProxyCorte::cortaTodas()
{
    {
        std::lock_guard lock(e_->mutex);
        e_->retiene = false;
        e_->congelaFaltan = -1;
        e_->congelaMarca.clear();
        for (int& fd : e_->retenidas)
            cierraFd(fd);
        e_->retenidas.clear();
        for (Conexion& c : e_->conexiones) {
            c.congelada = false;
            for (Extremo* x : {&c.cliente, &c.servidor}) {
                // Shut down here and now, so that whatever the client sends
                // after this returns meets the end of its session; the
                // proxy's thread reads what is left and closes.
                x->descarta = true;
                x->entrada.clear();
                x->descartaDemora();
                x->cerrarEscritura = true;
                x->terminaEscritura();
            }
            if (c.conCorte && c.paso != Paso::Hecho) {
                c.paso = Paso::Hecho;
                e_->marcaCortado(c.generacion);
            }
        }
    }
    e_->despierta();
}

void ProxyCorte::cortaLadoPrograma()
{
    {
        std::lock_guard lock(e_->mutex);
        for (Conexion& c : e_->conexiones) {
            c.congelada = false;
            c.cliente.descarta = true;
            c.cliente.entrada.clear();
            c.cliente.cerrarEscritura = true;
            c.cliente.terminaEscritura();
            c.servidor.descarta = true;
            c.servidor.entrada.clear();
            c.servidor.descartaDemora();
            c.servidor.salida.clear();
            c.servidor.abierto = true;
            if (c.conCorte && c.paso != Paso::Hecho) {
                c.paso = Paso::Hecho;
                e_->marcaCortado(c.generacion);
            }
        }
    }
    e_->despierta();
}

void ProxyCorte::rechazaNuevas(bool rechaza)
{
    std::lock_guard lock(e_->mutex);
    e_->rechaza = rechaza;
}

void ProxyCorte::retieneNuevas(bool retiene)
{
    std::lock_guard lock(e_->mutex);
    e_->retiene = retiene;
}

void ProxyCorte::congelaTodas(bool tambienNuevas)
{
    {
        std::lock_guard lock(e_->mutex);
        if (tambienNuevas)
            e_->retiene = true;
        for (Conexion& c : e_->conexiones)
            c.congelada = true;
    }
    e_->despierta();
}

void ProxyCorte::congelaTodasTras(qint64 bytes)
{
    {
        std::lock_guard lock(e_->mutex);
        e_->congelaFaltan = std::max<qint64>(bytes, 0);
    }
    e_->despierta();
}

void ProxyCorte::congelaAlEnviar(const QByteArray& marca)
{
    std::lock_guard lock(e_->mutex);
    e_->congelaMarca = marca.toLower();
}

void ProxyCorte::retrasaServidor(std::chrono::milliseconds retraso)
{
    {
        std::lock_guard lock(e_->mutex);
        e_->retraso = std::max(retraso, std::chrono::milliseconds(0));
    }
    e_->despierta();
}

void ProxyCorte::retieneServidorDeLasAbiertasHastaOtroCierre(std::chrono::milliseconds retraso)
{
    {
        std::lock_guard lock(e_->mutex);
        for (Conexion& c : e_->conexiones)
            c.hastaOtroCierre = std::max(retraso, std::chrono::milliseconds(0));
    }
    e_->despierta();
}

void ProxyCorte::retrasaServidorDeLasAbiertas(std::chrono::milliseconds retraso)
{
    {
        std::lock_guard lock(e_->mutex);
        for (Conexion& c : e_->conexiones)
            c.retraso = std::max(retraso, std::chrono::milliseconds(0));
    }
    e_->despierta();
}

int ProxyCorte::conexionesAceptadas() const
{
    std::lock_guard lock(e_->mutex);
    return e_->aceptadas;
}

int ProxyCorte::conexionesTerminadas() const
{
    std::lock_guard lock(e_->mutex);
    return e_->terminadas;
}

int ProxyCorte::conexionesRetenidas() const
{
    std::lock_guard lock(e_->mutex);
    return int(e_->retenidas.size());
}

int ProxyCorte::conexionesCongeladas() const
{
    std::lock_guard lock(e_->mutex);
    return int(std::count_if(e_->conexiones.begin(), e_->conexiones.end(), [](const Conexion& c) {
        return c.congelada && (c.cliente.fd >= 0 || c.servidor.fd >= 0);
    }));
}

bool ProxyCorte::cortaSiTarda(std::chrono::seconds guardia, const std::function<void()>& trabajo)
{
    std::mutex m;
    std::condition_variable cv;
    bool terminado = false;
    bool cortadas = false;
    std::thread guarda([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, guardia, [&] { return terminado; })) {
            cortadas = true;
            cortaTodas();
        }
    });
    trabajo();
    {
        std::lock_guard lock(m);
        terminado = true;
    }
    cv.notify_all();
    guarda.join();
    return cortadas;
}

void ProxyCorte::Estado::despierta()
{
    const char uno = 1;
    [[maybe_unused]] const ssize_t n = ::write(despertar[1], &uno, 1);
}

void ProxyCorte::Estado::marcaCortado(int deGeneracion)
{
    if (deGeneracion != generacion)
        return;
    cortado = true;
    cv.notify_all();
}

void ProxyCorte::Estado::bucle()
{
    std::vector<pollfd> fds;
    std::vector<Conexion*> dueno;
    for (;;) {
        fds.clear();
        dueno.clear();
        {
            std::lock_guard lock(mutex);
            if (parar)
                return;
            fds.push_back({despertar[0], POLLIN, 0});
            fds.push_back({escucha, POLLIN, 0});
            dueno.resize(2, nullptr);
            for (Conexion& c : conexiones) {
                for (Extremo* x : {&c.cliente, &c.servidor}) {
                    short eventos = 0;
                    if (x->fd >= 0 && !x->finLeido && !x->finLectura && !c.congelada)
                        eventos |= POLLIN;
                    if (x->fd >= 0 && !x->escrituraCerrada && !x->salida.isEmpty())
                        eventos |= POLLOUT;
                    // A side with nothing to wait for is left out: its
                    // hang-up would wake the loop for ever.
                    if (eventos) {
                        fds.push_back({x->fd, eventos, 0});
                        dueno.push_back(&c);
                    }
                }
            }
        }
        int espera = -1;
        {
            std::lock_guard lock(mutex);
            espera = esperaDemorados(Reloj::now());
        }
        if (::poll(fds.data(), fds.size(), espera) < 0 && errno != EINTR)
            return;
        std::lock_guard lock(mutex);
        if (parar)
            return;
        const Reloj::time_point ahora = Reloj::now();
        if (fds[0].revents) {
            char basura[64];
            while (::read(despertar[0], basura, sizeof basura) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            acepta();
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Conexion& c = *dueno[i];
            const bool delServidor = fds[i].fd == c.servidor.fd;
            Extremo& x = delServidor ? c.servidor : c.cliente;
            if (x.finLeido || x.finLectura || c.congelada)
                continue;
            qint64 limite = LecturaMaxima;
            if (delServidor && congelaFaltan >= 0)
                limite = std::min(limite, congelaFaltan);
            if (limite == 0)
                continue;
            std::optional<Reloj::time_point> llega;
            const Reloj::duration demora = c.hastaOtroCierre ? Retenido : c.retraso.value_or(retraso);
            if (delServidor && demora > Reloj::duration::zero())
                llega = ahora + demora;
            const qint64 leidos = lee(x, llega, limite);
            if (delServidor && congelaFaltan > 0)
                congelaFaltan -= leidos;
        }
        entregaDemorados(ahora);
        for (auto it = conexiones.begin(); it != conexiones.end();) {
            procesa(*it);
            if (it->cliente.fd < 0 && it->servidor.fd < 0) {
                // The batch that took the cut lost its connection before
                // the cut: its answer is lost all the same.
                if (it->conCorte && it->paso != Paso::Hecho)
                    marcaCortado(it->generacion);
                it = conexiones.erase(it);
                ++terminadas;
                sueltaRetenidos(ahora);
            } else {
                ++it;
            }
        }
        // The server sent what the armed freeze let through, and it was
        // handed on: nothing more passes.
        if (congelaFaltan == 0) {
            congelaFaltan = -1;
            for (Conexion& c : conexiones)
                c.congelada = true;
        }
    }
}

void ProxyCorte::Estado::entregaDemorados(Reloj::time_point ahora)
{
    for (Conexion& c : conexiones) {
        Extremo& x = c.servidor;
        while (!c.congelada && !x.demora.empty() && x.demora.front().llega <= ahora) {
            if (x.demora.front().fin)
                x.finLectura = true;
            else
                x.entrada += x.demora.front().bytes;
            x.demora.pop_front();
        }
    }
}

void ProxyCorte::Estado::sueltaRetenidos(Reloj::time_point ahora)
{
    for (Conexion& c : conexiones) {
        if (!c.hastaOtroCierre)
            continue;
        for (auto& bytes : c.servidor.demora)
            bytes.llega = ahora + *c.hastaOtroCierre;
        c.retraso = *c.hastaOtroCierre;
        c.hastaOtroCierre.reset();
    }
}

int ProxyCorte::Estado::esperaDemorados(Reloj::time_point ahora) const
{
    std::optional<Reloj::time_point> proximo;
    for (const Conexion& c : conexiones)
        if (!c.congelada && !c.servidor.demora.empty())
            proximo = std::min(proximo.value_or(Reloj::time_point::max()), c.servidor.demora.front().llega);
    if (!proximo)
        return -1;
    if (*proximo <= ahora)
        return 0;
    // Rounded up: woken before they are due, the loop would only wait again.
    const auto falta = std::chrono::ceil<std::chrono::milliseconds>(*proximo - ahora);
    return int(std::min<qint64>(falta.count(), 60'000));
}

int ProxyCorte::Estado::conectaServidor() const
{
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.c_str(), puertoServidor.c_str(), &pista, &lista) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = lista; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0)
            cierraFd(fd);
    }
    ::freeaddrinfo(lista);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

void ProxyCorte::Estado::acepta()
{
    for (;;) {
        int cliente = ::accept4(escucha, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (cliente < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        ++aceptadas;
        if (rechaza) {
            ::close(cliente);
            continue;
        }
        if (retiene) {
            retenidas.push_back(cliente);
            continue;
        }
        const int servidor = conectaServidor();
        if (servidor < 0) {
            // No server: the client's connection ends at once.
            ::close(cliente);
            continue;
        }
        const int uno = 1;
        ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
        ::setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
        Conexion& c = conexiones.emplace_back();
        c.cliente.fd = cliente;
        c.servidor.fd = servidor;
    }
}

void ProxyCorte::Estado::procesa(Conexion& c)
{
    if (c.congelada) {
        // What was forwarded before the freeze still reaches its side.
        escribe(c.servidor);
        escribe(c.cliente);
        return;
    }
    procesaCliente(c);
    procesaServidor(c);
    // The server's answer to an SSL or GSS request lets the client's next
    // bytes be read.
    procesaCliente(c);
    // An end read on one side is passed to the other once what came before
    // it has been written.
    if (c.cliente.finLectura && !c.servidor.abierto)
        c.servidor.cerrarEscritura = true;
    if (c.servidor.finLectura)
        c.cliente.cerrarEscritura = true;
    escribe(c.servidor);
    escribe(c.cliente);
    if (c.terminando && c.cliente.escrituraCerrada && c.servidor.escrituraCerrada) {
        c.terminando = false;
        marcaCortado(c.generacion);
    }
    for (Extremo* x : {&c.cliente, &c.servidor})
        if (x->fd >= 0 && x->finLectura && x->escrituraCerrada)
            cierraFd(x->fd);
}

void ProxyCorte::Estado::recorre(Conexion& c, Extremo& desde, Extremo& hacia,
                                 Previo (Estado::*previo)(Conexion&, const QByteArray&, qsizetype&),
                                 void (Estado::*mensaje)(Conexion&, char, const QByteArray&))
{
    QByteArray& in = desde.entrada;
    qsizetype pos = 0;
    // A message that freezes the connection stops the reading where it is.
    while (!desde.descarta && !c.congelada && pos < in.size()) {
        if (c.cruda) {
            hacia.salida.append(in.constData() + pos, in.size() - pos);
            pos = in.size();
            break;
        }
        const Previo antes = (this->*previo)(c, in, pos);
        if (antes == Previo::Espera)
            break;
        if (antes == Previo::Sigue)
            continue;
        if (in.size() - pos < 5)
            break;
        const quint32 largo = int32En(in, pos + 1);
        if (largo < 4) {
            c.cruda = true;
            continue;
        }
        if (in.size() - pos < qsizetype(largo) + 1)
            break;
        const char tipo = in.at(pos);
        const QByteArray m = in.mid(pos, qsizetype(largo) + 1);
        pos += qsizetype(largo) + 1;
        (this->*mensaje)(c, tipo, m);
    }
    if (desde.descarta)
        in.clear();
    else
        in.remove(0, pos);
}

ProxyCorte::Estado::Previo ProxyCorte::Estado::inicioCliente(Conexion& c, const QByteArray& in,
                                                             qsizetype& pos)
{
    if (c.tipada)
        return Previo::Tipado;
    if (c.fase == FaseCliente::EsperaByte || in.size() - pos < 8)
        return Previo::Espera;
    const quint32 largo = int32En(in, pos);
    if (largo < 8 || largo > LargoInicioMaximo) {
        c.cruda = true;
        return Previo::Sigue;
    }
    if (in.size() - pos < qsizetype(largo))
        return Previo::Espera;
    const quint32 codigo = int32En(in, pos + 4);
    c.servidor.salida.append(in.constData() + pos, largo);
    pos += largo;
    if (codigo == SslRequest || codigo == GssEncRequest) {
        c.fase = FaseCliente::EsperaByte;
        c.servidorDaByte = true;
    } else if ((codigo >> 16) == 3) {
        // A StartupMessage: the server ends the startup with a ReadyForQuery.
        c.tipada = true;
        ++c.zPedidas;
    } else {
        // A cancel request, or what this proxy does not read.
        c.cruda = true;
    }
    return Previo::Sigue;
}

void ProxyCorte::Estado::mensajeCliente(Conexion& c, char tipo, const QByteArray& m)
{
    if (!congelaMarca.isEmpty() && m.toLower().contains(congelaMarca)) {
        // Neither it nor anything after it reaches the server.
        congelaMarca.clear();
        c.congelada = true;
        return;
    }
    bool reenvia = true;
    if (!c.flushVisto) {
        if (tipo == 'E')
            ++c.executesAntesDeFlush;
        if (armado && !previa.isEmpty() && m.toLower().contains(previa))
            c.previaVista = true;
        if (armado && previa.isEmpty() && !c.marcaVista && m.toLower().contains(marca))
            c.marcaVista = true;
        if ((tipo == 'H' || tipo == 'S') && armado && c.marcaVista && c.executesAntesDeFlush > 0) {
            tomaCorte(c);
            if (c.corte == Corte::AntesDelCommit) {
                // The server gets a Flush, so that it answers what it has,
                // and never what follows: the commit or the Sync.
                c.servidor.salida.append("H\0\0\0\4", 5);
                c.cliente.descarta = true;
                reenvia = false;
            }
        }
        if (tipo == 'H')
            c.flushVisto = true;
    }
    if (reenvia)
        c.servidor.salida += m;
    if (tipo == 'S' || tipo == 'Q' || tipo == 'F') {
        ++c.zPedidas;
        c.executesAntesDeFlush = 0;
        c.flushVisto = false;
        c.marcaVista = false;
        if (c.previaVista && armado)
            previa.clear();
        c.previaVista = false;
        // After the cut batch nothing more reaches the server.
        if (c.conCorte)
            c.cliente.descarta = true;
    }
}

void ProxyCorte::Estado::tomaCorte(Conexion& c)
{
    armado = false;
    c.conCorte = true;
    c.generacion = generacion;
    c.corte = corte;
    c.fin = fin;
    c.loteZ = c.zPedidas;
    c.n = c.executesAntesDeFlush;
    c.paso = Paso::Contando;
    // Answers of the batch that came before it was known to be the one.
    if (c.zRecibidas == c.loteZ && c.respuestasLote >= c.n) {
        if (c.corte == Corte::AntesDelCommit)
            terminaCorte(c);
        else
            c.paso = Paso::Descartando;
    }
}

void ProxyCorte::Estado::terminaCorte(Conexion& c)
{
    c.paso = Paso::Hecho;
    if (c.fin != Fin::Cierra) {
        // Nothing more is read from either side, nor sent to the server.
        c.congelada = true;
        c.servidor.salida.clear();
        if (c.fin == Fin::CongelaNuevas)
            retiene = true;
        marcaCortado(c.generacion);
        return;
    }
    c.terminando = true;
    // The client reads what was forwarded, then the end of its connection;
    // what it sends still is read (and dropped), so that its socket is
    // closed without a reset that could lose those bytes.
    c.cliente.descarta = true;
    c.cliente.entrada.clear();
    c.cliente.cerrarEscritura = true;
    c.servidor.descarta = true;
    c.servidor.salida.clear();
    c.servidor.cerrarEscritura = true;
}

ProxyCorte::Estado::Previo ProxyCorte::Estado::inicioServidor(Conexion& c, const QByteArray& in,
                                                              qsizetype& pos)
{
    if (!c.servidorDaByte)
        return Previo::Tipado;
    const char respuesta = in.at(pos++);
    c.cliente.salida.append(respuesta);
    c.servidorDaByte = false;
    c.fase = FaseCliente::Inicio;
    // Encryption from here on: the bytes are no longer read.
    if (respuesta != 'N')
        c.cruda = true;
    return Previo::Sigue;
}

void ProxyCorte::Estado::mensajeServidor(Conexion& c, char tipo, const QByteArray& m)
{
    if (!c.conCorte || c.zRecibidas < c.loteZ) {
        c.cliente.salida += m;
        if (tipo == 'Z') {
            ++c.zRecibidas;
            c.respuestasLote = 0;
        } else if (esRespuesta(tipo)) {
            ++c.respuestasLote;
        }
        return;
    }
    // The cut batch's answers.
    switch (c.paso) {
    case Paso::Contando:
        if (tipo == 'Z') {
            // The batch ended before its n-th answer: the end is not passed on.
            ++c.zRecibidas;
            terminaCorte(c);
            return;
        }
        c.cliente.salida += m;
        if (esRespuesta(tipo)) {
            ++c.respuestasLote;
            // An error ends the answers: the server skips the rest of the batch.
            if (c.respuestasLote >= c.n || tipo == 'E') {
                if (c.corte == Corte::AntesDelCommit)
                    terminaCorte(c);
                else
                    c.paso = Paso::Descartando;
            }
        }
        return;
    case Paso::Descartando:
        // The commit's answer is dropped; its ReadyForQuery says it is done.
        if (tipo == 'Z') {
            ++c.zRecibidas;
            terminaCorte(c);
        }
        return;
    case Paso::Hecho: return;
    }
}

} // namespace testsupport
