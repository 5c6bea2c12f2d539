// The login window against the real server: the settings file and the
// server list it reads, the blank-field check, a server by address and by
// name (through the central server), the refusals and the fifth that ends
// the program, the settings written back, and the server-list download.

#include "core/form1.h"
#include "core/form21.h"
#include "core/registerwindows.h"
#include "core/sesion.h"
#include "databasetest.h"
#include "esperacorta.h"
#include "loginpropio.h"
#include "loginrechazado.h"
#include "servidorenespera.h"
#include "direccionmuda.h"
#include "sinconexion.h"
#include "pegado.h"
#include "ventanasprueba.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using core::Form1;
using core::Form21;
using platform::ui::windowRegistry;
using testsupport::MessageRecorder;
using testsupport::TestDatabase;

namespace {

// Each message text is compared exactly with what the recorder captured. Llenar is the refusal for
// a blank field. Incorrectos is the refusal the replaced vldusrb below produces with return value
// 3. Denegado is said for each wrong password before the limit, and Terminando for the one that
// ends the program.
const QString Llenar = QStringLiteral("Debe llenar todos los campos");
const QString Incorrectos = QStringLiteral("Clave o Nombre de usuario incorrectos");
const QString Denegado = QStringLiteral("Acceso Denegado.. Intente de Nuevo...");
const QString Terminando = QStringLiteral("Acceso Denegado al Sistema.. Terminando...");
// The address that the central database's 'CASA' row points to. The same address goes into the
// settings file and into DUROZ_IP_ENGANCHE.
const QString Direccion = QStringLiteral("127.0.0.1");

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray leeArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile opened WriteOnly replaces what was there, which is how the download tests start from a
// list holding only "VIEJO". On a failed open, ASSERT_TRUE returns from this helper only; the
// calling test carries on but is marked failed.
void escribeArchivo(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// A one-answer HTTP site on 127.0.0.1: whatever is asked, it answers
// `respuesta` and closes.
class SitioHttp {
public:
    // The server listens on a port the system picks on localhost. url() reads that port back, so
    // tests never hard-code it.
    explicit SitioHttp(QByteArray respuesta) : respuesta_(std::move(respuesta))
    {
        servidor_.listen(QHostAddress::LocalHost);
        // QTcpServer makes each pending socket a child of the server, so the socket goes away with
        // SitioHttp at the end of its case.
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = servidor_.nextPendingConnection();
            // The socket is passed as the context object, so this slot stops firing once the
            // socket is destroyed.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Bytes may arrive over several reads; they are gathered until the header is
                // complete.
                recibido_ += s->readAll();
                // The blank line "\r\n\r\n" ends an HTTP header. Until it arrives nothing is
                // answered, and no request body is ever awaited.
                if (!recibido_.contains("\r\n\r\n"))
                    return;
                // Keeps only the request line, e.g. "GET /update/server.txt HTTP/1.1", which the
                // download test compares whole.
                pedido_ = QString::fromLatin1(recibido_.left(recibido_.indexOf("\r\n")));
                s->write(respuesta_);
                // Closes after writing. The reply's Content-Length and Connection: close tell the
                // client where the answer ends.
                s->disconnectFromHost();
            });
        });
    }
    // Gives no path; the program appends its own, as the request line checked in the download test
    // shows.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }
    const QString& pedido() const { return pedido_; }

private:
    // Destroying the server also destroys the sockets it handed out, while respuesta_ and
    // recibido_ live as long as the site.
    QTcpServer servidor_;
    QByteArray respuesta_;
    QByteArray recibido_;
    QString pedido_;
};

// For example, estado "404 Not Found" with cuerpo "no existe" (9 bytes) gives "HTTP/1.1 404 Not
// Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nno existe". An empty body gives
// Content-Length: 0.
QByteArray respuestaHttp(const char* estado, const QByteArray& cuerpo)
{
    return QByteArray("HTTP/1.1 ") + estado + "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
           "\r\nConnection: close\r\n\r\n" + cuerpo;
}

// The fixture's data server is seeded by siembra. Beside it are a second database acting as the
// central server, a temporary home folder for the settings file and the server list, and
// environment variables that point the program at all three.
class Form21Test : public testsupport::DatabaseTest {
protected:
    // The operator ADMIN, whose password is admin2007, is what every successful login uses. The
    // trailing blanks in nombreope are kept, as the menu test expects. name_duroz becomes the bank
    // name in the menu's title.
    void siembra(TestDatabase& db) override
    {
        db.exec(QStringLiteral("INSERT INTO operador (operador, nombreope, claveope, permisooperador) VALUES "
                               "('ADMIN', 'Administrador  ', 'admin2007', '01-02-');"
                               "INSERT INTO parametrosbanca (id, name_duroz) VALUES (1, 'BANCA PRUEBA')"));
    }

