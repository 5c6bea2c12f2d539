/*
 * Carries out one download as a chain of event-loop callbacks on a single QSslSocket. inicia()
 * schedules pide(), which opens the connection; conectado() sends the GET; recibe() gathers the
 * header and hands it to leeCabecera(), which either follows a redirection by calling pide() again
 * or creates the partial file, and then recibe() writes body bytes through escribe(). The end
 * comes from cierre() when the site closes, from sinRespuesta() when espera_ fires, or from
 * mideRitmo() when ritmo_ fires. Success goes through concluye(), which syncs the partial file,
 * renames it over the destination and emits terminada(true). Every failure goes through falla(),
 * and both falla() and cancela() reach detiene(), which sets terminada_ so that each later
 * callback returns at once; the folder descriptor carpeta_ is shared by creation, rename and
 * removal.
 */
#include "platform/net/filedownload.h"

#include "platform/folderat.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::net {

namespace {

// A header block that never ends is no HTTP answer.
constexpr qsizetype CabeceraMaxima = 64 * 1024;

// The blank line that ends a header block; recibe() looks only for this CR LF CR LF sequence.
const QByteArray FinCabecera("\r\n\r\n");

// The rate is sampled this many times per window.
constexpr int MuestrasPorVentana = 12;

// The partial file of a download into the file `nombre`: hidden, in the
// same folder (so that the rename that puts it in place never crosses
// disks).
QString nombreTemporal(const QString& nombre, quint32 azar)
{
    // Example: nombre "app.bin" and azar 0x1f give ".app.bin.0000001f.descarga"; the zero padding
    // to eight lowercase hexadecimal digits is what the pattern in quitaRestos() expects.
    return QStringLiteral(".") + nombre + QStringLiteral(".%1.descarga").arg(azar, 8, 16, QLatin1Char('0'));
}

// The folder open at `carpeta`, by the path that leads to it now.
QString carpetaEnPalabras(int carpeta)
{
    // An empty path is turned into words, so that messages never name a blank folder.
    const QString ruta = platform::pathOf(carpeta);
    return ruta.isEmpty() ? QStringLiteral("la carpeta de destino, que ya no existe") : ruta;
}

// The name as bytes for the POSIX calls, in the same encoding QFile uses for local file names.
QByteArray nombreC(const QString& nombre)
{
    return QFile::encodeName(nombre);
}

QString sitio(const QUrl& url)
{
    return url.host() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

bool esHttp(const QUrl& url)
{
    // Only these two schemes are accepted; pide() refuses any other before opening a socket.
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Qt's texts for socket, certificate and HTTP failures are English: the
// operator reads these words instead.

QString textoErrorSocket(QAbstractSocket::SocketError error)
{
    // The default case keeps the enum's number, so kinds not named here can still be told apart.
    switch (error) {
    case QAbstractSocket::SocketAccessError: return QStringLiteral("el sistema no permitió la conexión");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("el sistema no tiene recursos para otra conexión");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("se agotó el tiempo de espera");
    case QAbstractSocket::NetworkError: return QStringLiteral("la red no llega al sitio");
    case QAbstractSocket::TemporaryError: return QStringLiteral("falla pasajera de la red");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("este equipo no admite esa clase de dirección");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError: return QStringLiteral("falló el proxy de la red");
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QStringLiteral("falló el cifrado de la conexión");
    default: return QStringLiteral("error de conexión número %1").arg(int(error));
    }
}

QString textoErrorCertificado(QSslError::SslError error)
{
    // Several certificate errors share one text; errorSocket() drops the repeated texts before
    // joining them.
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return QStringLiteral("el certificado lo firmó el propio sitio y no es de una autoridad confiable");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("el certificado no es de una autoridad confiable");
    case QSslError::HostNameMismatch: return QStringLiteral("el certificado es de otro nombre");
    case QSslError::CertificateExpired: return QStringLiteral("el certificado venció");
    case QSslError::CertificateNotYetValid: return QStringLiteral("el certificado aún no es válido");
    case QSslError::CertificateRevoked: return QStringLiteral("el certificado fue revocado");
    case QSslError::NoPeerCertificate: return QStringLiteral("el sitio no presentó certificado");
    case QSslError::CertificateSignatureFailed:
    case QSslError::InvalidCaCertificate:
    case QSslError::CertificateRejected:
    case QSslError::CertificateBlacklisted: return QStringLiteral("el certificado no es válido");
    default: return QStringLiteral("error de certificado número %1").arg(int(error));
    }
}

QString textoEstadoHttp(int estado)
{
    // Codes not listed fall into ranges: 418 gives "pedido rechazado", 599 gives "error del
    // sitio", and anything under 400 (for example a 3xx without Location) gives "no es el
    // archivo".
    switch (estado) {
    case 400: return QStringLiteral("pedido incorrecto");
    case 401: return QStringLiteral("requiere autorización");
    case 403: return QStringLiteral("acceso prohibido");
    case 404: return QStringLiteral("no existe");
    case 410: return QStringLiteral("ya no existe");
    case 429: return QStringLiteral("demasiados pedidos");
    case 500: return QStringLiteral("error interno del sitio");
    case 502:
    case 504: return QStringLiteral("falló un servidor intermedio");
    case 503: return QStringLiteral("servicio no disponible");
    default:
        return estado >= 500   ? QStringLiteral("error del sitio")
               : estado >= 400 ? QStringLiteral("pedido rechazado")
                               : QStringLiteral("no es el archivo");
    }
}

} // namespace

// The path is made absolute here, so a later change of the working directory does not move the
// destination. No folder is opened yet (-1); abreCarpeta() opens it when the header is accepted.
FileDownload::FileDownload(const QString& destino, QObject* parent)
    : FileDownload(-1, QFileInfo(destino).absoluteFilePath(), parent)
{
    porRuta_ = true;
}

// For a negative carpeta, carpeta_ stays -1 and porRuta_ stays false, so abreCarpeta() later
// reports EBADF instead of opening anything.
FileDownload::FileDownload(int carpeta, const QString& nombre, QObject* parent)
    : QObject(parent)
    , destino_(nombre)
    // A description of its own of the same folder, not a copy of the
    // caller's: a lock the caller holds on it ends when the caller lets it
    // go, not when this object goes.
    , carpeta_(carpeta < 0 ? -1 : ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    // Single-shot and restarted on every event, so it fires only after EsperaMaximaMs with nothing
    // happening.
    espera_.setSingleShot(true);
    connect(&espera_, &QTimer::timeout, this, &FileDownload::sinRespuesta);
    // The rate is judged when a whole window has passed, not a tick later.
    ritmo_.setTimerType(Qt::PreciseTimer);
    connect(&ritmo_, &QTimer::timeout, this, &FileDownload::mideRitmo);
}

// The socket is released first so that none of its signals reaches this object while the partial
// file and the folder are being let go. terminada() is not emitted.
FileDownload::~FileDownload()
{
    sueltaSocket();
    quitaTemporal();
    if (carpeta_ >= 0)
        ::close(carpeta_);
}

// Returns at once when a folder is already open. Otherwise only a path-built object may open one;
// a folder-built object without a descriptor fails with EBADF, so the caller's message still has
// an errno to show.
bool FileDownload::abreCarpeta()
{
    if (carpeta_ >= 0)
        return true;
    if (!porRuta_) {
        errno = EBADF;
        return false;
    }
    // Given a path: the folder it leads to now is the one written from here
    // on, and the destination is a name in it.
    const QFileInfo info(destino_);
    // Once this succeeds, destino_ becomes the bare name and every later operation goes through
    // carpeta_, even if the path then leads elsewhere.
    carpeta_ = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta_ < 0)
        return false;
    destino_ = info.fileName();
    return true;
}

