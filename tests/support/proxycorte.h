#pragma once
// A TCP proxy between the program and the test cluster that loses the
// answer of one chosen batch on purpose: the session ends after the server
// committed the batch's work but before its answer reached the program, or
// after the program got the call's answers but before the server got the
// commit. It reads just enough of the PostgreSQL v3 wire protocol to find
// that batch and the place to cut it; every other byte passes unchanged.
//
//   testsupport::ProxyCorte proxy;
//   ... the program connects to 127.0.0.1, port proxy.puerto() ...
//   proxy.arma(testsupport::ProxyCorte::Corte::TrasCommit, "mensajessp1");
//   ... the window sends the call ...
//   proxy.esperaCorte();
//
// A batch is what a client sends up to and including a Sync. The armed
// batch is the first one, after arma(), whose messages before its first
// Flush (all of them when it has none) hold an Execute and contain the
// mark (ASCII, case-insensitive). n is the number of those Executes: the
// call and what is read in its transaction before the Flush.
//   TrasCommit: the whole batch reaches the server; the client gets the
//     server's answers up to the n-th Execute's answer (CommandComplete,
//     EmptyQueryResponse, ErrorResponse, PortalSuspended; an error ends
//     them), never what follows; once the server's ReadyForQuery for the
//     batch's Sync has arrived (its commit is done) both sides are closed.
//   AntesDelCommit: the server gets the batch up to its first Flush (or its
//     Sync, which it never gets) and a Flush of the proxy's own; the client
//     gets the answers up to the n-th, then both sides are closed and the
//     server rolls the open transaction back.
// Closing is graceful: everything forwarded reaches the client before the
// end of its connection. Armed to freeze instead (Fin::Congela), the cut
// closes nothing: at the same point nothing passes any more, either way,
// and both sides stay open, as a tunnel on the program's machine whose far
// side goes silent (its own end still answers the socket's probes); with
// Fin::CongelaNuevas every connection accepted from then on is held the
// same way and never reaches the server.
//
// Besides the armed cuts, faults of the whole path, none of which reads
// the protocol except congelaAlEnviar() (so the others hold over TLS too):
// new connections held (retieneNuevas), every connection frozen at once
// (congelaTodas) or once the server sent so much (congelaTodasTras), and a
// slow path from the server (retrasaServidor), or on the connections open
// now alone (retrasaServidorDeLasAbiertas).
//
// The proxy works in a thread of its own (plain sockets and poll), so that
// a test may block in libpq, or in a window's call, on the main thread.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

class ProxyCorte {
public:
    // Listens on 127.0.0.1, on a free port, and forwards every connection
    // to the test cluster (TestDatabase::host() and port(), over TCP).
    ProxyCorte();
    // The same in front of another server: `host`, port `puerto` (a pooler).
    ProxyCorte(const QString& host, const QString& puerto);
    // Closes every connection and joins the proxy's thread.
    ~ProxyCorte();
    ProxyCorte(const ProxyCorte&) = delete;
    ProxyCorte& operator=(const ProxyCorte&) = delete;

    // The port it listens on, as text (the session's port setting).
    QString puerto() const;

    enum class Corte {
        TrasCommit,    // the server commits; the client never gets the commit's answer
        AntesDelCommit // the server never gets the commit; the client got the call's answers
    };
    // How the cut leaves its connection.
    enum class Fin {
        Cierra,       // both sides closed
        Congela,      // both sides open, nothing passes any more
        CongelaNuevas // the same, and every later connection is held
    };
    // Arms one cut for the next batch that contains `marca` (a procedure's
    // name appears in the Parse text and in the prepared statement's name
    // a Bind names); with `despuesDe`, the first such batch after one that
    // contains it (a call's second batch, which fetches its cursor and
    // commits). Arming again replaces a cut that has not happened.
    void arma(Corte corte, const QByteArray& marca, const QByteArray& despuesDe = {}, Fin fin = Fin::Cierra);
    // Blocks until the armed cut has happened (both sides closed); returns
    // at once when it already has. A connection of the armed batch that
    // ends before its cut (the server ended it) also counts as cut.
    void esperaCorte();
    bool cortado() const;

