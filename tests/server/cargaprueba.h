#pragma once
// What the loader's tests share: a copy of the checkout's server folder to
// load a release of the test's own from, and the readings of a database
// they compare before and after a load.

#include "serverscripts.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cargaprueba {

// A load's exit code and what it printed.
struct Carga {
    int codigo;
    QString salida;
};

// A copy of the checkout's server folder, for a release with a file of the
// test's own: server/load of the copy, run as the cluster's superuser.
class CopiaDelServidor {
public:
    CopiaDelServidor()
    {
        EXPECT_TRUE(carpeta_.isValid());
        EXPECT_EQ(QProcess::execute(
                      QStringLiteral("cp"),
                      {QStringLiteral("-R"), QStringLiteral(DUROZ_SOURCE_DIR "/server"), carpeta_.path()}),
                  0);
    }
    // The path of a file of the copy (relative to its server folder).
    QString ruta(const QString& archivo) const
    {
        return carpeta_.path() + QStringLiteral("/server/") + archivo;
    }
    bool escribe(const QString& archivo, const QByteArray& texto) const
    {
        QFile f(ruta(archivo));
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
    }
    bool quita(const QString& archivo) const { return QFile::remove(ruta(archivo)); }
    Carga carga(const QStringList& argumentos) const
    {
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(ruta(QStringLiteral("load")), argumentos);
        const bool fin = proceso.waitForFinished(-1);
        return Carga{fin && proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
                     QString::fromUtf8(proceso.readAll())};
    }

private:
    QTemporaryDir carpeta_;
};

// A command a load gave an administrator (its output's last line, as the
// load prints it when it ends with one), run as written by a shell in the
// test's environment (that of the load): its exit code; what it printed
// goes to `salida` when one is given.
inline QString ultimaLinea(const QString& salida)
{
    return salida.trimmed().section(QLatin1Char('\n'), -1);
}
inline int corre(const QString& orden, QString* salida = nullptr)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(QStringLiteral("bash"), {QStringLiteral("-c"), orden});
    const bool fin = proceso.waitForFinished(-1);
    if (salida != nullptr)
        *salida = QString::fromUtf8(proceso.readAll());
    return fin && proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
}

// Schema proc as the catalogue holds it: its owner and rights; every
// routine (its signature, kind, owner, rights and whole definition: body,
// settings, security), view (definition, owner, rights), other relation
// and type of its own. One line each (its own line breaks read as blanks),
// in order, joined by a record separator: psql's answer is one line, all
// of which serverscripts::query returns.
inline constexpr const char* CatalogoDeProc = R"(
SELECT string_agg(translate(l, E'\n', ' '), E'\x1e' ORDER BY l) FROM (
SELECT format('schema %s %s', pg_get_userbyid(n.nspowner),
              (SELECT string_agg(format('%s:%s:%s', a.grantee::regrole, a.privilege_type, a.grantor::regrole),
                                 ',' ORDER BY 1)
                 FROM aclexplode(n.nspacl) a)) AS l
  FROM pg_namespace n WHERE n.nspname = 'proc'
UNION ALL
SELECT format('routine %s %s %s %s %s', p.oid::regprocedure, p.prokind, pg_get_userbyid(p.proowner),
              (SELECT string_agg(format('%s:%s:%s', a.grantee::regrole, a.privilege_type, a.grantor::regrole),
                                 ',' ORDER BY 1)
                 FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a),
              CASE WHEN p.prokind IN ('f', 'p') THEN pg_get_functiondef(p.oid) END)
  FROM pg_proc p WHERE p.pronamespace = 'proc'::regnamespace
UNION ALL
SELECT format('relation %s %s %s %s %s', c.oid::regclass, c.relkind, pg_get_userbyid(c.relowner),
              (SELECT string_agg(format('%s:%s:%s', a.grantee::regrole, a.privilege_type, a.grantor::regrole),
                                 ',' ORDER BY 1)
                 FROM aclexplode(c.relacl) a),
              CASE WHEN c.relkind = 'v' THEN pg_get_viewdef(c.oid) END)
  FROM pg_class c WHERE c.relnamespace = 'proc'::regnamespace
UNION ALL
SELECT format('type %s %s', format_type(t.oid, NULL), pg_get_userbyid(t.typowner))
  FROM pg_type t WHERE t.typnamespace = 'proc'::regnamespace) x)";

// Schema proc of a database as CatalogoDeProc reads it, one line each.
inline QString catalogoDeProc(const QString& base)
{
    return serverscripts::query(base, QLatin1String(CatalogoDeProc)).replace(QChar(0x1e), QLatin1Char('\n'));
}

// Whether the login role may still open a session and call: schema proc
// usable and the opening's procedure its to run; and no schema set aside.
inline constexpr const char* SesionesAbren =
    "SELECT has_schema_privilege('duroz', 'proc', 'USAGE')"
    " AND has_function_privilege('duroz', 'proc.limpia_ajustes_rol(text, integer, bigint)', 'EXECUTE')"
    " AND to_regnamespace('proc_de_antes') IS NULL AND to_regprocedure('proc.caso()') IS NULL";

} // namespace cargaprueba
