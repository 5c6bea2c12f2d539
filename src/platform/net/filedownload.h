#pragma once
// One HTTP or HTTPS download into a file, all or nothing.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <deque>

class QSslSocket;

namespace platform::net {

// Downloads `url` into `destino` with one GET per address (redirections
// followed, never from https to http), asking the site to close the
// connection after the answer, so that the body is exactly what arrives
// before the close.
//
// A body is accepted only when it is whole and plausible: an HTTP success,
// a Content-Length announced, not empty, no more than the size limit, and
// exactly as many bytes as announced (fewer: cut short; more: not the file
// announced). It is written into a new file of the destination's folder,
// created for this download (never a file or link that stood there), which
// replaces the destination by a rename only once it is accepted; a link at
// the destination's name is replaced, never followed. Any failure leaves
// the destination as it was. Emits terminada() once, with the reason in
// words on failure.
//
// Two limits keep a download from lasting without end, whatever the site
// does: a transfer in which nothing arrives for EsperaMaximaMs fails, and so
// does one whose rate, averaged over the last VentanaRitmoMs, is under
// RitmoMinimo bytes per second (every byte read counts, the answer's header
// and those of a redirection included). With the size limit this bounds the
// whole: a body at the limit, sent at the lowest rate allowed, takes
// LimitePorOmision / RitmoMinimo seconds.
//
// Every file of a download is made, renamed and removed through one open
// descriptor of the destination's folder: the caller's (the folder it holds
// for the run), or the folder the destination's path leads to when the
// download makes its file. A folder moved or put at that path meanwhile is
// never written.
//
// A program that dies during a download (killed, or ended at once) leaves
// its partial file behind under a name of this class's own; quitaRestos()
// removes those of a destination.
//
// An https site's certificate must be valid for its name and chain to a
// trusted authority: the system's store (/etc/ssl/certs), or, when the
// environment variable DUROZ_CA_ACTUALIZACION names a PEM file, only the
// certificates of that file.
class FileDownload : public QObject {
    Q_OBJECT
public:
    // A transfer that stalls this long fails.
    static constexpr int EsperaMaximaMs = 30000;
    // The largest body accepted unless the caller sets another limit.
    static constexpr qint64 LimitePorOmision = 64 * 1024 * 1024;
    static constexpr int RedireccionesMaximas = 5;
    // The lowest rate accepted, in bytes per second, averaged over the last
    // VentanaRitmoMs: well under what a slow dial-up or mobile line carries
    // (about 5 KiB/s).
    static constexpr qint64 RitmoMinimo = 2048;
    static constexpr int VentanaRitmoMs = 60000;

    explicit FileDownload(const QString& destino, QObject* parent = nullptr);
    // Into the file `nombre` of the folder open at `carpeta`, which the
    // caller keeps open while the download lasts.
    FileDownload(int carpeta, const QString& nombre, QObject* parent = nullptr);
    ~FileDownload() override;

    struct Limites {
        qint64 tamano = LimitePorOmision;    // the largest body accepted
        qint64 ritmoMinimo = RitmoMinimo;    // the lowest rate, in bytes per second,
        int ventanaRitmoMs = VentanaRitmoMs; // averaged over this time
    };
    // Callers may make the size limit smaller; tests shorten the window.
    void setLimites(const Limites& limites) { limites_ = limites; }
    void inicia(const QUrl& url);
    // Stops the download without a word: its partial file goes, the
    // destination stays as it was, terminada() is not emitted.
    void cancela();

    // Removes the partial files that downloads into `destino` left behind
    // (only names this class makes: a dot, the destination's name, eight
    // hexadecimal digits, ".descarga"); a link at such a name is removed
    // itself, never what it leads to, and a folder stays. One that cannot
    // be removed (another user's, in a folder where only a file's owner may
    // remove it) stays too: no download meets it, since each makes a new
    // name of its own. The caller must know that no download into
    // `destino` is in course, or it removes that one's file.
    static void quitaRestos(const QString& destino);
    // The same for the file `nombre` of the folder open at `carpeta`.
    static void quitaRestos(int carpeta, const QString& nombre);

signals:
    // Bytes received so far, and the length the site announced (-1: none).
    void avance(qint64 recibidos, qint64 total);
    void terminada(bool exito, const QString& error);

private:
    void pide(const QUrl& url);
    void conectado();
    void recibe();
    bool leeCabecera();
    bool escribe(const char* datos, qint64 largo);
    void cierre();
    void errorSocket();
    void sinRespuesta();
    void mideRitmo();
    void concluye();
    void falla(const QString& error);
    void detiene();
    void sueltaSocket();
    void quitaTemporal();
    bool abreCarpeta();

    // Bytes read since the start, at a moment of the download.
    struct Muestra {
        qint64 ms;
        qint64 leidos;
    };

    QString destino_;      // the path, or the name in carpeta_
    int carpeta_ = -1;     // the destination's folder, this object's own descriptor
    bool porRuta_ = false; // destino_ is a path until the folder is opened
    Limites limites_;
    QUrl url_;
    int redirecciones_ = 0;
    QSslSocket* socket_ = nullptr;
    QTimer espera_;
    QTimer ritmo_;
    QElapsedTimer reloj_;
    std::deque<Muestra> muestras_; // the last one at or before a window ago first
    qint64 leidos_ = 0;            // every byte read, over all addresses
    QList<QSslError> erroresTls_;
    QByteArray cabecera_;
    bool cabeceraLeida_ = false;
    qint64 anunciado_ = -1;
    qint64 recibidos_ = 0;
    QString temporal_; // the partial file's name in carpeta_
    int descriptor_ = -1;
    bool terminada_ = false;
};

} // namespace platform::net