void FileDownload::inicia(const QUrl& url)
{
    // Per-download state is reset here, so one object can run inicia() again after terminada().
    redirecciones_ = 0;
    terminada_ = false;
    // The rate is measured from the start over every address asked, so
    // that a slow site cannot start the count again by redirecting.
    leidos_ = 0;
    reloj_.start();
    muestras_ = {{0, 0}};
    // With the defaults the rate is sampled every 60000 / 12 = 5000 ms; std::max keeps a tiny test
    // window, for example 6 ms (6 / 12 = 0), from giving a zero interval. The first sample, {0,
    // 0}, marks the start.
    ritmo_.start(std::max(1, limites_.ventanaRitmoMs / MuestrasPorVentana));
    // Every outcome is reported once the caller is ready for it, from the
    // event loop.
    QTimer::singleShot(0, this, [this, url] { pide(url); });
}

// Called for the first address and again for each redirection. It resets only the per-answer
// state; leidos_ and redirecciones_ carry over from inicia().
void FileDownload::pide(const QUrl& url)
{
    // Detaches and drops the socket of the previous address first, so that its late signals cannot
    // mix with the new answer.
    sueltaSocket();
    url_ = url;
    cabecera_.clear();
    cabeceraLeida_ = false;
    anunciado_ = -1;
    recibidos_ = 0;
    erroresTls_.clear();
    if (!esHttp(url) || url.host().isEmpty()) {
        falla(QStringLiteral("la dirección %1 no es de un sitio http ni https").arg(url.toDisplayString()));
        return;
    }
    const bool cifrado = url.scheme() == QLatin1String("https");
    if (cifrado && !QSslSocket::supportsSsl()) {
        falla(QStringLiteral("este equipo no puede usar https: falta el soporte de TLS de Qt"));
        return;
    }
    // Plain http also uses a QSslSocket, only without starting encryption. It is parented to this
    // object and released by sueltaSocket().
    auto* socket = new QSslSocket(this);
    socket_ = socket;
    connect(socket, &QSslSocket::readyRead, this, &FileDownload::recibe);
    connect(socket, &QSslSocket::disconnected, this, &FileDownload::cierre);
    connect(socket, &QSslSocket::errorOccurred, this, &FileDownload::errorSocket);
    // Started before connecting, so a host that never answers the connection attempt also fails
    // after EsperaMaximaMs.
    espera_.start(EsperaMaximaMs);
    if (!cifrado) {
        connect(socket, &QSslSocket::connected, this, &FileDownload::conectado);
        socket->connectToHost(url.host(), quint16(url.port(80)));
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // When set, this file replaces the trusted authorities entirely. A file without certificates
    // fails here and does not fall back to the system store.
    const QString autoridades = qEnvironmentVariable("DUROZ_CA_ACTUALIZACION");
    if (!autoridades.isEmpty()) {
        const QList<QSslCertificate> propias = QSslCertificate::fromPath(autoridades, QSsl::Pem);
        if (propias.isEmpty()) {
            falla(QStringLiteral("el archivo %1 que nombra DUROZ_CA_ACTUALIZACION no tiene certificados")
                      .arg(autoridades));
            return;
        }
        tls.setCaCertificates(propias);
    }
    socket->setSslConfiguration(tls);
    // The errors are only stored, never ignored, so with VerifyPeer the handshake fails;
    // errorSocket() then uses them to say why.
    connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            [this](const QList<QSslError>& errores) { erroresTls_ = errores; });
    connect(socket, &QSslSocket::encrypted, this, &FileDownload::conectado);
    socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
}

