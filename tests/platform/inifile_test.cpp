#include "platform/inifile.h"
#include "platform/wholefile.h"
#include "discolleno.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("DUROZ.INI")); }

    void writeRaw(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readRaw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString read(const char* section, const char* key) const
    {
        return readProfileString(path(), s(section), s(key));
    }

    QTemporaryDir dir_;
};

const QByteArray kLongX(300, 'x');

QByteArray sampleFile(const QByteArray& eol)
{
    const QList<QByteArray> lines = {
        "; settings of the back office",
        "orphan=before any section",
        "[Comunicaciones]",
        "  BDONLine =  duroz  ",
        "DIRIP_1=192.168.0.10",
        "ip_enganche=\"10.0.0.1\"",
        "quoted=' single '",
        "mixed=\"half'",
        "lonequote=\"",
        "empty=",
        "spaced = a = b ",
        ";Usuario=commented out",
        "a line without equals",
        "BDONLine=second occurrence",
        "[ Usuario Actual ]",
        "Usuario=00012",
        "[usuario actual]",
        "Usuario=duplicate section",
        "[Long]",
        "v=" + kLongX,
        "q=\"" + kLongX + "\"",
        "[Latin]",
        "nombre=A\xF1o \x80",
        "\ttab\t=\tvalue\t",
    };
    return lines.join(eol) + eol;
}

} // namespace

TEST_F(IniFileTest, ReadsByTheProfileRules)
{
    struct Case {
        const char* section;
        const char* key;
        QString want;
    };
    const Case cases[] = {
        {"Comunicaciones", "BDONLine", s("duroz")},
        {"COMUNICACIONES", "bdonline", s("duroz")},
        {"Comunicaciones", "DIRIP_1", s("192.168.0.10")},
        {"Comunicaciones", "ip_enganche", s("10.0.0.1")},
        {"Comunicaciones", "quoted", s(" single ")},
        {"Comunicaciones", "mixed", s("\"half'")},
        {"Comunicaciones", "lonequote", s("\"")},
        {"Comunicaciones", "empty", QString()},
        {"Comunicaciones", "spaced", s("a = b")},
        {"Comunicaciones", "Usuario", QString()},
        {"Comunicaciones", ";Usuario", QString()},
        {"Comunicaciones", "a line without equals", QString()},
        {"Comunicaciones", "orphan", QString()},
        {"Usuario Actual", "Usuario", s("00012")},
        {"  usuario actual ", " usuario ", s("00012")},
        {"Long", "v", QString::fromLatin1(kLongX.left(254))},
        {"Long", "q", QString::fromLatin1(kLongX.left(254))},
        {"Latin", "nombre", s("Año €")},
        {"Latin", "tab", s("value")},
        {"Missing", "BDONLine", QString()},
        {"Comunicacione", "BDONLine", QString()},
    };
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        writeRaw(sampleFile(eol));
        for (const Case& c : cases)
            EXPECT_EQ(read(c.section, c.key), c.want)
                << c.section << "/" << c.key << (eol.size() == 2 ? " CRLF" : " LF");
    }
}

