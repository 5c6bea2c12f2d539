// The payment window on the real server: the main road (verify, confirm,
// pay), its answers for the other codes, and what it checks before calling.

#include "datossorteos.h"

#include "draws/pagaticket.h"
#include "draws/registro.h"

#include "capturas.h"
#include "cortealesperar.h"
#include "pegado.h"

#include "platform/db/calltext.h"
#include "platform/messages.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbtext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace datossorteos;
using platform::ui::windowRegistry;

namespace {

class PagaticketTest : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        if (HasFatalFailure())
            return;
        resultados();
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000001"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("AB12"));
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000002"),
               {{QStringLiteral("001"), QStringLiteral("999")}}, QStringLiteral("EF56"));
        ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000003"),
               {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("GH78"), true);
        ASSERT_EQ(procesa(conexion(), Fecha), QStringLiteral("0"));
        db_->setServerClock(QStringLiteral("2026-03-06 10:00:00"));
        core::Sesion& s = core::sesion();
        s.usuarioactual = QStringLiteral("ADMIN");
        s.rsvendedores = s.conexion.execute(
            platform::db::callText(QStringLiteral("dspven2"), {QStringLiteral("5")}));
        draws::registerWindows(windowRegistry());
        ventana_ = qobject_cast<draws::pagaticket*>(windowRegistry().show(QStringLiteral("pagaticket")));
        platform::ui::doEvents();
    }

    void TearDown() override
    {
        windowRegistry().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConBase::TearDown();
    }

    void nombra(const QString& numero, const QString& serial)
    {
        ventana_->VEND->setCurrentIndex(0);
        ventana_->Text2->setText(numero);
        ventana_->Text1->setText(serial);
    }

    // Verifies the demo's first ticket without paying it: its figures show.
    void muestraPrimerTicket()
    {
        nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
        rec_->answerNext(platform::msg::AnswerNo);
        ventana_->Eliminar->click();
        ASSERT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("6000"));
    }

    // No ticket's figures on screen.
    void esperaSinFiguras() const
    {
        EXPECT_EQ(ventana_->Fecha_venta->text(), QString());
        EXPECT_EQ(ventana_->Hora_venta->text(), QString());
        EXPECT_EQ(ventana_->Estado_ticket->text(), QString());
        EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("0"));
    }

    static QString mensaje(const QString& serial, const QString& sufijo)
    {
        return QStringLiteral("El Ticket con el serial ") + serial + sufijo;
    }

    // Verifies the ticket with the button, answering Yes to the payment.
    void verificaYConfirma(const QString& numero, const QString& serial)
    {
        nombra(numero, serial);
        rec_->answerNext(platform::msg::AnswerYes);
        ventana_->Eliminar->click();
    }

    // The messages of a payment confirmed and registered.
    static QStringList pagado(const QString& serial)
    {
        return {QStringLiteral("Desea cancelar el ticket?"),
                mensaje(serial, QStringLiteral(" se ha registrado como cancelado con exito!"))};
    }

    draws::pagaticket* ventana_ = nullptr;
};

} // namespace