    void SetUp() override
    {
        // The base SetUp may fail fatally. Returning then keeps the rest from running against a
        // database that was never made.
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // The central server's table maps the name 'CASA' to Direccion. The by-name test shows
        // that typing "casa" finds it.
        central_ = std::make_unique<TestDatabase>(true);
        central_->exec(QStringLiteral("INSERT INTO servidores (nombre, direccion) VALUES ('CASA', '%1')")
                           .arg(Direccion));
        // The folder must exist before its path is handed to the program as the place to read and
        // write DUROZ.INI and server.txt.
        ASSERT_TRUE(home_.isValid());
        qputenv("DUROZ_HOME", home_.path().toUtf8());
        // The real test port. Cases that need a dead or silent server set DUROZ_PUERTO again after
        // iniDePrueba.
        qputenv("DUROZ_PUERTO", TestDatabase::port().toLatin1());
        // The failure case that makes the central server unreachable sets this to "no_existe",
        // then restores it before its next case.
        qputenv("DUROZ_BD_CENTRAL", central_->name().toUtf8());
        // This supplies the built-in central-server address: an INI without ip_enganche gets this
        // value and writes it back.
        qputenv("DUROZ_IP_ENGANCHE", Direccion.toLatin1());
        // A fresh session drops any connection, user or port left by an earlier test. Windows are
        // cleared and registered again so Form21 and Form1 are built anew.
        core::sesion() = core::Sesion();
        ventanasprueba::limpiaVentanas();
        core::registerWindows(windowRegistry());
    }

    // Windows are cleared before the base teardown runs.
    void TearDown() override
    {
        ventanasprueba::limpiaVentanas();
        DatabaseTest::TearDown();
    }

    // A path inside the temporary home, e.g. archivo("DUROZ.INI").
    QString archivo(const char* nombre) const { return home_.filePath(QString::fromLatin1(nombre)); }

    void escribeIni(const QByteArray& texto) { escribeArchivo(archivo("DUROZ.INI"), texto); }

    // An INI that points at the test's databases.
    void iniDePrueba(const QString& usuario = QStringLiteral("ADMIN"))
    {
        // The CRLF lines and the two sections mirror the settings file the program reads. %2 fills
        // both DIRIP_1 and ip_enganche with Direccion, and %3 defaults to ADMIN.
        escribeIni(QStringLiteral("[Comunicaciones]\r\nBDONLine=%1\r\nDIRIP_1=%2\r\nip_enganche=%2\r\n"
                                  "[Usuario Actual]\r\nUsuario=%3\r\n")
                       .arg(db_->name(), Direccion, usuario)
                       .toUtf8());
    }

    static Form21* abreLogin()
    {
        // qobject_cast gives null if the registry shows something other than a Form21. EXPECT_NE
        // is used because a gtest ASSERT cannot sit in a function that returns a value, so a null
        // here still reaches the caller.
        auto* login = qobject_cast<Form21*>(windowRegistry().show(QStringLiteral("Form21")));
        EXPECT_NE(login, nullptr);
        platform::ui::doEvents(); // the desktop makes it active: the focus shows
        return login;
    }

    // Text3 is a combo box, so its editable text is set rather than an item chosen. The texts go
    // in as given, blanks included, which the trimming test relies on.
    void llena(Form21* login, const QString& usuario, const QString& clave, const QString& servidor,
               const QString& bd)
    {
        login->Text1->setText(usuario);
        login->Text2->setText(clave);
        login->Text3->setEditText(servidor);
        login->Text4->setText(bd);
    }

    std::unique_ptr<TestDatabase> central_;
    QTemporaryDir home_;
};

} // namespace

TEST_F(Form21Test, WithoutSettingsTheWindowOpensEmpty)
{
    // With no DUROZ.INI in the empty home folder, every box starts blank and the port comes from
    // DUROZ_PUERTO.
    Form21* login = abreLogin();
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Bienvenido a Quorvelin On Line Back Office"));
    for (QLineEdit* caja : {login->Text1, login->Text2, login->Text4})
        EXPECT_TRUE(caja->text().isEmpty());
    EXPECT_TRUE(login->Text3->currentText().isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{login->Text1, login->Text3, login->Text4, login->Label3,
                                                      login->Label4, login->Shape2})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(login->Label5->isHidden());
    EXPECT_EQ(login->Text2->echoMode(), QLineEdit::Password);
    // What the operator may type into each box.
    for (auto [caja, largo] :
         {std::pair{login->Text1, 5}, std::pair{login->Text2, 10}, std::pair{login->Text4, 12}}) {
        // Sixteen letters are typed into each box. The box keeps only its room, e.g. Text1 keeps
        // "ABCDE" (5).
        QTest::keyClicks(caja, QStringLiteral("ABCDEFGHIJKLMNOP"));
        EXPECT_EQ(caja->text().size(), largo) << caja->objectName().toStdString();
    }
    EXPECT_EQ(core::sesion().puerto, TestDatabase::port());
    EXPECT_TRUE(login->ipenganche().isEmpty());
    // Opening the window alone must not create the settings file.
    EXPECT_FALSE(QFile::exists(archivo("DUROZ.INI"))); // nothing written before a login
}

