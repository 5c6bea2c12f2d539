// The tax processing window on the real server: the day's taxes are
// processed on a connection of its own, and it closes after the answer.

#include "form30prueba.h"

#include "core/conexionproceso.h"
#include "fiscal/form30.h"
#include "fiscal/registro.h"

#include "capturas.h"
#include "loginpropio.h"
#include "loginrechazado.h"
#include "trabajolargo.h"

#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QPushButton>

using form30prueba::Form30Test;
using platform::ui::windowRegistry;

TEST_F(Form30Test, ProcessesTheTaxesOfTheServerDateAndCloses)
{
    fiscal::Form30* v = abre();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Procesar Impuestos "));
    EXPECT_EQ(v->Desdes->date(), QDate(2026, 3, 5));
    EXPECT_FALSE(testsupport::saveScreenshot(v, QStringLiteral("Form30")).isEmpty());
    v->XPButton4->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea procesar impuestos?"),
                                            QStringLiteral("Impuestos procesados con exito!")}));
    EXPECT_EQ(procesadas(), QStringLiteral("4"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT sum(impuesto_junta) FROM proc.saldosdias_impuestos")),
              QStringLiteral("84.300"));
    EXPECT_FALSE(core::conexionproceso().isOpen());
    EXPECT_TRUE(v->isUnloaded());
}

// The run's own connection is refused for the login's own limit of
// sessions (ALTER ROLE … CONNECTION LIMIT), not the server's: the window
// tells it as the login window does, in the details box naming the
// login's limit, never a server without room in the general box. Nothing
// was processed, and the window stays.
TEST_F(Form30Test, ARunRefusedForTheLoginsOwnLimitNamesIt)
{
    fiscal::Form30* v = abre();
    ASSERT_TRUE(v);
    {
        const testsupport::LoginPropio limitado(*db_, QStringLiteral("CONNECTION LIMIT 0"));
        v->XPButton4->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar impuestos?"));
        testsupport::esCajaDeLimiteDelLogin(rec_->boxes()[1], limitado.nombre());
    }
    EXPECT_EQ(procesadas(), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}

// The run's own connection is refused for the login's password past its
// expiry (VALID UNTIL), which the server tells as a wrong password: the
// details box names both causes, as the login window does. Nothing ran,
// and the window stays for another try.
TEST_F(Form30Test, ARunRefusedForAnExpiredPasswordNamesTheExpiry)
{
    fiscal::Form30* v = abre();
    ASSERT_TRUE(v);
    {
        const testsupport::LoginPropio vencido(*db_, QStringLiteral("VALID UNTIL '2001-01-01'"));
        v->XPButton4->click();
        ASSERT_EQ(rec_->boxes().size(), 2) << rec_->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rec_->prompts()[0], QStringLiteral("Desea procesar impuestos?"));
        testsupport::esCajaDeRechazo(rec_->boxes()[1], testsupport::claveRechazada(vencido.nombre()),
                                     QStringLiteral("28P01"));
    }
    EXPECT_EQ(procesadas(), QStringLiteral("0"));
    EXPECT_FALSE(v->isUnloaded());
}

TEST_F(Form30Test, ADayWithoutResultsAnswers55AndNoLeavesTheWindowOpen)
{
    fiscal::Form30* v = abre();
    v->Desdes->setDate(QDate(2026, 3, 6));
    v->XPButton4->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea procesar impuestos?"),
                                            QStringLiteral("No hay jugadas que procesar!")}));
    EXPECT_TRUE(v->isUnloaded());

    rec_->clear();
    v = abre();
    EXPECT_EQ(v->Desdes->date(), QDate(2026, 3, 5)) << "showing it again sets the server date";
    rec_->answerNext(platform::msg::AnswerNo);
    v->XPButton4->click();
    EXPECT_EQ(rec_->prompts().size(), 1);
    EXPECT_FALSE(v->isUnloaded());
    EXPECT_EQ(procesadas(), QStringLiteral("0"));

    v->XPButton1->click();
    EXPECT_TRUE(v->isUnloaded()) << "Salir";
    EXPECT_EQ(procesadas(), QStringLiteral("0"));
}

// While the server processes the taxes (held here on the lock the
// processing takes), the pointer is the wait cursor, the answered question
// is gone (the window was painted again after it) and a small window says
// what runs; the answer is told with the normal pointer and nothing of the
// wait left.
TEST_F(Form30Test, WhileItProcessesTheQuestionIsGoneTheCursorWaitsAndAWindowSaysWhatRuns)
{
    fiscal::Form30* v = abre();
    ASSERT_TRUE(v);
    const testsupport::VistoEsperando visto = testsupport::observaEspera(
        *db_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('Proceseimpuestos'))"), v, *rec_,
        [v] { v->XPButton4->click(); });
    ASSERT_TRUE(visto.espero) << "the processing never waited on the lock";
    EXPECT_TRUE(visto.cursorEspera);
    EXPECT_TRUE(visto.pintadaTrasPregunta);
    EXPECT_EQ(visto.avisos, QStringList{QStringLiteral("Espere por Favor, Procesando Impuestos...")});
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea procesar impuestos?"),
                                            QStringLiteral("Impuestos procesados con exito!")}));
    EXPECT_EQ(visto.esperaEnMensajes, (QList<bool>{false, false}));
    EXPECT_TRUE(visto.cursorDevuelto);
    EXPECT_EQ(visto.avisosAlFinal, QStringList());
}