void FileDownload::conectado()
{
    espera_.start(EsperaMaximaMs);
    QByteArray ruta = url_.path(QUrl::FullyEncoded).toLatin1();
    if (ruta.isEmpty())
        ruta = "/";
    if (url_.hasQuery())
        ruta += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    QByteArray anfitrion = url_.host(QUrl::FullyEncoded).toLatin1();
    if (anfitrion.contains(':'))
        anfitrion = '[' + anfitrion + ']';
    if (url_.port() != -1)
        anfitrion += ':' + QByteArray::number(url_.port());
    // The body in the bytes it was stored with (no compression), and the
    // connection closed after it, so that what follows the announced
    // length can be seen.
    socket_->write("GET " + ruta + " HTTP/1.1\r\nHost: " + anfitrion +
                   "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
}

// Every byte read counts in leidos_, including header bytes and the answers of redirections,
// because mideRitmo() judges the rate from it.
void FileDownload::recibe()
{
    if (terminada_ || !socket_)
        return;
    espera_.start(EsperaMaximaMs);
    QByteArray datos = socket_->readAll();
    leidos_ += datos.size();
    if (!cabeceraLeida_) {
        cabecera_ += datos;
        // leeCabecera() may call pide() for a redirection, which replaces socket_. Comparing with
        // `antes` shows that the rest of these bytes belongs to the abandoned answer.
        QSslSocket* antes = socket_;
        // Interim answers (1xx) come before the real one.
        while (!cabeceraLeida_) {
            // After an interim 1xx header, `resto` becomes the buffer for the next header; after
            // the final one it is the first part of the body.
            const qsizetype fin = cabecera_.indexOf(FinCabecera);
            if (fin < 0) {
                // The size check runs only while no end has been found, so a long header that does
                // end is still parsed.
                if (cabecera_.size() > CabeceraMaxima)
                    falla(QStringLiteral("la respuesta del sitio no es HTTP"));
                return;
            }
            const QByteArray resto = cabecera_.mid(fin + FinCabecera.size());
            cabecera_.truncate(fin);
            if (!leeCabecera() || socket_ != antes)
                return; // refused, or asked again at another address
            cabecera_ = resto;
        }
        datos = cabecera_;
        cabecera_.clear();
    }
    if (datos.isEmpty())
        return;
    // anunciado_ is known and positive here, since cabeceraLeida_ becomes true only after it is
    // accepted. Example: 100 announced, 90 received and a chunk of 20 arriving gives 110 > 100, so
    // the download fails without writing any of the chunk.
    if (recibidos_ + datos.size() > anunciado_) {
        falla(QStringLiteral("el sitio envió más bytes que los %1 que anunció: no es el archivo anunciado")
                  .arg(anunciado_));
        return;
    }
    if (!escribe(datos.constData(), datos.size()))
        return;
    recibidos_ += datos.size();
    emit avance(recibidos_, anunciado_);
}

// A true result with cabeceraLeida_ still false means an interim answer was read; false means the
// download failed or moved to another address.
bool FileDownload::leeCabecera()
{
    // Splitting on LF and then trimming removes the CR of CR LF lines: "HTTP/1.1 200 OK" gives
    // "200" as the second word.
    const QList<QByteArray> lineas = cabecera_.split('\n');
    const QList<QByteArray> estadoLinea = lineas.value(0).trimmed().split(' ');
    bool numero = false;
    const int estado = estadoLinea.value(1).toInt(&numero);
    if (!lineas.value(0).startsWith("HTTP/1.") || !numero) {
        falla(QStringLiteral("la respuesta del sitio no es HTTP"));
        return false;
    }
    if (estado >= 100 && estado < 200)
        return true; // cabeceraLeida_ stays false
    QList<QByteArray> largos;
    QByteArray transferencia;
    QByteArray destino;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray& linea = lineas[i];
        const qsizetype dosPuntos = linea.indexOf(':');
        // Lines without a colon, or starting with one, are skipped. Every Content-Length line is
        // kept so that the values can be compared below.
        if (dosPuntos <= 0)
            continue;
        const QByteArray nombre = linea.left(dosPuntos).trimmed().toLower();
        const QByteArray valor = linea.mid(dosPuntos + 1).trimmed();
        if (nombre == "content-length")
            largos << valor;
        else if (nombre == "transfer-encoding")
            transferencia = valor.toLower();
        else if (nombre == "location")
            destino = valor;
    }

    // A redirection status without Location is not followed; it falls through to the status check
    // below and fails.
    if ((estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308) &&
        !destino.isEmpty()) {
        const QUrl nueva = url_.resolved(QUrl::fromEncoded(destino));
        // The count is raised before the check, so with a maximum of 5 the sixth redirection is
        // refused.
        if (++redirecciones_ > RedireccionesMaximas) {
            falla(QStringLiteral("el sitio redirigió más de %1 veces").arg(RedireccionesMaximas));
            return false;
        }
        // Leaving https for http is refused; moving from http to https is allowed.
        if (url_.scheme() == QLatin1String("https") && nueva.scheme() != QLatin1String("https")) {
            falla(QStringLiteral("el sitio redirigió a una dirección sin cifrar: %1")
                      .arg(nueva.toDisplayString()));
            return false;
        }
        pide(nueva);
        // False stops recibe() from parsing further: the answer now comes on the new socket.
        return false;
    }
    if (estado < 200 || estado > 299) {
        falla(QStringLiteral("el sitio respondió %1 (%2)").arg(estado).arg(textoEstadoHttp(estado)));
        return false;
    }
    if (!transferencia.isEmpty() && transferencia != "identity") {
        // With both, the length does not say where the body ends (the
        // encoding does), and the two may be read differently on the way:
        // such an answer is refused, named for what it is.
        if (!largos.isEmpty()) {
            falla(QStringLiteral("el sitio envió el archivo por partes (Transfer-Encoding: %1) y a la vez "
                                 "anunció su tamaño (Content-Length: %2): una respuesta contradictoria")
                      .arg(QString::fromLatin1(transferencia), QString::fromLatin1(largos.join(", "))));
            return false;
        }
        falla(QStringLiteral("el sitio envió el archivo por partes (Transfer-Encoding: %1) sin anunciar su "
                             "tamaño")
                  .arg(QString::fromLatin1(transferencia)));
        return false;
    }
    if (largos.isEmpty()) {
        falla(QStringLiteral("el sitio no anunció el tamaño del archivo (Content-Length)"));
        return false;
    }
    // Every value must be plain digits and all must agree. Two lines "10" and "10" are accepted;
    // "10" and "12" are refused, and so are "+10" and a single line "10, 10".
    bool valido = true;
    for (const QByteArray& largo : std::as_const(largos)) {
        bool ok = false;
        const qint64 valor = largo.toLongLong(&ok);
        const bool soloCifras = !largo.isEmpty() && std::all_of(largo.begin(), largo.end(),
                                                                [](char c) { return c >= '0' && c <= '9'; });
        if (!ok || !soloCifras || (anunciado_ != -1 && valor != anunciado_))
            valido = false;
        else
            anunciado_ = valor;
    }
    if (!valido) {
        falla(QStringLiteral("el sitio anunció un tamaño que no se entiende (Content-Length: %1)")
                  .arg(QString::fromLatin1(largos.join(", "))));
        return false;
    }
    if (anunciado_ == 0) {
        falla(QStringLiteral("el sitio envió un archivo vacío"));
        return false;
    }
    if (anunciado_ > limites_.tamano) {
        falla(QStringLiteral("el archivo anunciado tiene %1 bytes, más que el límite de %2")
                  .arg(anunciado_)
                  .arg(limites_.tamano));
        return false;
    }

    // A name of its own in the destination's folder, made for this
    // download: O_EXCL refuses a file or link already there.
    const QString enCarpeta = QFileInfo(destino_).absolutePath();
    if (!abreCarpeta()) {
        falla(QStringLiteral("no se pudo crear un archivo nuevo en %1: %2")
                  .arg(enCarpeta, platform::systemErrorText(errno)));
        return false;
    }
    // Up to 100 random names are tried. EEXIST only means another name is needed; any other error
    // ends the download. O_NOFOLLOW with O_EXCL never opens a link at the chosen name.
    for (int intento = 0; intento < 100 && descriptor_ < 0; ++intento) {
        const QString nombre = nombreTemporal(destino_, QRandomGenerator::global()->generate());
        const int fd = ::openat(carpeta_, nombreC(nombre).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            descriptor_ = fd;
            temporal_ = nombre;
        } else if (errno != EEXIST) {
            falla(QStringLiteral("no se pudo crear un archivo nuevo en %1: %2")
                      .arg(carpetaEnPalabras(carpeta_), platform::systemErrorText(errno)));
            return false;
        }
    }
    if (descriptor_ < 0) {
        falla(QStringLiteral("no se pudo crear un archivo nuevo en %1").arg(carpetaEnPalabras(carpeta_)));
        return false;
    }
    // Set only once the file exists, so recibe() writes body bytes only when there is a
    // descriptor.
    cabeceraLeida_ = true;
    emit avance(0, anunciado_);
    return true;
}