TEST_F(PagaticketTest, VerifiesConfirmsAndPaysAWinningTicketByTheKeys)
{
    ASSERT_TRUE(ventana_);
    EXPECT_EQ(ventana_->VEND->count(), 5);
    EXPECT_TRUE(ventana_->VEND->itemText(0).startsWith(QStringLiteral("00000 - AGENCIA 00000")));
    EXPECT_FALSE(testsupport::saveScreenshot(ventana_, QStringLiteral("pagaticket")).isEmpty());

    ventana_->VEND->setCurrentIndex(0);
    ventana_->Text2->setFocus();
    QTest::keyClicks(ventana_->Text2, QStringLiteral("0000000001"));
    QTest::keyClick(ventana_->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(ventana_->focusWidget(), ventana_->Text1);
    QTest::keyClicks(ventana_->Text1, QStringLiteral("AB12"));
    rec_->answerNext(platform::msg::AnswerYes);
    QTest::keyClick(ventana_->windowHandle(), Qt::Key_Return);

    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea cancelar el ticket?"),
                           mensaje(QStringLiteral("AB12"),
                                   QStringLiteral(" se ha registrado como cancelado con exito!"))}));
    EXPECT_EQ(ventana_->Fecha_venta->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(ventana_->Hora_venta->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(ventana_->Estado_ticket->text(), QStringLiteral("Activo"));
    EXPECT_EQ(platform::vb::val(ventana_->TOTal_TICKET1->text()), 6000.0);
    EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    EXPECT_TRUE(ventana_->Text2->text().isEmpty());
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT pagado || operadorpago FROM tickets WHERE nroticket = '0000000001'")),
              QStringLiteral("SADMIN"));

    // Shown as paid afterwards, and never paid twice.
    rec_->clear();
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{mensaje(QStringLiteral("AB12"),
                                                    QStringLiteral(" ya fue registrado como pagado!"))}));
}

// The server ends the session while the payment is written (as an
// administrator's termination or a fast restart does): nothing of it stays,
// the window reconnects and runs the request again from its start, the
// operator confirms again, and the ticket is paid once. Asked once more, the
// server's own check refuses a second payment.
TEST_F(PagaticketTest, APaymentCutByTheEndOfItsSessionIsAskedAgainAndPaidOnce)
{
    ASSERT_TRUE(ventana_);
    db_->exec(QStringLiteral(
        "CREATE SEQUENCE public.corte_pago;"
        "CREATE FUNCTION public.corta_pago() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
        "  IF nextval('public.corte_pago') = 1 THEN"
        "    PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60);"
        "  END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER corta BEFORE UPDATE ON public.tickets FOR EACH ROW"
        " WHEN (NEW.pagado = 'S') EXECUTE FUNCTION public.corta_pago()"));
    verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    const QStringList mensajes = QStringList{QStringLiteral("Desea cancelar el ticket?"),
                                             testsupport::Reintento} +
                                 pagado(QStringLiteral("AB12"));
    EXPECT_EQ(rec_->prompts(), mensajes);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT last_value FROM public.corte_pago")), QStringLiteral("2"));
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT pagado || operadorpago FROM tickets WHERE nroticket = '0000000001'")),
              QStringLiteral("SADMIN"));

    rec_->clear();
    verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    EXPECT_EQ(rec_->prompts(), (QStringList{mensaje(QStringLiteral("AB12"),
                                                    QStringLiteral(" ya fue registrado como pagado!"))}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT last_value FROM public.corte_pago")), QStringLiteral("2"));
}

TEST_F(PagaticketTest, EachAnswerShowsItsMessageAndPaysNothing)
{
    struct Caso {
        const char* numero;
        const char* serial;
        const char* sufijo;
    };
    const Caso casos[] = {
        {"0000000002", "EF56", " no esta premiado!"},
        {"0000000003", "GH78", " ha sido anulado!"},
        {"0000000001", "ZZ99", " no existe!"},
    };
    for (const Caso& c : casos) {
        rec_->clear();
        nombra(QLatin1String(c.numero), QLatin1String(c.serial));
        ventana_->Eliminar->click();
        EXPECT_EQ(rec_->prompts(), (QStringList{mensaje(QLatin1String(c.serial), QLatin1String(c.sufijo))}));
        EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    }
    db_->setServerClock(QStringLiteral("2026-03-11 00:00:00"));
    rec_->clear();
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{mensaje(QStringLiteral("AB12"), QStringLiteral(" esta caducado!"))}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));
}

TEST_F(PagaticketTest, AnsweringNoPaysNothingAndKeepsTheBoxes)
{
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    rec_->answerNext(platform::msg::AnswerNo);
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea cancelar el ticket?")}));
    EXPECT_EQ(ventana_->Text1->text(), QStringLiteral("AB12"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));
}