// The operator's code, the password and the database's name are never cut
// to another's: a key beyond the box's room is told naming the box
// ("ADMINZ" typed leaves ADMIN and says so), and a longer text pasted
// (Ctrl+V or the box's menu) is refused whole naming the box; one that
// fits goes in without a word.
TEST_F(Form21Test, EachBoxTellsAKeyBeyondItsRoomAndRefusesALongerPasteNamingTheBox)
{
    Form21* login = abreLogin();
    // A pointer to member lets one loop check each box with its own limit and field name.
    struct Caso {
        QLineEdit* Form21::*caja;
        const char* campo;
        int largo;
        const char* tecleado; // one character beyond the room
        const char* cabe;
    };
    const Caso casos[] = {
        {&Form21::Text1, "Usuario", 5, "ADMINZ", "CAJA1"},
        {&Form21::Text2, "Clave", 10, "admin2007xy", "admin2007"},
        {&Form21::Text4, "Accesar a", 12, "duroz_volumen", "duroz_vol"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QLineEdit* caja = login->*c.caja;
        // For Text1, for example, this reads "El campo Usuario no puede tener más de 5
        // caracteres".
        const QString mensaje = QStringLiteral("El campo %1 no puede tener más de %2 caracteres")
                                    .arg(QLatin1String(c.campo))
                                    .arg(c.largo);
        const QString tecleado = QLatin1String(c.tecleado);
        caja->clear();
        caja->setFocus();
        rec_->clear();
        QTest::keyClicks(caja, tecleado);
        QCoreApplication::processEvents();
        // The key beyond the room is dropped, e.g. "ADMINZ" leaves "ADMIN", and the message is
        // said once.
        EXPECT_EQ(caja->text(), tecleado.left(c.largo));
        EXPECT_EQ(rec_->prompts(), QStringList{mensaje});
        // Each box is tried with both ways of pasting, starting from an empty box each time.
        for (const testsupport::Pegado como : {testsupport::Pegado::Teclado, testsupport::Pegado::Menu}) {
            caja->clear();
            rec_->clear();
            testsupport::pega(caja, tecleado, como);
            // A paste that is too long leaves the box empty: nothing of it is cut in.
            EXPECT_EQ(caja->text(), QString()) << testsupport::nombre(como);
            EXPECT_EQ(rec_->prompts(), QStringList{mensaje}) << testsupport::nombre(como);
            rec_->clear();
            // A text within the room, e.g. "CAJA1" in a 5-character box, goes in silently.
            testsupport::pega(caja, QLatin1String(c.cabe), como);
            EXPECT_EQ(caja->text(), QLatin1String(c.cabe)) << testsupport::nombre(como);
            EXPECT_TRUE(rec_->prompts().isEmpty()) << testsupport::nombre(como);
        }
    }
}

TEST_F(Form21Test, WithSettingsTheLastUserIsFilledAndTheFocusStartsOnThePassword)
{
    // This INI has no ip_enganche line, which the write-back check below depends on.
    escribeIni(
        "[Comunicaciones]\r\nBDONLine=casa\r\nDIRIP_1=10.1.1.1\r\n[Usuario Actual]\r\nUsuario=CAJA1\r\n");
    Form21* login = abreLogin();
    EXPECT_EQ(login->Text1->text(), QStringLiteral("CAJA1"));
    EXPECT_TRUE(login->Text2->text().isEmpty());
    EXPECT_EQ(login->Text3->currentText(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(login->Text4->text(), QStringLiteral("casa"));
    EXPECT_EQ(core::sesion().usuarioactual, QStringLiteral("CAJA1"));
    // Since the user is already known, the focus goes to the password.
    EXPECT_TRUE(login->Text2->hasFocus());
    // An empty central-server address gets the built-in one, written back.
    EXPECT_EQ(login->ipenganche(), Direccion);
    EXPECT_TRUE(leeArchivo(archivo("DUROZ.INI")).contains("ip_enganche=127.0.0.1"));
}

TEST_F(Form21Test, TheServerListIsReadInFileOrder)
{
    escribeArchivo(archivo("server.txt"),
                   "10.0.0.1, \"SERVIDOR, CENTRO\"\r\n  \"NORTE\"  ,SUR  \r\n\r\nOESTE\r\n");
    Form21* login = abreLogin();
    QStringList items;
    for (int i = 0; i < login->Text3->count(); ++i)
        items << login->Text3->itemText(i);
    EXPECT_EQ(items, QStringList({QStringLiteral("10.0.0.1"), QStringLiteral("SERVIDOR, CENTRO"),
                                  QStringLiteral("NORTE"), QStringLiteral("SUR"), QStringLiteral("OESTE")}));
    // The list fills the choices only; the server box stays blank until typed or read from the
    // INI.
    EXPECT_TRUE(login->Text3->currentText().isEmpty()); // no server chosen by the list
}

TEST_F(Form21Test, ABlankFieldIsRefusedBeforeAnythingElse)
{
    Form21* login = abreLogin();
    const QString d = db_->name();
    struct Caso {
        QString usuario, clave, servidor, bd;
    };
    // Each case blanks exactly one field. "   " and " " count as blank, so the check trims before
    // testing.
    const Caso casos[] = {
        {QString(), QStringLiteral("x"), Direccion, d},
        {QStringLiteral("ADMIN"), QStringLiteral("   "), Direccion, d},
        {QStringLiteral("ADMIN"), QStringLiteral("x"), QStringLiteral(" "), d},
        {QStringLiteral("ADMIN"), QStringLiteral("x"), Direccion, QString()},
    };
    for (const Caso& c : casos) {
        rec_->clear();
        llena(login, c.usuario, c.clave, c.servidor, c.bd);
        // The focus is put elsewhere first, so its move to Text1 after the refusal shows.
        login->Text4->setFocus();
        login->conectar();
        EXPECT_EQ(rec_->prompts(), QStringList{Llenar});
        EXPECT_EQ(rec_->boxes().value(0).style, platform::msg::Critical);
        EXPECT_TRUE(login->Text1->hasFocus());
        // The refusal comes before any connection is opened.
        EXPECT_FALSE(core::sesion().conexion.isOpen());
    }
}

TEST_F(Form21Test, LoggingInByAddressOpensTheMenuAndWritesTheSettingsAsTyped)
{
    Form21* login = abreLogin();
    // A QPointer becomes null if the login window is deleted, so the check below accepts it either
    // deleted or unloaded.
    const QPointer<Form21> vigilado(login);
    // Blanks around the server and database are trimmed to connect, and
    // kept in the settings.
    llena(login, QStringLiteral("ADMIN"), QStringLiteral(" admin2007"), QStringLiteral(" ") + Direccion,
          db_->name() + QStringLiteral(" "));
    login->conectar();

    EXPECT_TRUE(rec_->boxes().isEmpty()) << rec_->prompts().join(QLatin1Char('/')).toStdString();
    Form1* menu = qobject_cast<Form1*>(windowRegistry().find(QStringLiteral("Form1")));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Quorvelin On Line - Back Office - BANCA PRUEBA"));
    EXPECT_EQ(menu->panelEstado(), QStringLiteral("ADMIN - Administrador:: [F1] - Ayuda"));
    EXPECT_TRUE(vigilado.isNull() || vigilado->isUnloaded());

    const core::Sesion& s = core::sesion();
    EXPECT_EQ(s.servidor, Direccion);
    EXPECT_EQ(s.basedatos, db_->name());
    EXPECT_EQ(s.usuarioactual, QStringLiteral("ADMIN"));
    // The operator's name is taken as stored, trailing blanks included.
    EXPECT_EQ(s.nombreoperador, QStringLiteral("Administrador  "));
    EXPECT_EQ(s.nombrebanca, QStringLiteral("BANCA PRUEBA"));
    EXPECT_EQ(s.permisoactual, QStringLiteral("01-02-"));
    EXPECT_TRUE(s.conexion.isOpen());

    const QString ini = QString::fromUtf8(leeArchivo(archivo("DUROZ.INI")));
    EXPECT_TRUE(ini.contains(QStringLiteral("DIRIP_1= 127.0.0.1\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("BDONLine=%1 \r\n").arg(db_->name()))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Usuario=ADMIN\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("PATH_TAQUILLA=%1\r\n").arg(home_.path())));
    // ip_enganche is written only when it was in the file, or empty there, at the start.
    EXPECT_FALSE(ini.contains(QStringLiteral("ip_enganche"))); // none was there at the start
}

TEST_F(Form21Test, AServerGivenByNameIsResolvedThroughTheCentralServerAndStoredByName)
{
    iniDePrueba();
    Form21* login = abreLogin();
    // The name "casa" is looked up in the central database and connects to Direccion, yet DIRIP_1
    // keeps the name.
    llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), QStringLiteral("casa"), db_->name());
    login->conectar();

    EXPECT_TRUE(rec_->boxes().isEmpty()) << rec_->prompts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(core::sesion().servidor, Direccion);
    ASSERT_NE(windowRegistry().find(QStringLiteral("Form1")), nullptr);
    EXPECT_TRUE(leeArchivo(archivo("DUROZ.INI")).contains("DIRIP_1=casa\r\n"));
}

TEST_F(Form21Test, ANameTheCentralServerDoesNotKnowStopsTheLogin)
{
    iniDePrueba();
    Form21* login = abreLogin();
    llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), QStringLiteral("OTRACASA"),
          db_->name());
    login->conectar();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral(
                  "El servidor central no conoce el servidor \"OTRACASA\". Verifique el nombre.")});
    EXPECT_FALSE(core::sesion().conexion.isOpen());
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
    EXPECT_TRUE(login->isVisible());
}