// Loops because write() may take only part of the bytes, and retries after EINTR. A return of zero
// is handled as a failure, so the loop cannot spin.
bool FileDownload::escribe(const char* datos, qint64 largo)
{
    while (largo > 0) {
        const ssize_t escritos = ::write(descriptor_, datos, size_t(largo));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            falla(QStringLiteral("no se pudo escribir el archivo %1: %2")
                      .arg(QFileInfo(destino_).fileName(), platform::systemErrorText(errno)));
            return false;
        }
        datos += escritos;
        largo -= escritos;
    }
    return true;
}

// Bytes may still be waiting when the close is reported, so they are read first; recibe() may end
// or redirect the download, which the check after it detects.
void FileDownload::cierre()
{
    if (terminada_ || !socket_)
        return;
    QSslSocket* socket = socket_;
    if (socket->bytesAvailable() > 0) {
        recibe();
        if (terminada_ || socket_ != socket)
            return;
    }
    if (!cabeceraLeida_) {
        falla(QStringLiteral("el sitio cerró la conexión sin responder"));
        return;
    }
    // Receiving more than announced cannot reach this point, because recibe() fails first.
    if (recibidos_ < anunciado_) {
        falla(QStringLiteral("llegaron %1 de los %2 bytes anunciados: el archivo está incompleto")
                  .arg(recibidos_)
                  .arg(anunciado_));
        return;
    }
    concluye();
}