TEST_F(PagaticketTest, TheButtonNamesWhatIsMissing)
{
    ventana_->Eliminar->click();
    ventana_->VEND->setCurrentIndex(0);
    ventana_->Eliminar->click();
    ventana_->Text1->setText(QStringLiteral("AB12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Debe seleccionar el vendedor del ticket"),
                           QStringLiteral("Debe escribir el serial que aparece en el ticket"),
                           QStringLiteral("Debe escribir el Nro. del ticket")}));
}

// Another operator pays the ticket while this one is asked to confirm: the
// payment answers 6, the window says the ticket was already cancelled and
// empties the boxes, the labels keep the ticket shown, and the first
// payment stands.
TEST_F(PagaticketTest, APaymentAnsweredSixSaysTheTicketWasAlreadyCancelled)
{
    ASSERT_TRUE(ventana_);
    rec_->onShow([this](const testsupport::RecordedBox& caja) {
        if (caja.prompt != QStringLiteral("Desea cancelar el ticket?"))
            return;
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT return_value FROM proc.PAGATICKETnew('AB12', '00000',"
                                             " 'CAJA1', '1', '0000000001')")),
                  QStringLiteral("0"));
    });
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    rec_->answerNext(platform::msg::AnswerYes);
    ventana_->Eliminar->click();
    rec_->onShow({});

    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea cancelar el ticket?"),
                           mensaje(QStringLiteral("AB12"), QStringLiteral(" ya ha sido cancelado!"))}));
    ASSERT_EQ(rec_->boxes().size(), 2);
    EXPECT_EQ(rec_->boxes()[1].title, QStringLiteral("Atención!"));
    EXPECT_EQ(rec_->boxes()[1].style, platform::msg::Information);
    EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    EXPECT_TRUE(ventana_->Text2->text().isEmpty());
    EXPECT_EQ(ventana_->focusWidget(), ventana_->Text2);
    EXPECT_EQ(ventana_->Fecha_venta->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(platform::vb::val(ventana_->TOTal_TICKET1->text()), 6000.0);
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT pagado || operadorpago FROM tickets WHERE nroticket = '0000000001'")),
              QStringLiteral("SCAJA1"));
}

// A ticket playing 001 and 020, of which only 001 is processed: the
// verification says the ticket waits for its draws and pays nothing; once
// 020 is recorded and processed the ticket is paid both prizes.
TEST_F(PagaticketTest, ATicketWithDrawsNotProcessedYetIsNotPaid)
{
    ASSERT_TRUE(ventana_);
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000004"),
           {{QStringLiteral("001"), QStringLiteral("123")}, {QStringLiteral("020"), QStringLiteral("555")}},
           QStringLiteral("KL12"));
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    nombra(QStringLiteral("0000000004"), QStringLiteral("KL12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{mensaje(QStringLiteral("KL12"),
                                   QStringLiteral(" tiene jugadas en sorteos aún no procesados!"))}));
    ASSERT_EQ(rec_->boxes().size(), 1);
    EXPECT_EQ(rec_->boxes()[0].title, QStringLiteral("Atención!"));
    EXPECT_EQ(rec_->boxes()[0].style, platform::msg::Information);
    EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    EXPECT_TRUE(ventana_->Text2->text().isEmpty());

    grabapremios(conexion(), Resultado{QStringLiteral("020"),
                                       {QStringLiteral("555"), QStringLiteral("600"), QStringLiteral("700")},
                                       {QStringLiteral("55"), QStringLiteral("55"), QStringLiteral("00")},
                                       QStringLiteral("5")});
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("020")), QStringLiteral("0"));
    rec_->clear();
    verificaYConfirma(QStringLiteral("0000000004"), QStringLiteral("KL12"));
    EXPECT_EQ(rec_->prompts(), pagado(QStringLiteral("KL12")));
    EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("12000"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado FROM tickets WHERE nroticket = '0000000004'")),
              QStringLiteral("S"));
}

