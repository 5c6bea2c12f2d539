// The login window (Form21) behind a real connection pooler (pgbouncer,
// tests/support/agrupador.h): what the data layer learnt of a login the
// pooler held or refused is what the operator reads in the window's boxes,
// never a bare "cannot connect" nor a communication fault.

#include "agrupadorprueba.h"
#include "loginrechazado.h"
#include "sinconexion.h"

using namespace agrupadorprueba;
using core::Form21;

// A login into a pool of one whose server connection another station
// holds: the pooler takes the login and keeps its first call waiting. Once
// the wait (shortened here) is over, the window's box says it cannot
// connect and, beneath, what the data layer learnt: the pooler's room is
// full, naming the settings that give it more (not a server that does not
// answer); then the window's own message. The window stays for another try.
TEST_F(AgrupadorIngresoTest, ALoginIntoAFullPoolNamesTheSettingsThatGiveItRoom)
{
    const Agrupador agrupador({QStringLiteral("default_pool_size = 1")});
    Cliente otraEstacion(agrupador, db_->name());
    otraEstacion.filas("BEGIN");
    Form21* login = nullptr;
    {
        const testsupport::EsperaCorta corta(std::chrono::seconds(3));
        login = ingresaPor(agrupador);
    }
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(rec_.boxes().size(), 2) << rec_.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rec_.prompts()[0], testsupport::noConecta(sinAtender(agrupador, 3)));
    EXPECT_EQ(rec_.boxes()[0].title, TituloBackOffice);
    EXPECT_EQ(rec_.prompts()[1], FallaConexion);
    EXPECT_EQ(rec_.programEnds(), 0);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
}

// The pooler gives a login into its full room (a pool of one another
// station holds) up at its own wait for a server connection
// (query_wait_timeout, a second here, within the program's one try of a
// few seconds: its wait for the server is left out): the window's box
// says it cannot connect and, beneath, that the room is full, naming the
// settings that give it more and the pooler's own wait, never a session
// lost.
TEST_F(AgrupadorIngresoTest, ALoginThePoolerGivesUpInItsFullRoomNamesTheSettingsThatGiveItRoom)
{
    const Agrupador agrupador(
        {QStringLiteral("default_pool_size = 1"), QStringLiteral("query_wait_timeout = 1")});
    Cliente otraEstacion(agrupador, db_->name());
    otraEstacion.filas("BEGIN");
    Form21* login = nullptr;
    {
        const testsupport::EsperaCorta corta;
        login = ingresaPor(agrupador);
    }
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(rec_.prompts(),
              (QStringList{testsupport::noConecta(
                               QStringLiteral(
                                   "El agrupador de conexiones en %1, puerto %2 aceptó la sesión pero no le "
                                   "dio un proceso del servidor en su tiempo de espera "
                                   "(query_wait_timeout): %3")
                                   .arg(Agrupador::host(), agrupador.puerto(), SalaOIngresoDelAgrupador)),
                           FallaConexion}));
    EXPECT_TRUE(login->isVisible());
}

// The server behind the pooler is down (nothing listens at its port): the
// pooler holds the login while it tries the server, and gives it up at its
// own login time (client_login_timeout, a second here, within the
// program's one try of a few seconds: its wait for the server is left
// out). The window's box says it cannot connect and, beneath, that the
// pooler does not reach the server, naming the pooler (a server that does
// not answer, waited for as one); then the window's own message.
TEST_F(AgrupadorIngresoTest, AServerDownBehindThePoolerIsToldAsThePoolerNotReachingIt)
{
    const Agrupador agrupador({QStringLiteral("client_login_timeout = 1")}, QStringLiteral("*"),
                              QStringLiteral("1"));
    Form21* login = nullptr;
    {
        const testsupport::EsperaCorta corta;
        login = ingresaPor(agrupador);
    }
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(rec_.prompts(), (QStringList{testsupport::noConecta(noLlega(agrupador)), FallaConexion}));
    EXPECT_TRUE(login->isVisible());
}

// The pooler itself is down (stopped, or restarting): nothing listens at
// its address. Once the wait (shortened here to its one try) is over, the
// window's box says it cannot connect and, beneath, names the pooler's
// address and port where nothing answered, as for a server that is down;
// then the window's own message.
TEST_F(AgrupadorIngresoTest, APoolerThatIsDownIsNamedAsAnAddressWhereNothingListens)
{
    QString puerto;
    {
        const Agrupador agrupador;
        puerto = agrupador.puerto();
    }
    Form21* login = nullptr;
    {
        const testsupport::EsperaCorta corta;
        login = ingresaPor(puerto);
    }
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(rec_.prompts(),
              (QStringList{testsupport::noConecta(testsupport::nadieEscuchaEn(puerto)), FallaConexion}));
    EXPECT_TRUE(login->isVisible());
}

// The pooler's list of logins holds an old password of the program's
// login (the login's password was changed on the server and not in the
// list), or leaves the login out: the pooler refuses the login itself. The
// window tells a refused user or password, as the server's own refusal of
// one is told, with the pooler's code, never a communication fault; no
// wait for the server comes first.
TEST_F(AgrupadorIngresoTest, APasswordThePoolersListRefusesIsToldAsARefusedPassword)
{
    struct Caso {
        const char* nombre;
        const char* clave;
    };
    for (const Caso& caso :
         {Caso{"an old password", "una clave vieja"}, Caso{"the login left out", nullptr}}) {
        SCOPED_TRACE(caso.nombre);
        rec_.clear();
        Agrupador agrupador;
        agrupador.claveDelPrograma(caso.clave);
        Form21* login = ingresaPor(agrupador);
        ASSERT_NE(login, nullptr);
        testsupport::esRechazoYFallaDeConexion(rec_,
                                               QStringLiteral("Descripción:") +
                                                   testsupport::PalabrasClaveRechazada +
                                                   QStringLiteral(" (código del servidor: 08P01"),
                                               QStringLiteral("08P01"));
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(windowRegistry().find(QStringLiteral("Form1")), nullptr);
    }
}

// The pooler leads only another database to the server (its list of
// databases names no other, as server/README.md sets it for the house's
// own): a login to a database it does not know is refused by the pooler
// itself. The window names the database and what to check, never a
// communication fault.
TEST_F(AgrupadorIngresoTest, ADatabaseThePoolerDoesNotKnowIsNamed)
{
    const Agrupador agrupador({}, QStringLiteral("otra_base"));
    Form21* login = ingresaPor(agrupador);
    ASSERT_NE(login, nullptr);
    testsupport::esRechazoYFallaDeConexion(
        rec_,
        QStringLiteral(
            "Descripción:El agrupador de conexiones entre el programa y el servidor no conoce la base "
            "de datos pedida (\"%1\"): verifique su nombre; si es la correcta, el administrador la "
            "agrega en [databases] de su configuración (server/README.md). (código del servidor: "
            "08P01)")
            .arg(db_->name()),
        QStringLiteral("08P01"));
    EXPECT_TRUE(login->isVisible());
}
