#pragma once
// A program folder of the test's own (DUROZ_HOME) while it lives, so that
// what the program keeps there (a message in doubt, core/enduda.h) is
// neither left in the build's folders nor met by another test; the value
// before comes back at its end.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

namespace testsupport {

class CarpetaPrograma {
public:
    CarpetaPrograma()
        : antes_(qEnvironmentVariableIsSet("DUROZ_HOME") ? std::optional(qgetenv("DUROZ_HOME"))
                                                         : std::nullopt)
    {
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
    }
    ~CarpetaPrograma()
    {
        if (antes_)
            qputenv("DUROZ_HOME", *antes_);
        else
            qunsetenv("DUROZ_HOME");
    }
    CarpetaPrograma(const CarpetaPrograma&) = delete;
    CarpetaPrograma& operator=(const CarpetaPrograma&) = delete;

    QString ruta() const { return carpeta_.path(); }

private:
    std::optional<QByteArray> antes_;
    QTemporaryDir carpeta_{QStringLiteral("/tmp/duroz-programa-XXXXXX")};
};

} // namespace testsupport