// The result of 001 is corrected while the operator is asked to confirm:
// the payment answers that the ticket waits for its draws, the window says
// so and empties the boxes, and nothing is paid; processed again, the
// ticket has no prize.
TEST_F(PagaticketTest, APaymentAfterACorrectionWaitsForTheDrawToBeProcessedAgain)
{
    ASSERT_TRUE(ventana_);
    rec_->onShow([this](const testsupport::RecordedBox& caja) {
        if (caja.prompt != QStringLiteral("Desea cancelar el ticket?"))
            return;
        grabapremios(conexion(),
                     Resultado{QStringLiteral("001"),
                               {QStringLiteral("321"), QStringLiteral("456"), QStringLiteral("789")},
                               {QStringLiteral("21"), QStringLiteral("32"), QStringLiteral("89")},
                               QStringLiteral("1")});
    });
    verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    rec_->onShow({});
    const QString espera = mensaje(QStringLiteral("AB12"),
                                   QStringLiteral(" tiene jugadas en sorteos aún no procesados!"));
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Desea cancelar el ticket?"), espera}));
    EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    EXPECT_TRUE(ventana_->Text2->text().isEmpty());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));

    rec_->clear();
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(), QStringList{espera}) << "verified before the processing";

    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    rec_->clear();
    nombra(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{mensaje(QStringLiteral("AB12"), QStringLiteral(" no esta premiado!"))});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));
}

// A prize below 1 (10 x 0.10 x 5 on the third terminal, Punta y Cola)
// shows with the decimal comma and is paid.
TEST_F(PagaticketTest, APrizeBelowOneIsPaid)
{
    ASSERT_TRUE(ventana_);
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000004"),
           {{QStringLiteral("001"), QStringLiteral("89"), QStringLiteral("0.1")}}, QStringLiteral("PQ56"));
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
    verificaYConfirma(QStringLiteral("0000000004"), QStringLiteral("PQ56"));
    EXPECT_EQ(rec_->prompts(), pagado(QStringLiteral("PQ56")));
    EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("0,5"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado || montopremio FROM tickets"
                                         " WHERE nroticket = '0000000004'")),
              QStringLiteral("S0.500"));
}

// While the operator is asked to confirm, 001's first and second triples
// are swapped and processed again: the ticket of 123 shown at 6000 now wins
// 600, and, verified again and shown at 600, 6000 once they are swapped
// back. Each time the payment is refused with its own message, nothing is
// paid, the boxes are emptied and the labels show the ticket as it now
// stands; verified again and confirmed with nothing changed, it is paid the
// prize shown.
TEST_F(PagaticketTest, APrizeChangedWhileConfirmingIsNotPaidAndTheTicketIsShownAsItNowStands)
{
    ASSERT_TRUE(ventana_);
    struct Caso {
        const char* triples[3];
        const char* mostrado;
        const char* ahora;
    };
    const Caso casos[] = {
        {{"456", "123", "789"}, "6000", "600"},
        {{"123", "456", "789"}, "600", "6000"},
    };
    for (const Caso& c : casos) {
        rec_->clear();
        QString mostrado;
        rec_->onShow([&](const testsupport::RecordedBox& caja) {
            if (caja.prompt != QStringLiteral("Desea cancelar el ticket?"))
                return;
            mostrado = ventana_->TOTal_TICKET1->text();
            grabapremios(conexion(),
                         Resultado{QStringLiteral("001"),
                                   {QLatin1String(c.triples[0]), QLatin1String(c.triples[1]),
                                    QLatin1String(c.triples[2])},
                                   {QStringLiteral("23"), QStringLiteral("12"), QStringLiteral("89")},
                                   QStringLiteral("3")});
            ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));
        });
        verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
        rec_->onShow({});

        EXPECT_EQ(mostrado, QLatin1String(c.mostrado));
        EXPECT_EQ(rec_->prompts(),
                  (QStringList{QStringLiteral("Desea cancelar el ticket?"),
                               mensaje(QStringLiteral("AB12"), QStringLiteral(" cambió de premio desde su"
                                                                              " verificación y no ha sido"
                                                                              " cancelado!"))}));
        ASSERT_EQ(rec_->boxes().size(), 2);
        EXPECT_EQ(rec_->boxes()[1].title, QStringLiteral("Atención!"));
        EXPECT_EQ(rec_->boxes()[1].style, platform::msg::Information);
        EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QLatin1String(c.ahora));
        EXPECT_EQ(ventana_->Fecha_venta->text(), QStringLiteral("05/03/2026"));
        EXPECT_EQ(ventana_->Estado_ticket->text(), QStringLiteral("Activo"));
        EXPECT_TRUE(ventana_->Text1->text().isEmpty());
        EXPECT_TRUE(ventana_->Text2->text().isEmpty());
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
                  QStringLiteral("0"));
    }

    rec_->clear();
    verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    EXPECT_EQ(rec_->prompts(), pagado(QStringLiteral("AB12")));
    EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("6000"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT pagado || montopremio FROM tickets"
                                         " WHERE nroticket = '0000000001'")),
              QStringLiteral("S6000.000"));
}

