#pragma once
// A program folder of the test's own (DUROZ_HOME) while it lives, so that
// what the program keeps there (a message in doubt, core/enduda.h) is
// neither left in the build's folders nor met by another test; the value
// before comes back at its end. Its path holds an accent, a blank and a
// link, as an office's may.

#include <QByteArray>
#include <QDir>
#include <QFile>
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
        // As an office's: a folder whose path holds an accent and a blank,
        // reached through a link.
        const QString real = base_.filePath(QStringLiteral("carpeta del programa"));
        QDir().mkpath(real);
        QFile::link(real, ruta());
        qputenv("DUROZ_HOME", ruta().toUtf8());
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

    // The folder the program is given: the link.
    QString ruta() const { return base_.filePath(QStringLiteral("enlace")); }

private:
    std::optional<QByteArray> antes_;
    QTemporaryDir base_{QStringLiteral("/tmp/Oficina año-XXXXXX")};
};

} // namespace testsupport