TEST_F(Form21Test, FailuresOfTheServersAreReportedAndTheWindowStaysForAnotherTry)
{
    struct Caso {
        const char* porque;
        const char* servidor;
        std::function<void()> prepara;
    };
    // Each case breaks one server in its own way. prepara runs after iniDePrueba, so its changes
    // win.
    const Caso casos[] = {
        {"the central server cannot be reached", "casa", [] { qputenv("DUROZ_BD_CENTRAL", "no_existe"); }},
        {"VLDUSRB fails", "127.0.0.1", [this] { db_->exec(QStringLiteral("DROP FUNCTION proc.vldusrb")); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        iniDePrueba();
        c.prepara();
        rec_->clear();
        Form21* login = abreLogin();
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), QString::fromLatin1(c.servidor),
              db_->name());
        login->conectar();
        ASSERT_EQ(rec_->boxes().size(), 1);
        EXPECT_TRUE(
            rec_->prompts()[0].startsWith(QStringLiteral("No se pudo completar el ingreso al sistema.")))
            << rec_->prompts()[0].toStdString();
        EXPECT_EQ(rec_->programEnds(), 0);
        // Failures of the servers are not counted as refused logins.
        EXPECT_EQ(login->contaracceso(), 0);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
        // The central database's name is restored so the next case starts unbroken.
        qputenv("DUROZ_BD_CENTRAL", central_->name().toUtf8());
        login->close();
        // The closed login is deleted now, so the next case's abreLogin builds a new window
        // instead of finding this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Form21Test, AServerThatCannotBeReachedIsReportedTwiceAndTheWindowStays)
{
    // EsperaCorta shortens the connection wait. Port 1 is one nothing listens on, so the
    // connection is refused.
    testsupport::EsperaCorta corta;
    iniDePrueba();
    qputenv("DUROZ_PUERTO", "1"); // nothing listens there
    Form21* login = abreLogin();
    llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), Direccion, db_->name());
    login->conectar();
    // The window stays: never told that the program ends.
    EXPECT_EQ(rec_->prompts(),
              QStringList({testsupport::noConecta(testsupport::nadieEscuchaEn(QStringLiteral("1"))),
                           QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...")}));
    // The second box is the window's own, under the program's title.
    EXPECT_EQ(rec_->boxes().value(1).title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(rec_->programEnds(), 0);
    EXPECT_EQ(login->contaracceso(), 0);
    EXPECT_TRUE(login->isVisible());
}

// An address that never answers (a wrong one, a host that is down behind
// a firewall, a tunnel whose far side froze): whether the connection is
// never made or made and never answered, once the wait (shortened here to
// its one try) is over the window's box names the address and the port
// that did not answer, as it does for one that refuses the connection;
// the window stays.
TEST_F(Form21Test, AnAddressThatNeverAnswersIsNamedWithItsPort)
{
    using Modo = testsupport::DireccionMuda::Modo;
    // Both kinds of silence are tried, each with its own silent address and port.
    for (const Modo modo : {Modo::SinConexion, Modo::ConexionMuda}) {
        SCOPED_TRACE(modo == Modo::SinConexion ? "never connected" : "connected, never answered");
        rec_->clear();
        const testsupport::DireccionMuda muda(modo);
        testsupport::EsperaCorta corta;
        iniDePrueba();
        qputenv("DUROZ_PUERTO", muda.puerto().toLatin1());
        Form21* login = abreLogin();
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), muda.host(), db_->name());
        login->conectar();
        EXPECT_EQ(rec_->prompts(),
                  QStringList({testsupport::noConecta(testsupport::nadieRespondeEn(
                                   muda.puerto(), platform::db::detail::LastTrySeconds, muda.host())),
                               QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...")}));
        EXPECT_TRUE(login->isVisible());
        login->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A server given by name whose central server cannot be reached: its
// look-up waits for it as every opening does, "Esperando al servidor de
// datos..." shown while it waits (a silent address from the try's first
// second, one that refuses the connection from its first new try, as a
// server that restarts), and once the wait is over the login's box names
// the central server as such, its address and port and why; the window
// stays.
TEST_F(Form21Test, ACentralServerThatCannotBeReachedShowsTheWaitAndIsNamedWithItsPort)
{
    using Modo = testsupport::DireccionMuda::Modo;
    struct Caso {
        const char* porque;
        std::optional<Modo> muda; // none: nothing listens at the port
    };
    // The case that refuses the connection has no DireccionMuda and uses port 1.
    const Caso casos[] = {
        {"never connected", Modo::SinConexion},
        {"connected, never answered", Modo::ConexionMuda},
        {"the connection refused", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        rec_->clear();
        std::optional<testsupport::DireccionMuda> muda;
        if (c.muda)
            muda.emplace(*c.muda);
        const QString puerto = muda ? muda->puerto() : QStringLiteral("1");
        // Named as the central server, never as the house's data server,
        // which is not the one to look at.
        const QString razon =
            muda ? QStringLiteral("El servidor central en 127.0.0.1, puerto %1 no respondió en %2 segundos.")
                       .arg(puerto)
                       .arg(platform::db::detail::LastTrySeconds)
                 : QStringLiteral(
                       "No se pudo llegar al servidor central en 127.0.0.1, puerto %1: no responde, "
                       "o esa dirección no existe.")
                       .arg(puerto);
        // A silent address shows the wait within its one try; one that
        // refuses is tried again, showing the wait, until its second new try.
        std::optional<testsupport::EsperaCorta> corta;
        if (muda)
            corta.emplace();
        // The count given is 0 for a silent address and 2 for a refusing one. It matches the new
        // tries described above.
        const testsupport::AvisosDeEspera avisos(muda ? 0 : 2);
        iniDePrueba();
        qputenv("DUROZ_PUERTO", puerto.toLatin1());
        Form21* login = abreLogin();
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), QStringLiteral("casa"),
              db_->name());
        login->conectar();
        const QList<bool>& dichos = avisos.avisos();
        // The notices are recorded in order: the first must show the wait and the last must hide
        // it.
        EXPECT_TRUE(!dichos.isEmpty() && dichos.first()) << "the wait never showed";
        EXPECT_TRUE(!dichos.isEmpty() && !dichos.last()) << "the wait did not end";
        ASSERT_EQ(rec_->prompts().size(), 1) << rec_->prompts().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(
            rec_->prompts()[0].startsWith(QStringLiteral("No se pudo completar el ingreso al sistema.")))
            << rec_->prompts()[0].toStdString();
        // The reason follows "Descripción:" and ends with CRLF inside the single box.
        EXPECT_TRUE(
            rec_->prompts()[0].contains(QStringLiteral("Descripción:") + razon + QStringLiteral("\r\n")))
            << rec_->prompts()[0].toStdString();
        EXPECT_FALSE(core::sesion().conexion.isOpen());
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
        EXPECT_TRUE(login->isVisible());
        login->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A login the server itself refuses (its answer, whatever it is) shows the
// error-details box with the server's reason, then the window's own
// message; the window stays for another try, and nothing counts it.
TEST_F(Form21Test, ALoginTheServerRefusesShowsItsReasonAndTheWindowStays)
{
    iniDePrueba();
    Form21* login = abreLogin();
    // Each case gets a fresh recorder, a full set of correct fields except the database, and the
    // same checks.
    const auto conecta = [&](const QString& basedatos, const QString& razon, const QString& sqlState) {
        rec_->clear();
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), Direccion, basedatos);
        login->conectar();
        testsupport::esRechazoYFallaDeConexion(*rec_, razon, sqlState);
        EXPECT_EQ(login->contaracceso(), 0);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
    };
    {
        SCOPED_TRACE("a wrong database password");
        // Only this case changes DUROZ_DB_PASSWORD. It is removed at once, so the cases after it
        // use the normal password.
        qputenv("DUROZ_DB_PASSWORD", "98/99/100/"); // "aaa"
        conecta(db_->name(), testsupport::ClaveRechazada, QStringLiteral("28P01"));
        qunsetenv("DUROZ_DB_PASSWORD");
    }
    {
        // Refused as a wrong one is: the box names both.
        SCOPED_TRACE("a database password past its expiry (VALID UNTIL)");
        // LoginPropio's login exists only within this block, and its name appears in the expected
        // message.
        const testsupport::LoginPropio vencido(*db_, QStringLiteral("VALID UNTIL '2001-01-01'"));
        conecta(db_->name(), testsupport::claveRechazada(vencido.nombre()), QStringLiteral("28P01"));
    }
    for (const testsupport::LoginRechazado& caso : testsupport::LoginsRechazados) {
        SCOPED_TRACE(caso.porque);
        // Each listed refusal is prepared on the server and undone right after, so the cases do
        // not leak into each other.
        testsupport::aplica(*db_, caso.prepara);
        conecta(testsupport::basedatosDe(caso, *db_), caso.razon, caso.sqlState);
        testsupport::aplica(*db_, caso.deshace);
    }
}

// A server that takes no session now (it starts up, shuts down or
// recovers) is told in the program's words with the server's code, never
// the server's sentence, then the window's own message; the window stays.
TEST_F(Form21Test, AServerNotTakingSessionsIsToldInSpanishAndTheWindowStays)
{
    testsupport::ServidorEnEspera servidor;
    testsupport::EsperaCorta corta;
    iniDePrueba();
    qputenv("DUROZ_PUERTO", servidor.puerto().toLatin1());
    Form21* login = abreLogin();
    llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), testsupport::ServidorEnEspera::host(),
          db_->name());
    login->conectar();
    // 57P03 is PostgreSQL's code for a server that cannot accept connections now.
    testsupport::esRechazoYFallaDeConexion(*rec_, testsupport::ServidorNoDisponible, QStringLiteral("57P03"));
    EXPECT_EQ(login->contaracceso(), 0);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
}

TEST_F(Form21Test, FourWrongPasswordsAreRefusedAndTheFifthEndsTheProgram)
{
    iniDePrueba();
    Form21* login = abreLogin();
    // This runs MaxRechazos-1 times, and the counter follows the attempt number from 1.
    for (int intento = 1; intento < Form21::MaxRechazos; ++intento) {
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("mala"), Direccion, db_->name());
        login->conectar();
        EXPECT_EQ(login->contaracceso(), intento);
        EXPECT_FALSE(core::sesion().conexion.isOpen());
    }
    // Four boxes, one for each refusal before the limit.
    EXPECT_EQ(rec_->prompts(), QStringList(4, Denegado));
    EXPECT_EQ(rec_->boxes().value(0).title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(rec_->programEnds(), 0);

    // The attempt that reaches MaxRechazos ends the program through ProgramEnded instead of
    // returning.
    EXPECT_THROW(login->conectar(), platform::ProgramEnded);
    EXPECT_EQ(rec_->prompts().last(), Terminando);
    EXPECT_EQ(rec_->programEnds(), 1);
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
}

TEST_F(Form21Test, ARefusalThroughAnotherReturnValueNeverEndsTheProgram)
{
    // The replaced function answers return value 3 with an empty cursor, a refusal that is not the
    // counted one.
    db_->exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION proc.vldusrb(xmodo varchar, xusuario varchar, xclave varchar, "
        "OUT return_value integer, OUT resultado refcursor) LANGUAGE plpgsql AS $$ BEGIN "
        "return_value := 3; OPEN resultado FOR SELECT 1 AS x WHERE false; END $$"));
    iniDePrueba();
    Form21* login = abreLogin();
    // This goes two attempts past MaxRechazos to show that such refusals never reach the limit.
    for (int intento = 0; intento < Form21::MaxRechazos + 2; ++intento) {
        llena(login, QStringLiteral("ADMIN"), QStringLiteral("admin2007"), Direccion, db_->name());
        login->Text2->setFocus();
        login->conectar();
        EXPECT_TRUE(login->Text1->hasFocus());
    }
    EXPECT_EQ(rec_->prompts(), QStringList(Form21::MaxRechazos + 2, Incorrectos));
    EXPECT_EQ(rec_->boxes().value(0).style, platform::msg::Exclamation);
    EXPECT_EQ(login->contaracceso(), 0);
    EXPECT_EQ(rec_->programEnds(), 0);
    // The connection opened for the check stays open after these refusals.
    EXPECT_TRUE(core::sesion().conexion.isOpen()); // kept

    // Enter in the password box runs the login, then a Tab moves on from
    // where the refusal put the focus.
    rec_->clear();
    login->Text2->setFocus();
    // The key goes to the window's handle, where the focused password box takes Enter.
    QTest::keyClick(login->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(rec_->prompts(), QStringList{Incorrectos});
    EXPECT_TRUE(login->Text2->hasFocus());
}

TEST_F(Form21Test, TheHiddenKeysSwitchTheServerBoxes)
{
    iniDePrueba();
    Form21* login = abreLogin();
    // Only all three modifiers together work the hidden keys.
    const auto todas = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const QList<QWidget*> ocultables = {login->Shape2, login->Text3, login->Text4, login->Label3,
                                        login->Label4};

    QTest::keyClick(login->windowHandle(), Qt::Key_F2, todas);
    for (QWidget* w : ocultables)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // With Alt missing, nothing changes: the boxes stay hidden.
    QTest::keyClick(login->windowHandle(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(login->Text3->isHidden()); // all three modifiers are needed
    QTest::keyClick(login->windowHandle(), Qt::Key_F2, todas);
    for (QWidget* w : ocultables)
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // F8 toggles whether the server and database boxes can be edited; a second press restores
    // them.
    QTest::keyClick(login->windowHandle(), Qt::Key_F8, todas);
    EXPECT_FALSE(login->Text3->isEnabled());
    EXPECT_FALSE(login->Text4->isEnabled());
    QTest::keyClick(login->windowHandle(), Qt::Key_F8, todas);
    EXPECT_TRUE(login->Text3->isEnabled());
    EXPECT_TRUE(login->Text4->isEnabled());
}

TEST_F(Form21Test, ADownloadedServerListIsWrittenAsItCameAndTheProgramEnds)
{
    // The old list must be replaced whole by the downloaded body.
    escribeArchivo(archivo("server.txt"), "VIEJO\r\n");
    const QByteArray cuerpo("10.0.0.1,\"NUEVO\"\r\nOTRO\r\n");
    SitioHttp sitio(respuestaHttp("200 OK", cuerpo));
    qputenv("DUROZ_SERVIDOR_ACTUALIZACION", sitio.url().toLatin1());
    Form21* login = abreLogin();

    // While the download runs, the button is disabled and Label5 shows. The test then waits until
    // the program ends.
    login->busca_ip->click();
    EXPECT_FALSE(login->busca_ip->isEnabled());
    EXPECT_TRUE(login->Label5->isVisible());
    ASSERT_TRUE(ventanasprueba::espera([&] { return rec_->programEnds() > 0; }));

    // The program asks for update/server.txt under the URL given in DUROZ_SERVIDOR_ACTUALIZACION.
    EXPECT_EQ(sitio.pedido(), QStringLiteral("GET /update/server.txt HTTP/1.1"));
    EXPECT_EQ(leeArchivo(archivo("server.txt")), cuerpo);
    ASSERT_EQ(rec_->boxes().size(), 1);
    EXPECT_TRUE(rec_->prompts().value(0).startsWith(QStringLiteral("La busqueda ha sido exitosa!")));
    EXPECT_EQ(rec_->boxes().value(0).style, platform::msg::Information);
    qunsetenv("DUROZ_SERVIDOR_ACTUALIZACION");
}

TEST_F(Form21Test, AFailedDownloadKeepsTheOldListAndTheWindowUsable)
{
    escribeArchivo(archivo("server.txt"), "VIEJO\r\n");
    // Listening and then closing gives a local port that nobody listens on.
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const QString sinSitio = QStringLiteral("127.0.0.1:%1").arg(cerrado.serverPort());
    cerrado.close();

    struct Caso {
        const char* porque;
        QByteArray respuesta; // empty: nobody listens
    };
    const Caso casos[] = {
        {"not found", respuestaHttp("404 Not Found", "no existe")},
        {"server error", respuestaHttp("500 Internal Server Error", "")},
        {"nobody listens", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // A site is made even in the nobody-listens case, but its URL is not used then.
        SitioHttp sitio(c.respuesta);
        qputenv("DUROZ_SERVIDOR_ACTUALIZACION", (c.respuesta.isEmpty() ? sinSitio : sitio.url()).toLatin1());
        rec_->clear();
        Form21* login = abreLogin();

        login->busca_ip->click();
        ASSERT_TRUE(ventanasprueba::espera([&] { return !rec_->boxes().isEmpty(); }));

        EXPECT_EQ(leeArchivo(archivo("server.txt")), QByteArray("VIEJO\r\n"));
        // After a failure the old list is intact, and no other file is left in the home folder,
        // not even a partial download.
        EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files), QStringList{QStringLiteral("server.txt")});
        // The button is enabled again and Label5 hidden, so another search can be made.
        EXPECT_TRUE(login->busca_ip->isEnabled());
        EXPECT_TRUE(login->Label5->isHidden());
        EXPECT_TRUE(rec_->prompts().value(0).startsWith(
            QStringLiteral("No se pudo descargar la lista de servidores")))
            << rec_->prompts().value(0).toStdString();
        EXPECT_EQ(rec_->boxes().value(0).style, platform::msg::Critical);
        EXPECT_EQ(rec_->programEnds(), 0);
    }
    qunsetenv("DUROZ_SERVIDOR_ACTUALIZACION");
}