// A ticket sold at 09:15 is verified and shown; then a verification is
// refused. The labels never keep the ticket shown before: they show the
// refused ticket's own row, or nothing when there is none or its prize is
// not known yet (a draw not processed).
TEST_F(PagaticketTest, ARefusedVerificationNeverShowsThePreviousTicket)
{
    ASSERT_TRUE(ventana_);
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000005"),
           {{QStringLiteral("001"), QStringLiteral("123")}}, QStringLiteral("PR05"));
    ticket(*db_, QStringLiteral("00000"), QStringLiteral("0000000006"),
           {{QStringLiteral("020"), QStringLiteral("555")}}, QStringLiteral("ST78"));
    db_->exec(QStringLiteral("UPDATE tickets SET horaticket = '09:15' WHERE nroticket = '0000000005'"));
    ASSERT_EQ(procesa(conexion(), Fecha, QStringLiteral("001")), QStringLiteral("0"));

    struct Caso {
        const char* numero;
        const char* serial;
        const char* reloj; // the server clock for the refused verification, or nullptr
        const char* sufijo;
        const char* fecha;
        const char* hora;
        const char* estado;
        const char* premio;
    };
    const Caso casos[] = {
        {"0000000002", "EF56", nullptr, " no esta premiado!", "05/03/2026", "10:00:00", "Activo", "0"},
        {"0000000003", "GH78", nullptr, " ha sido anulado!", "05/03/2026", "10:00:00", "Anulado", "0"},
        {"0000000001", "ZZ99", nullptr, " no existe!", "", "", "", "0"},
        {"0000000001", "AB12", "2026-03-11 00:00:00", " esta caducado!", "05/03/2026", "10:00:00", "Activo",
         "6000"},
        {"0000000006", "ST78", nullptr, " tiene jugadas en sorteos aún no procesados!", "", "", "", "0"},
    };
    for (const Caso& c : casos) {
        nombra(QStringLiteral("0000000005"), QStringLiteral("PR05"));
        rec_->answerNext(platform::msg::AnswerNo);
        ventana_->Eliminar->click();
        ASSERT_EQ(ventana_->Hora_venta->text(), QStringLiteral("09:15:00"));
        ASSERT_EQ(ventana_->TOTal_TICKET1->text(), QStringLiteral("6000"));

        if (c.reloj)
            db_->setServerClock(QLatin1String(c.reloj));
        rec_->clear();
        nombra(QLatin1String(c.numero), QLatin1String(c.serial));
        ventana_->Eliminar->click();
        db_->setServerClock(QStringLiteral("2026-03-06 10:00:00"));
        EXPECT_EQ(rec_->prompts(),
                  (QStringList{mensaje(QLatin1String(c.serial), QString::fromUtf8(c.sufijo))}));
        EXPECT_EQ(ventana_->Fecha_venta->text(), QLatin1String(c.fecha)) << c.sufijo;
        EXPECT_EQ(ventana_->Hora_venta->text(), QLatin1String(c.hora)) << c.sufijo;
        EXPECT_EQ(ventana_->Estado_ticket->text(), QLatin1String(c.estado)) << c.sufijo;
        EXPECT_EQ(ventana_->TOTal_TICKET1->text(), QLatin1String(c.premio)) << c.sufijo;
    }
}

