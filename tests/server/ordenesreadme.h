#pragma once
// The commands README.md and server/README.md give an administrator, taken
// from the READMEs' own text at run time (an edit of a README is what the
// tests run), and run as an administrator pastes them: with bash, from a
// checkout whose path holds accents, blanks and a link, as the superuser of
// a server over TLS.
// Header-only; the suite defines DUROZ_SOURCE_DIR.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace ordenesreadme {

// The text of a file of the checkout (its path from the checkout's root).
inline QString texto(const QString& archivo)
{
    QFile f(QStringLiteral(DUROZ_SOURCE_DIR "/") + archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + archivo.toStdString());
    return QString::fromUtf8(f.readAll());
}

// The one command of `archivo` written in backquotes (a code span of its
// running text, its line breaks read as blanks, as the page shows it; or
// one written so on a line of a fenced block, such as the layout's list)
// that begins with `inicio`; "" and a failure of the test when none or
// several different ones do.
inline QString enLinea(const QString& archivo, const QString& inicio)
{
    // The running text is read whole (a span may go on over a line break),
    // a fenced block line by line.
    QString corrido;
    QStringList trozos;
    bool enBloque = false;
    for (const QString& linea : texto(archivo).split(QLatin1Char('\n'))) {
        if (linea.startsWith(QStringLiteral("```")))
            enBloque = !enBloque;
        else if (enBloque)
            trozos << linea;
        else
            corrido += linea + QLatin1Char('\n');
    }
    trozos << corrido;
    QStringList hallados;
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    for (const QString& trozo : trozos)
        for (auto it = span.globalMatch(trozo); it.hasNext();) {
            QString orden = it.next().captured(1);
            orden.replace(QRegularExpression(QStringLiteral("\\n\\s*")), QStringLiteral(" "));
            // A command the text names again is the same command.
            if (orden.startsWith(inicio) && !hallados.contains(orden))
                hallados << orden;
        }
    if (hallados.size() != 1) {
        ADD_FAILURE() << archivo.toStdString() << " gives " << hallados.size()
                      << " commands that begin with: " << inicio.toStdString();
        return {};
    }
    return hallados.first();
}

// The fenced block of `archivo` whose first line begins with `inicio`, its
// lines as they stand; "" and a failure of the test when none or several
// do.
inline QString bloque(const QString& archivo, const QString& inicio)
{
    QStringList hallados;
    QStringList lineas;
    bool enBloque = false;
    for (const QString& linea : texto(archivo).split(QLatin1Char('\n'))) {
        if (linea.startsWith(QStringLiteral("```"))) {
            if (enBloque && !lineas.isEmpty() && lineas.first().startsWith(inicio))
                hallados << lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
            enBloque = !enBloque;
            lineas.clear();
        } else if (enBloque) {
            lineas << linea;
        }
    }
    if (hallados.size() != 1) {
        ADD_FAILURE() << archivo.toStdString() << " gives " << hallados.size()
                      << " blocks that begin with: " << inicio.toStdString();
        return {};
    }
    return hallados.first();
}

// A checkout as an administrator may have it: reached through a link, both
// the link's path and the folder's holding accents and blanks, its server/
// and scripts/ links to this checkout's. The commands run there, and what
// they write (dumps, role lists) stays there.
class Copia {
public:
    Copia() : raiz_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/duroz-ordenes-XXXXXX")))
    {
        const QString real = raiz_->filePath(QStringLiteral("Oficina Año nuevo"));
        ruta_ = raiz_->filePath(QStringLiteral("copia de trabajo ñandú"));
        // Readable by others, as a checkout is: a pooler run as the
        // server's user reads its list of users here.
        QFile::setPermissions(raiz_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
        if (!QDir().mkpath(real) || !QFile::link(real, ruta_) ||
            !QFile::link(QStringLiteral(DUROZ_SOURCE_DIR "/server"), real + QStringLiteral("/server")) ||
            !QFile::link(QStringLiteral(DUROZ_SOURCE_DIR "/scripts"), real + QStringLiteral("/scripts")))
            throw std::runtime_error("cannot make the checkout's folder of links");
    }
    const QString& ruta() const { return ruta_; }
    QString archivo(const QString& nombre) const { return ruta_ + QLatin1Char('/') + nombre; }

private:
    std::unique_ptr<QTemporaryDir> raiz_;
    QString ruta_;
};

struct Salida {
    int codigo;
    QString texto;
};

// Runs `orden` with bash, from `carpeta`, as the superuser of the server
// listening on localhost at `puerto` (its password in `entorno`,
// "PGPASSWORD=…"), over TLS (PGSSLMODE=require), with the variables of
// `entorno` ("NAME=value") besides.
inline Salida corre(const QString& orden, const QString& carpeta, const QString& puerto,
                    const QStringList& entorno = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v :
         {"PGDATABASE", "PGPASSWORD", "PGHOSTADDR", "PGSERVICE", "DUROZ_DB_OWNER", "DUROZ_DB_ROLE"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("PGHOST"), QStringLiteral("localhost"));
    env.insert(QStringLiteral("PGPORT"), puerto);
    env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    env.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("require"));
    for (const QString& v : entorno)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), orden});
    const bool fin = p.waitForFinished(-1);
    const QString salida = QString::fromUtf8(p.readAll());
    return {fin && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, salida};
}

// The first row of `sql` on `base` of the server at `puerto`, as its
// superuser (password `clave`) over TLS, its columns joined by "|"; "" for
// no row; a refusal fails the test, naming it.
inline QString consulta(const QString& puerto, const QString& clave, const QString& base, const QString& sql)
{
    const QByteArray info =
        QStringLiteral("host=localhost port=%1 user=postgres password='%2' dbname='%3' sslmode=require")
            .arg(puerto, clave, base)
            .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    QString fila;
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot reach " << base.toStdString() << ": " << PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            QStringList celdas;
            for (int j = 0; j < PQnfields(r); ++j)
                celdas << QString::fromUtf8(PQgetvalue(r, 0, j));
            fila = celdas.join(QLatin1Char('|'));
        } else if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            ADD_FAILURE() << "SQL on " << base.toStdString() << " failed (" << sql.toStdString()
                          << "): " << PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    PQfinish(c);
    return fila;
}

} // namespace ordenesreadme
