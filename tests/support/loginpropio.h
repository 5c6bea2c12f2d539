#pragma once
// A login role of the test's own, named after its database (so that suites
// running side by side never share it), with the rights the program's
// opening needs, `atributos` of its own ("CONNECTION LIMIT 0") and what
// `mas` does to it besides (a statement, %1 the role's name): while the
// object lives, the program logs in with it (DUROZ_DB_LOGIN and
// DUROZ_DB_PASSWORD, as the program keeps them); at its end the program's
// own login comes back and the role is dropped, its sessions ended.

#include "testdb.h"

#include <QString>

namespace testsupport {

class LoginPropio {
public:
    LoginPropio(TestDatabase& db, const QString& atributos, const QString& mas = QString())
        : db_(db)
        , nombre_(QStringLiteral("login_") + db.name())
    {
        db_.exec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' %3; GRANT CONNECT ON DATABASE %4 TO %1;"
                           "GRANT USAGE ON SCHEMA proc TO %1;"
                           "GRANT EXECUTE ON FUNCTION proc.limpia_ajustes_rol(text, integer, bigint) TO %1")
                .arg(nombre_, Clave, atributos, db_.name()));
        if (!mas.isEmpty())
            db_.exec(mas.arg(nombre_));
        qputenv("DUROZ_DB_LOGIN", codificada(nombre_).toUtf8());
        qputenv("DUROZ_DB_PASSWORD", codificada(Clave).toUtf8());
    }
    ~LoginPropio()
    {
        qunsetenv("DUROZ_DB_LOGIN");
        qunsetenv("DUROZ_DB_PASSWORD");
        db_.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1';"
                                "DROP OWNED BY %1; DROP ROLE %1")
                     .arg(nombre_));
    }
    LoginPropio(const LoginPropio&) = delete;
    LoginPropio& operator=(const LoginPropio&) = delete;

    const QString& nombre() const { return nombre_; }

private:
    inline static const QString Clave = QStringLiteral("propia2026");

    // As the program keeps a credential: each character's code raised by
    // its position, counted from 1, each followed by "/".
    static QString codificada(const QString& texto)
    {
        QString codigos;
        for (int i = 0; i < texto.size(); ++i)
            codigos += QString::number(texto.at(i).unicode() + i + 1) + QLatin1Char('/');
        return codigos;
    }

    TestDatabase& db_;
    QString nombre_;
};

} // namespace testsupport