TEST_F(IniFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(read("Comunicaciones", "BDONLine"), QString());
    EXPECT_EQ(readProfileString(path(), s("A"), s("b"), s("def")), s("def"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, WritesKeepingTheRestOfTheFile)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> before; // nullopt: no file yet
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    const Case cases[] = {
        {"creates the file", std::nullopt, "Usuario Actual", "Usuario", "00012",
         "[Usuario Actual]\r\nUsuario=00012\r\n"},
        {"replaces in place", "; c\r\n[A]\r\nx=1\r\n  Y = 2 \r\n[B]\r\ny=3\r\n", "a", "y", "9",
         "; c\r\n[A]\r\nx=1\r\nY=9\r\n[B]\r\ny=3\r\n"},
        {"first of twin keys", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "5", "[A]\r\nx=5\r\nx=2\r\n"},
        {"appends to its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n", "A", "z", "5",
         "[A]\r\nx=1\r\nz=5\r\n\r\n[B]\r\ny=3\r\n"},
        {"key under an empty section", "[A]\r\n;note\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\nk=v\r\n;note\r\n[B]\r\n"},
        {"new section at the end, CR LF", "[A]\nx=1", "Config_duroz", "PATH_TAQUILLA", "C:\\duroz",
         "[A]\r\nx=1\r\n[Config_duroz]\r\nPATH_TAQUILLA=C:\\duroz\r\n"},
        {"empty value", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
        {"ANSI text", "[A]\r\n", "A", "nombre", "Año €", "[A]\r\nnombre=A\xF1o \x80\r\n"},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        if (c.before)
            writeRaw(*c.before);
        EXPECT_TRUE(writeProfileString(path(), s(c.section), s(c.key), s(c.value))) << c.name;
        EXPECT_EQ(readRaw(), c.after) << c.name;
        EXPECT_EQ(read(c.section, c.key), s(c.value)) << c.name;
    }
    // Nothing but the settings file is left in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("DUROZ.INI")});
}

// DUROZ.INI reached through a chain of links (the program folder's file a
// link to a link to the office's shared one, in a folder with an accent
// and a blank): the write replaces the file at the chain's end, and every
// link stays a link.
TEST_F(IniFileTest, AWriteThroughAChainOfLinksReplacesTheFileAtItsEnd)
{
    const QString compartida = dir_.filePath(QStringLiteral("Configuración común"));
    ASSERT_TRUE(QDir().mkpath(compartida));
    const QString real = compartida + QStringLiteral("/DUROZ.INI");
    const QString medio = dir_.filePath(QStringLiteral("medio.ini"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nx=1\r\n");
    }
    ASSERT_TRUE(QFile::link(real, medio));
    ASSERT_TRUE(QFile::link(medio, path()));
    ASSERT_TRUE(writeProfileString(path(), s("A"), s("x"), s("2")));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(QFileInfo(medio).isSymLink());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[A]\r\nx=2\r\n"));
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFile)
{
    const QByteArray before = "[A]\r\nx=1\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"", "x", "1"},   {"A", "", "1"},   {"  ", "x", "1"},   {"A]", "x", "1"},  {"A", "x=y", "1"},
        {"A", "[x", "1"}, {"A", ";x", "1"}, {"A\nB", "x", "1"}, {"A", "x\r", "1"}, {"A", "x", "1\r\ny=2"},
    };
    for (const Case& c : cases) {
        writeRaw(before);
        EXPECT_FALSE(writeProfileString(path(), s(c.section), s(c.key), s(c.value)))
            << c.section << "/" << c.key;
        EXPECT_EQ(readRaw(), before);
    }
    EXPECT_FALSE(
        writeProfileString(dir_.filePath(QStringLiteral("no/such/dir/X.INI")), s("A"), s("x"), s("1")));
}

TEST_F(IniFileTest, LongValuesAreWrittenWholeAndReadCut)
{
    const QString value = QString::fromLatin1(kLongX);
    ASSERT_TRUE(writeProfileString(path(), s("A"), s("v"), value));
    EXPECT_EQ(readRaw(), "[A]\r\nv=" + kLongX + "\r\n");
    EXPECT_EQ(read("A", "v").size(), MaxProfileValueLength);
    EXPECT_EQ(readProfileString(path(), s("A"), s("none"), value).size(), MaxProfileValueLength);
}

// DUROZ.INI in a folder on a full disk: a write that does not fit is told
// failed and leaves the file as it was, never empty nor cut, with nothing
// else left beside it; a write that fits, once room is made, goes whole.
TEST(IniFileFullDiskTest, AWriteThatDoesNotFitLeavesTheFileAsItWas)
{
    const testsupport::DiscoLleno disco;
    if (!disco.montado())
        GTEST_SKIP()
            << "no tmpfs can be mounted here (mount -t tmpfs needs root): a full disk cannot be made";
    const QString ini = disco.ruta() + QStringLiteral("/DUROZ.INI");
    const QByteArray antes = "[Comunicaciones]\r\nBDONLine=duroz\r\nDIRIP_1=192.168.0.10\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    ASSERT_TRUE(disco.llena());
    const auto contenido = [&ini] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    const auto archivos = [&disco] {
        return QDir(disco.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    EXPECT_FALSE(writeProfileString(ini, s("Usuario Actual"), s("Usuario"), QString(600, QLatin1Char('u'))));
    EXPECT_EQ(contenido(), antes);
    EXPECT_EQ(archivos(), QStringList({s("DUROZ.INI"), s("relleno")}));
    EXPECT_EQ(readProfileString(ini, s("Comunicaciones"), s("DIRIP_1")), s("192.168.0.10"));

    ASSERT_TRUE(QFile::remove(disco.ruta() + QStringLiteral("/relleno")));
    EXPECT_TRUE(writeProfileString(ini, s("Usuario Actual"), s("Usuario"), s("00012")));
    EXPECT_EQ(contenido(), antes + "[Usuario Actual]\r\nUsuario=00012\r\n");
    EXPECT_EQ(archivos(), QStringList({s("DUROZ.INI")}));
}

// DUROZ.INI of another user of the machine, in a folder every user may
// write in but where only a file's owner may replace or remove it (mode
// 1777, the sticky bit): a write by this user, which may write the file
// but not replace it, is told failed; the file keeps its text, and nothing
// is left beside it.
TEST_F(IniFileTest, AWriteThatCannotReplaceAnotherUsersFileIsToldFailed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file in a shared folder needs root";
    const QByteArray before = "[A]\r\nx=1\r\n";
    writeRaw(before);
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 40721, 40721), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
    // This thread's file rights those of another user, while it writes.
    ::setfsgid(40722);
    ::setfsuid(40722);
    const bool como = uid_t(::setfsuid(uid_t(-1))) == 40722;
    const bool written = writeProfileString(path(), s("A"), s("x"), s("2"));
    ::setfsuid(0);
    ::setfsgid(0);
    ASSERT_TRUE(como);
    EXPECT_FALSE(written);
    EXPECT_EQ(readRaw(), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("DUROZ.INI")});
}

// Writers of DUROZ.INI killed in the middle of their writes, one after
// another, while another writer is still at work: the new file each left
// beside it is removed by the next write, so they never pile up, and the
// file of the writer at work never is; once that writer has ended without
// finishing, the next write removes its file too.
TEST_F(IniFileTest, FilesLeftByKilledWritersAreRemovedByTheNextWrite)
{
    writeRaw("[A]\r\nx=1\r\n");
    QByteArray enCurso;
    const int fd = createSideFile(path(), &enCurso);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "[A]", 3), 3);
    const auto archivos = [this] {
        QStringList l = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        l.sort();
        return l;
    };
    const QString nombreEnCurso = QFileInfo(QFile::decodeName(enCurso)).fileName();
    for (int i = 0; i < 3; ++i) {
        const pid_t escritor = ::fork();
        if (escritor == 0) {
            QByteArray nombre;
            const int suyo = createSideFile(path(), &nombre);
            if (suyo >= 0 && ::write(suyo, "[A]\r\nx=", 6) == 6)
                ::raise(SIGKILL);
            ::_exit(1);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(escritor, &estado, 0), escritor);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
        EXPECT_EQ(archivos().size(), 3) << archivos().join(u' ').toStdString();
        EXPECT_TRUE(archivos().contains(nombreEnCurso));
    }
    ASSERT_TRUE(writeProfileString(path(), s("A"), s("x"), s("2")));
    EXPECT_EQ(archivos(), QStringList({nombreEnCurso, s("DUROZ.INI")}));
    EXPECT_EQ(readRaw(), QByteArray("[A]\r\nx=2\r\n"));

    ::close(fd);
    ASSERT_TRUE(writeProfileString(path(), s("A"), s("x"), s("3")));
    EXPECT_EQ(archivos(), QStringList{s("DUROZ.INI")});
}