// A close by the site is not an error in itself: cierre() decides by comparing the counts.
void FileDownload::errorSocket()
{
    if (terminada_ || !socket_)
        return;
    const QString donde = sitio(url_);
    switch (socket_->error()) {
    case QAbstractSocket::RemoteHostClosedError: cierre(); return;
    case QAbstractSocket::ConnectionRefusedError:
        falla(QStringLiteral("nadie atiende en %1").arg(donde));
        return;
    case QAbstractSocket::HostNotFoundError:
        falla(QStringLiteral("no se encontró el sitio %1").arg(url_.host()));
        return;
    case QAbstractSocket::SslHandshakeFailedError:
        // Certificate reasons come from the sslErrors collected in pide(); without them only the
        // failed encryption is reported.
        if (!erroresTls_.isEmpty()) {
            QStringList porque;
            for (const QSslError& e : std::as_const(erroresTls_))
                porque << textoErrorCertificado(e.error());
            porque.removeDuplicates();
            falla(QStringLiteral("el certificado del sitio %1 no es de confianza (%2)")
                      .arg(donde, porque.join(QStringLiteral("; "))));
            return;
        }
        falla(QStringLiteral("no se pudo cifrar la conexión con %1").arg(donde));
        return;
    default:
        falla(QStringLiteral("falló la conexión con %1 (%2)").arg(donde, textoErrorSocket(socket_->error())));
        return;
    }
}

