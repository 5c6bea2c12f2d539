// The prize-processing window on the real server: the chosen lotteries of
// the date are awarded on a connection of its own, and it closes after
// telling the answer.

#include "form37prueba.h"

#include "core/conexionproceso.h"
#include "draws/form37.h"
#include "draws/registro.h"

#include "capturas.h"
#include "esperacorta.h"
#include "loginpropio.h"
#include "loginrechazado.h"
#include "sinconexion.h"
#include "trabajolargo.h"

#include "platform/db/calltext.h"
#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

using namespace datossorteos;
using namespace form37prueba;
using platform::ui::windowRegistry;

TEST_F(Form37Test, ProcessesTheChosenLotteriesOfTheServerDateAndCloses)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->DTPicker1->date(), QDate(2026, 3, 5));
    ASSERT_GE(v->LALOTERIA->count(), 2);
    EXPECT_EQ(v->LALOTERIA->item(0)->text(), QStringLiteral("001 - ZULIA 12M"));
    EXPECT_FALSE(testsupport::saveScreenshot(v, QStringLiteral("Form37")).isEmpty());
    v->LALOTERIA->item(1)->setSelected(true);
    EXPECT_EQ(v->listaLoterias(), QStringLiteral("014"));

    v->Command1->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea procesar resultados?"),
                                            QStringLiteral("Premios procesados con exito!")}));
    EXPECT_EQ(premio(QStringLiteral("1")), QStringLiteral("0")) << "001 was not chosen";
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("6000"));
    EXPECT_FALSE(core::conexionproceso().isOpen());
    EXPECT_TRUE(v->isUnloaded());
}

TEST_F(Form37Test, NothingChosenAsksForAllAndADateWithoutResultsAnswers55)
{
    draws::Form37* v = abre();
    v->DTPicker1->setDate(QDate(2026, 3, 6));
    v->Command1->click();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea procesar resultados?"),
                           QStringLiteral("Desea procesar todas las loterias de la fecha seleccionada?"),
                           QStringLiteral("No hay jugadas que procesar!")}));
    EXPECT_TRUE(v->isUnloaded());

    rec_->clear();
    v = abre();
    rec_->answerNext(platform::msg::AnswerYes);
    rec_->answerNext(platform::msg::AnswerNo);
    v->Command1->click();
    EXPECT_EQ(rec_->prompts().size(), 2);
    EXPECT_FALSE(v->isUnloaded()) << "answering No leaves the window open";
    EXPECT_EQ(premio(QStringLiteral("1")), QStringLiteral("0"));
}

// While the server processes (held here on the lock the processing takes),
// the pointer is the wait cursor, the answered questions are gone (the
// window was painted again after them) and a small window says what runs;
// the answer is told with the normal pointer and nothing of the wait left.
TEST_F(Form37Test, WhileItProcessesTheQuestionIsGoneTheCursorWaitsAndAWindowSaysWhatRuns)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    const testsupport::VistoEsperando visto = testsupport::observaEspera(
        *db_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('Proceseimpuestos'))"), v, *rec_,
        [v] { v->Command1->click(); });
    ASSERT_TRUE(visto.espero) << "the processing never waited on the lock";
    EXPECT_TRUE(visto.cursorEspera);
    EXPECT_TRUE(visto.pintadaTrasPregunta);
    EXPECT_EQ(visto.avisos, QStringList{QStringLiteral("Espere por Favor, Procesando Resultados...")});
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea procesar resultados?"),
                           QStringLiteral("Desea procesar todas las loterias de la fecha seleccionada?"),
                           QStringLiteral("Premios procesados con exito!")}));
    EXPECT_EQ(visto.esperaEnMensajes, (QList<bool>{false, false, false}));
    EXPECT_TRUE(visto.cursorDevuelto);
    EXPECT_EQ(visto.avisosAlFinal, QStringList());
}

// The run is cut before its commit (the connection drops while it works):
// nothing of it stayed, so it runs again on a new connection, and before
// its question comes again the operator is told, once, that the first run
// was cut, so that the second question is not taken for a double click.
// A run that lost nothing says no such thing (above).
TEST_F(Form37Test, ARunCutBeforeItsCommitSaysSoOnceBeforeItsQuestionComesAgain)
{
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    proxy.arma(testsupport::ProxyCorte::Corte::AntesDelCommit, QByteArrayLiteral("procesepremios2"));
    v->Command1->click();
    EXPECT_TRUE(proxy.cortado());
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea procesar resultados?"), testsupport::Reintento,
                           QStringLiteral("Desea procesar resultados?"),
                           QStringLiteral("Premios procesados con exito!")}));
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("6000"));
    testsupport::dejaElProxy();
}

// The run's own connection is refused for the login's own limit of
// sessions (ALTER ROLE … CONNECTION LIMIT), not the server's: the window
// tells it as the login window does, in the details box naming the
// login's limit, never a server without room in the general box. Nothing
// ran, and the window stays for another try.
TEST_F(Form37Test, ARunRefusedForTheLoginsOwnLimitNamesIt)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    {
        const testsupport::LoginPropio limitado(*db_, QStringLiteral("CONNECTION LIMIT 0"));
        v->Command1->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar resultados?"));
        testsupport::esCajaDeLimiteDelLogin(rec_->boxes()[1], limitado.nombre());
    }
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}

// The run's own connection is refused for the login's password past its
// expiry (VALID UNTIL), which the server tells as a wrong password: the
// details box names both causes, as the login window does. Nothing ran,
// and the window stays for another try.
TEST_F(Form37Test, ARunRefusedForAnExpiredPasswordNamesTheExpiry)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    {
        const testsupport::LoginPropio vencido(*db_, QStringLiteral("VALID UNTIL '2001-01-01'"));
        v->Command1->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar resultados?"));
        testsupport::esCajaDeRechazo(rec_->boxes()[1], testsupport::claveRechazada(vencido.nombre()),
                                     QStringLiteral("28P01"));
    }
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}

// The run's own connection cannot be opened (nothing listens where it
// goes; the window's session is open): the box says it cannot connect and,
// beneath, why, as the login window says it, never the words of a session
// lost during work. Nothing ran, and the window stays for another try.
TEST_F(Form37Test, ARunWhoseConnectionCannotOpenSaysWhyBeneath)
{
    draws::Form37* v = abre();
    ASSERT_TRUE(v);
    v->LALOTERIA->item(1)->setSelected(true);
    core::sesion().puerto = QStringLiteral("1");
    {
        const testsupport::EsperaCorta corta;
        v->Command1->click();
    }
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea procesar resultados?"),
                                            testsupport::noConecta(testsupport::nadieEscuchaEn(
                                                QStringLiteral("1"), testsupport::TestDatabase::host()))}));
    EXPECT_EQ(rec_->boxes().last().title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(premio(QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}