    // Closes both sides of every connection open now, as a session ended
    // by the server while idle: the client's next call finds it lost. A
    // frozen connection too, and the ones held; later ones pass again
    // (a freeze armed and not yet done is dropped). Done when it returns.
    void cortaTodas();

    // Closes the program's side of every connection open now and keeps the
    // server's side open, reading and dropping what the server sends, as a
    // tunnel, NAT or pooler that drops a connection does: the program finds
    // its session lost at once, while the server's process goes on with
    // what it was sent and never sees the end. Done when it returns.
    void cortaLadoPrograma();

    // While on, every new connection is closed as soon as it is accepted,
    // before a byte passes, as by a server the program cannot reach for the
    // moment: a program that opens a session keeps trying. Connections
    // open before go on. Done when it returns.
    void rechazaNuevas(bool rechaza);

    // While on, every new connection is accepted and held: it never
    // reaches the server, nothing passes either way and nothing is closed,
    // as by a pooler whose room is full and queues it, or a tunnel that
    // takes connections and never answers. Connections open before go on
    // passing both ways. Turned off, later connections pass again; the
    // ones held stay held until cortaTodas() or the proxy's end. Done when
    // it returns.
    void retieneNuevas(bool retiene);

    // Freezes every connection open now, both ways, closing nothing: from
    // here on nothing more is read from the client or the server; the
    // bytes the proxy already took in still reach their side. It reads
    // nothing of the protocol, so it freezes a connection encrypted by TLS
    // too. Connections opened later pass; with `tambienNuevas` they are
    // held instead (retieneNuevas). cortaTodas() ends the freeze. Done when
    // it returns (no byte read after it passes).
    void congelaTodas(bool tambienNuevas = false);
    // Arms the same freeze for when the server has sent `bytes` more bytes,
    // counted over every connection from this call: those pass (on a
    // connection whose messages the proxy reads, up to the last whole
    // message among them), the ones after them never do. Arming again
    // replaces it.
    void congelaTodasTras(qint64 bytes);
    // Arms a freeze of one connection: the next message a client sends (on
    // a connection without encryption) that holds `marca` (ASCII,
    // case-insensitive) never reaches the server, nor does anything after
    // it; nothing more reaches the client either, and nothing is closed.
    void congelaAlEnviar(const QByteArray& marca);

    // Every byte the server sends from now on (on every connection, open
    // or later) reaches the client `retraso` later than it came, in order;
    // the client's bytes pass at once. A path that is slow one way, without
    // blocking anything: the proxy's thread only holds the bytes until they
    // are due. Bytes already held keep their time; zero ends the delay.
    void retrasaServidor(std::chrono::milliseconds retraso);
    // The same on the connections open now alone: connections opened later
    // pass at once, as a call's own path slow one way (a lossy link
    // retransmitting) while a new session's handshake gets through.
    void retrasaServidorDeLasAbiertas(std::chrono::milliseconds retraso);
    // On the connections open now, what the server sends from now on is
    // held until another connection has ended (both its sides closed, as a
    // second session the program closes), and reaches the client `retraso`
    // after that end, as does what follows: a path slow one way by a fixed
    // delay counted from a state, not from the clock.
    void retieneServidorDeLasAbiertasHastaOtroCierre(std::chrono::milliseconds retraso);

    int conexionesAceptadas() const;
    // Connections ended so far (both sides closed): a second session the
    // program opened and closed.
    int conexionesTerminadas() const;
    // Connections held now (retieneNuevas, Fin::CongelaNuevas).
    int conexionesRetenidas() const;
    // Connections frozen now (congelaTodas, congelaTodasTras,
    // congelaAlEnviar, Fin::Congela and Fin::CongelaNuevas), not yet closed.
    int conexionesCongeladas() const;

    // Runs `trabajo` (a window's handler, a call) with a guard against a
    // program that waits for good: when it has not returned within
    // `guardia` (far beyond every bound the program keeps), every
    // connection is closed (cortaTodas), so that a test fails instead of
    // hanging. True when the guard had to close them.
    bool cortaSiTarda(std::chrono::seconds guardia, const std::function<void()>& trabajo);

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};

} // namespace testsupport