// Fires after EsperaMaximaMs without data. A complete body is still accepted here, since all the
// announced bytes are in.
void FileDownload::sinRespuesta()
{
    if (terminada_)
        return;
    // A site that sent the whole body and keeps the connection open
    // despite the request has sent all it will.
    if (cabeceraLeida_ && recibidos_ == anunciado_) {
        concluye();
        return;
    }
    falla(QStringLiteral("el sitio dejó de responder durante %1 segundos").arg(EsperaMaximaMs / 1000));
}

// Example with the defaults (window 60000 ms, sample every 5000 ms): after the old samples are
// dropped, the front is the last sample at or before a window ago, and at least 60000 * 2048 /
// 1000 = 122880 bytes must have arrived since it.
void FileDownload::mideRitmo()
{
    if (terminada_)
        return;
    const qint64 ahora = reloj_.elapsed();
    // A sample far behind its time means this program itself was held up
    // (a busy or sleeping machine), which says nothing of the site: the
    // window starts again.
    const qint64 paso = ritmo_.interval();
    // After clearing, only the new sample remains, so `lapso` is 0 and the check waits for a whole
    // new window.
    if (ahora - muestras_.back().ms > 3 * paso)
        muestras_.clear();
    muestras_.push_back({ahora, leidos_});
    while (muestras_.size() > 1 && muestras_[1].ms <= ahora - limites_.ventanaRitmoMs)
        muestras_.pop_front();
    const Muestra& inicio = muestras_.front();
    const qint64 lapso = ahora - inicio.ms;
    if (lapso < limites_.ventanaRitmoMs)
        return; // not a whole window yet
    const qint64 llegados = leidos_ - inicio.leidos;
    if (llegados * 1000 >= limites_.ritmoMinimo * lapso)
        return;
    falla(
        QStringLiteral("la descarga es demasiado lenta: llegaron %1 bytes en los últimos %2 segundos, menos "
                       "del mínimo de %3 bytes por segundo")
            .arg(llegados)
            .arg(qRound(lapso / 1000.0))
            .arg(limites_.ritmoMinimo));
}