// A serial or a ticket number longer than the payment's parameters: typing
// stops at them and a paste beyond them is refused, naming the box; one the
// window holds anyway is refused naming the box before anything is sent,
// and the figures of the ticket verified before are gone.
TEST_F(PagaticketTest, ASerialOrNumberTooLongIsRefusedNamingItsBoxAndShowsNoPreviousTicket)
{
    ASSERT_TRUE(ventana_);
    const QString serial31(31, QLatin1Char('S'));
    const QString numero101(101, QLatin1Char('9'));
    const QString serialLargo = QStringLiteral("El campo Serial # no puede tener más de 30 caracteres");
    const QString numeroLargo = QStringLiteral("El campo Ticket no puede tener más de 100 caracteres");
    struct Caso {
        QString numero, serial, mensaje;
    };
    const Caso casos[] = {
        {QStringLiteral("0000000001"), serial31, serialLargo},
        {numero101, QStringLiteral("AB12"), numeroLargo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        muestraPrimerTicket();
        if (HasFatalFailure())
            return;

        rec_->clear();
        nombra(c.numero, c.serial);
        ventana_->Eliminar->click();
        EXPECT_EQ(rec_->prompts(), QStringList{c.mensaje});
        esperaSinFiguras();
    }
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));

    // Typed and pasted, the boxes take no more than their parameters.
    rec_->clear();
    ventana_->Text1->clear();
    QTest::keyClicks(ventana_->Text1, serial31);
    EXPECT_EQ(ventana_->Text1->text(), serial31.left(30));
    testsupport::pega(ventana_->Text1, QStringLiteral("X"), testsupport::Pegado::Menu);
    EXPECT_EQ(ventana_->Text1->text(), serial31.left(30));
    ventana_->Text2->clear();
    testsupport::pega(ventana_->Text2, numero101, testsupport::Pegado::Menu);
    EXPECT_EQ(ventana_->Text2->text(), QString());
    EXPECT_EQ(rec_->prompts(), (QStringList{serialLargo, numeroLargo}));
}

// A request the data layer refuses (a seller code longer than the payment's
// parameter, which no box of the window limits): the previous ticket's
// figures are gone all the same, and nothing is paid.
TEST_F(PagaticketTest, ARequestTheDataLayerRefusesShowsNoPreviousTicket)
{
    ASSERT_TRUE(ventana_);
    ASSERT_NO_FATAL_FAILURE(muestraPrimerTicket());
    ASSERT_FALSE(ventana_->Fecha_venta->text().isEmpty());

    rec_->clear();
    ventana_->VEND->addItem(QStringLiteral("123456 - VENDEDOR LARGO"));
    ventana_->VEND->setCurrentIndex(ventana_->VEND->count() - 1);
    ventana_->Eliminar->click();
    EXPECT_EQ(rec_->prompts().size(), 1) << rec_->prompts().join(u'\n').toStdString();
    esperaSinFiguras();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM tickets WHERE pagado = 'S'")),
              QStringLiteral("0"));
}