// The descriptor is set to -1 before close, so that a later quitaTemporal() cannot close it again.
// On failure temporal_ is still set, so falla() removes the partial file.
void FileDownload::concluye()
{
    espera_.stop();
    ritmo_.stop();
    sueltaSocket();
    const int fd = descriptor_;
    descriptor_ = -1;
    // fsync before the rename ensures that the name never points at data not yet on disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        falla(QStringLiteral("no se pudo guardar el archivo %1: %2")
                  .arg(QFileInfo(destino_).fileName(), platform::systemErrorText(errno)));
        return;
    }
    // rename() replaces whatever stands at the name, a link included,
    // without following it.
    if (::renameat(carpeta_, nombreC(temporal_).constData(), carpeta_, nombreC(destino_).constData()) != 0) {
        falla(QStringLiteral("no se pudo poner el archivo %1 en su lugar: %2")
                  .arg(QFileInfo(destino_).fileName(), platform::systemErrorText(errno)));
        return;
    }
    // Cleared before anything else can fail, so no later quitaTemporal() removes the file that now
    // bears the destination's name. Syncing the folder records the rename.
    temporal_.clear();
    ::fsync(carpeta_);
    terminada_ = true;
    emit terminada(true, QString());
}

// The terminada_ guard makes the first failure the only one reported: a callback that fails after
// the end emits nothing.
void FileDownload::falla(const QString& error)
{
    if (terminada_)
        return;
    detiene();
    emit terminada(false, error);
}

// Goes straight to detiene() without falla(), so terminada() is not emitted.
void FileDownload::cancela()
{
    if (!terminada_)
        detiene();
}

void FileDownload::detiene()
{
    terminada_ = true;
    espera_.stop();
    ritmo_.stop();
    sueltaSocket();
    quitaTemporal();
}

// socket_ is cleared and the signals are detached before abort(), so that the disconnected or
// errorOccurred signals raised by abort() reach no method of this object. deleteLater() is used
// because this may run inside one of the socket's own signals.
void FileDownload::sueltaSocket()
{
    if (!socket_)
        return;
    QSslSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Closes the partial file and removes it by its name in carpeta_. Both steps are skipped when
// nothing is open or named, so repeated calls do nothing.
void FileDownload::quitaTemporal()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporal_.isEmpty()) {
        ::unlinkat(carpeta_, nombreC(temporal_).constData(), 0);
        temporal_.clear();
    }
}

// Returns without a word when the folder cannot be opened.
void FileDownload::quitaRestos(const QString& destino)
{
    const QFileInfo info(destino);
    const int carpeta = ::open(QFile::encodeName(info.absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta < 0)
        return;
    quitaRestos(carpeta, info.fileName());
    ::close(carpeta);
}

// escape() makes the dots of the name literal. Example: for "app.bin" the pattern matches
// ".app.bin.0000001f.descarga", but not ".app.bin.1F.descarga" or
// ".app.bin.0000001f.descarga.old".
void FileDownload::quitaRestos(int carpeta, const QString& nombre)
{
    // The names nombreTemporal() makes, and nothing else.
    const QRegularExpression restos(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(QStringLiteral(".") + nombre) +
                                            QStringLiteral("\\.[0-9a-f]{8}\\.descarga")));
    // Every kind of entry, links (dangling or not) included: unlink()
    // removes the link itself and refuses a folder, which stays.
    for (const QString& entrada : platform::entriesAt(carpeta)) {
        if (restos.match(entrada).hasMatch())
            ::unlinkat(carpeta, nombreC(entrada).constData(), 0);
    }
}

} // namespace platform::net