// The payment's answer is lost around its commit (an administrator ends the
// session while the commit waits for a standby, or the connection drops
// once the commit is through): the window learns what became of the
// payment. Committed: the cashier reads the payment's success, as if the
// answer had arrived, never "ya fue registrado como pagado". Not committed:
// the request runs again from its start and the cashier confirms again.
// Either way the ticket is paid once.
TEST_F(PagaticketTest, APaymentWhoseAnswerIsLostAroundItsCommitIsShownAsWhatItCameTo)
{
    ASSERT_TRUE(ventana_);
    using Corte = testsupport::ProxyCorte::Corte;
    db_->exec(QStringLiteral(
        "CREATE TABLE public.pagos_hechos (nroticket varchar);"
        "CREATE FUNCTION public.anota_pago() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
        "  INSERT INTO public.pagos_hechos VALUES (NEW.nroticket); RETURN NEW; END $$;"
        "CREATE TRIGGER anota AFTER UPDATE ON public.tickets FOR EACH ROW"
        " WHEN (NEW.pagado = 'S' AND OLD.pagado IS DISTINCT FROM 'S') EXECUTE FUNCTION public.anota_pago();"
        "CREATE TABLE public.ticket_antes AS SELECT * FROM tickets WHERE nroticket = '0000000001'"));
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    struct Caso {
        Corte corte;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {Corte::TrasCommit, pagado(QStringLiteral("AB12"))},
        {Corte::AntesDelCommit,
         QStringList{QStringLiteral("Desea cancelar el ticket?"), testsupport::Reintento} +
             pagado(QStringLiteral("AB12"))},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.corte == Corte::TrasCommit ? "after the commit" : "before the commit");
        db_->exec(QStringLiteral(
            "DELETE FROM public.pagos_hechos;"
            "UPDATE tickets k SET pagado = a.pagado, fechapago = a.fechapago, operadorpago = a.operadorpago"
            "  FROM public.ticket_antes a WHERE k.nroticket = a.nroticket AND k.codvendedor = "
            "a.codvendedor"));
        rec_->clear();
        // Only the payment carries the prize it pays (the verification sends
        // none); its call returns a cursor, so it commits in the batch that
        // fetches it.
        proxy.arma(caso.corte, QByteArrayLiteral("FETCH"), QByteArrayLiteral("6000"));
        verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
        EXPECT_TRUE(proxy.cortado());
        EXPECT_EQ(rec_->prompts(), caso.mensajes);
        EXPECT_EQ(db_->scalar(QStringLiteral(
                      "SELECT pagado || operadorpago FROM tickets WHERE nroticket = '0000000001'")),
                  QStringLiteral("SADMIN"));
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM public.pagos_hechos")),
                  QStringLiteral("1"));
        EXPECT_EQ(ventana_->Estado_ticket->text(), QStringLiteral("Activo"));
        EXPECT_TRUE(ventana_->Text1->text().isEmpty());
    }
    testsupport::dejaElProxy();
}

// A payment waiting on the ticket's row, which another session holds, when
// only the program's side of its connection is cut (a tunnel or a NAT that
// drops it) and the server's process goes on waiting: the window does not
// pay again beside that process (which would hold the ticket until it ends);
// the process is ended first, the request runs again from its start, the
// cashier confirms again, and the ticket is paid once and told paid.
TEST_F(PagaticketTest, APaymentCutOnTheProgramsSideWhileItWaitsIsPaidOnceAndToldPaid)
{
    ASSERT_TRUE(ventana_);
    testsupport::ProxyCorte proxy;
    testsupport::conectaPorProxy(proxy);
    rec_->clear();
    testsupport::CorteAlEsperar corte(
        *db_, proxy, QStringLiteral("SELECT FROM tickets WHERE nroticket = '0000000001' FOR UPDATE"));
    verificaYConfirma(QStringLiteral("0000000001"), QStringLiteral("AB12"));
    corte.termina();
    EXPECT_EQ(rec_->prompts(),
              (QStringList{QStringLiteral("Desea cancelar el ticket?"), testsupport::Reintento} +
               pagado(QStringLiteral("AB12"))));
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT pagado || operadorpago FROM tickets WHERE nroticket = '0000000001'")),
              QStringLiteral("SADMIN"));
    EXPECT_EQ(ventana_->Estado_ticket->text(), QStringLiteral("Activo"));
    testsupport::dejaElProxy();
}
