/*
 * Tests the report viewer window Form15 and how the report writers fill it. Each writer call
 * writes the page 0001.html into a temporary folder and shows it in the viewer, reusing the open
 * viewer if there is one. Command1 prints the page to a PDF file, which pdftotext and pdfinfo then
 * read back; Command2 or Esc closes the viewer and deletes the page. The Form15Ticket fixture adds
 * a test database with sold tickets and looks one up from the viewer's Text1 box. Its tests read
 * the ticket window that opens from a zero timer queued before Return is pressed.
 */
#include "core/acceso.h"
#include "reports/form15.h"
#include "reports/form39.h"
#include "platform/ui/navegador/navegador.h"
#include "reports/registro.h"
#include "reports/reportespuntoventa.h"
#include "core/sesion.h"
#include "datosticket.h"
#include "messagerecorder.h"
#include "platform/db/dberror.h"
#include "platform/ui/windowregistry.h"
#include "registros.h"
#include "reports/htmlmovimientos.h"
#include "reportwindows/form23.h"
#include "reportwindows/registro.h"
#include "sessiontest.h"
#include "testdb.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using platform::db::DataType;
using platform::db::RecordSet;
using platform::ui::windowRegistry;
using testsupport::dinero;

namespace {

// Builds `filas` movement rows. The seller code is padded to five digits, so row 1 is "00001" and
// the movement is "Movimiento 001". The first seller is named "Peña & <Hijos>", so the accented
// letter and the HTML-special characters must show as typed. Every row is dated 5 March 2024 and
// carries 1500.5, which the page shows as "1.500,50".
RecordSet movimientos(int filas)
{
    QList<QVariantList> datos;
    // Counting from 1 makes each movement name match the number that the per-row count in the
    // printing test looks for.
    for (int i = 1; i <= filas; ++i)
        datos.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                      i == 1 ? QStringLiteral("Peña & <Hijos>") : QStringLiteral("Vendedor %1").arg(i),
                      QDate(2024, 3, 5), QStringLiteral("Movimiento %1").arg(i, 3, 10, QLatin1Char('0')),
                      dinero("1500.5")});
    // Only fecha and monto get explicit types (Date and Numeric), so the writer formats them as a
    // date and as money; the other columns take the default type.
    return testsupport::registros({{QStringLiteral("vendedor")},
                                   {QStringLiteral("nombre_vend")},
                                   {QStringLiteral("fecha"), DataType::Date},
                                   {QStringLiteral("movimiento")},
                                   {QStringLiteral("monto"), DataType::Numeric}},
                                  datos);
}

// One active point-of-sale ticket with no prize (a null QVariant), enough for reportepuntoventa to
// open the viewer with its ticket frame.
RecordSet puntoventa()
{
    return testsupport::registros(
        {{QStringLiteral("nroticket")},
         {QStringLiteral("monto"), DataType::Numeric},
         {QStringLiteral("hora")},
         {QStringLiteral("usuario")},
         {QStringLiteral("estado")},
         {QStringLiteral("premiado")},
         {QStringLiteral("premio"), DataType::Numeric},
         {QStringLiteral("pagado")}},
        {{QStringLiteral("0000000001"), dinero("10"), QStringLiteral("10:00:00"), QStringLiteral("U01"),
          QStringLiteral("ACT"), QStringLiteral("N"), QVariant(), QStringLiteral("N")}});
}

// The text of a PDF, through pdftotext.
QString textoPdf(const QString& pdf, const QStringList& opciones = {})
{
    QProcess p;
    // The "-" output file sends the text to standard output, which is read once the process ends.
    // If pdftotext cannot run, the text comes back empty and the contains checks fail.
    p.start(QStringLiteral("pdftotext"), opciones + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginasPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(-1);
    // Looks for pdfinfo's "Pages:" line; mid(6) skips those six characters, so "Pages:     3"
    // gives 3.
    for (const QString& linea : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (linea.startsWith(QLatin1String("Pages:")))
            return linea.mid(6).trimmed().toInt();
    }
    // No "Pages:" line gives 0, which fails the "at least two pages" check rather than passing
    // silently.
    return 0;
}

class Form15Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        // DUROZ_HOME points at the temporary folder before any window is registered, so the page
        // the writers produce lands where pagina() looks for it.
        qputenv("DUROZ_HOME", carpeta_.path().toUtf8());
        windowRegistry().clear();
        reports::registerWindows(windowRegistry());
        reportwindows::registerWindows(windowRegistry());
        // From here on, Command1 prints into pdf() instead of to a printer; TearDown hands back an
        // empty path.
        reports::Form15::imprimeEnArchivo(pdf());
        core::sesion().nombrebanca = QStringLiteral("Banca");
    }

    void TearDown() override
    {
        windowRegistry().clear();
        reports::Form15::imprimeEnArchivo(QString());
        // A fresh Sesion, so nombrebanca and the other fields set by one test do not leak into the
        // next.
        core::sesion() = core::Sesion();
        qunsetenv("DUROZ_HOME");
    }

    QString pagina() const { return carpeta_.filePath(QStringLiteral("0001.html")); }
    QString pdf() const { return carpeta_.filePath(QStringLiteral("impreso.pdf")); }

    // Returns null when no viewer is registered, or when the registered window is not a Form15.
    static reports::Form15* visor()
    {
        return dynamic_cast<reports::Form15*>(windowRegistry().find(QStringLiteral("Form15")));
    }

    static void despacha()
    {
        // A window closed with deleteLater is only destroyed once the DeferredDelete events are
        // sent. Only then does a QPointer to it become null and a later visor() return null.
        platform::ui::doEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir carpeta_;
    // Records every message box shown; tests expect it empty when nothing should have been
    // reported.
    testsupport::MessageRecorder cajas_;
};

} // namespace

TEST_F(Form15Test, ShowsThePagePrintsItAndDeletesItOnClosing)
{
    // 150 rows make a page long enough that printing must span at least two pages.
    RecordSet rs = movimientos(150);
    reports::htmlmovimientos(rs, QStringLiteral("Fecha Desde : 05/03/2024"), QString(), QStringLiteral("1"));
    QPointer<reports::Form15> v = visor();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->VERTICKET1->isHidden());
    EXPECT_TRUE(QFile::exists(pagina()));
    // At least 10 pixels per row, so the whole page is laid out and not only the first screen.
    EXPECT_GT(v->WebBrowser1->altoPagina(), 150 * 10);
    EXPECT_TRUE(v->WebBrowser1->textoPlano().contains(
        QStringLiteral("00001-Peña & <Hijos>\tMovimiento 001\t05/03/2024\t1.500,50")));

    v->Command1->click();
    ASSERT_TRUE(QFile::exists(pdf()));
    EXPECT_GE(paginasPdf(pdf()), 2);
    const QString impreso = textoPdf(pdf());
    EXPECT_TRUE(impreso.contains(QStringLiteral("Quorvelin 2007 < MOVIMIENTOS ADMINISTRATIVOS >Banca")));
    EXPECT_TRUE(impreso.contains(QStringLiteral("00001-Peña & <Hijos>")));
    // Every row once: none lost or cut in two between pages.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(impreso.count(QStringLiteral("Movimiento %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_TRUE(cajas_.boxes().isEmpty());

    v->Command2->click();
    despacha();
    // The QPointer is null only after despacha has let the deferred delete run.
    EXPECT_FALSE(v);
    EXPECT_FALSE(QFile::exists(pagina()));
}

TEST_F(Form15Test, ALaterReportReplacesThePageAndTheTicketFrameStaysOnUntilClosing)
{
    RecordSet rs = movimientos(2);
    reports::htmlmovimientos(rs, QStringLiteral("Primero"), QString(), QStringLiteral("0"));
    reports::Form15* primero = visor();
    ASSERT_TRUE(primero);

    RecordSet ventas = puntoventa();
    // A second report reuses the same viewer, replaces its whole page and turns on the ticket
    // frame.
    reports::reportepuntoventa(ventas, QStringLiteral("Segundo"), QString(), QStringLiteral("0"));
    EXPECT_EQ(visor(), primero);
    EXPECT_TRUE(primero->WebBrowser1->textoPlano().contains(QStringLiteral("REPORTE DE PUNTO DE VENTA")));
    EXPECT_FALSE(primero->WebBrowser1->textoPlano().contains(QStringLiteral("MOVIMIENTOS")));
    EXPECT_TRUE(primero->VERTICKET1->isVisibleTo(primero));
    // The page file is still there and readable after being replaced.
    EXPECT_TRUE(QFile(pagina()).open(QIODevice::ReadOnly));

    rs = movimientos(2);
    reports::htmlmovimientos(rs, QStringLiteral("Tercero"), QString(), QStringLiteral("0"));
    // Once turned on, the ticket frame stays visible even when a movements report follows.
    EXPECT_TRUE(primero->VERTICKET1->isVisibleTo(primero));

    // Esc closes the viewer; the next one starts with the frame hidden.
    QTest::keyClick(primero->windowHandle(), Qt::Key_Escape);
    despacha();
    // After Esc and despacha, no viewer is registered and the page file is gone.
    EXPECT_EQ(visor(), nullptr);
    EXPECT_FALSE(QFile::exists(pagina()));
    rs = movimientos(2);
    reports::htmlmovimientos(rs, QStringLiteral("Cuarto"), QString(), QStringLiteral("0"));
    ASSERT_TRUE(visor());
    // A new viewer starts with the ticket frame hidden, whatever the earlier one showed.
    EXPECT_TRUE(visor()->VERTICKET1->isHidden());

    RecordSet caducados = testsupport::registros(
        {{QStringLiteral("t")},
         {QStringLiteral("u")},
         {QStringLiteral("f")},
         {QStringLiteral("h")},
         {QStringLiteral("m"), DataType::Numeric},
         {QStringLiteral("p"), DataType::Numeric}},
        {{QStringLiteral("1"), QStringLiteral("U"), QStringLiteral("05/03/2024"), QStringLiteral("10:00:00"),
          dinero("1"), dinero("2")}});
    // The expired-tickets report turns the frame on too.
    reports::reportecaducados(caducados, QStringLiteral("Quinto"), QString(), QStringLiteral("1"));
    EXPECT_TRUE(visor()->VERTICKET1->isVisibleTo(visor()));
}

// A writer that fails (here on an amount that is no number) leaves the page
// shown before as it was, and no half page nor temporary file behind.
TEST_F(Form15Test, AWriterThatFailsLeavesThePreviousPage)
{
    RecordSet rs = movimientos(3);
    reports::htmlmovimientos(rs, QStringLiteral("Primero"), QString(), QStringLiteral("0"));
    QFile archivo(pagina());
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray antes = archivo.readAll();
    archivo.close();

    // No column is typed, so "doce" reaches the writer as text where an amount is expected, and
    // the writer throws DbError partway through.
    RecordSet malo = testsupport::registros(
        {{QStringLiteral("vendedor")},
         {QStringLiteral("nombre_vend")},
         {QStringLiteral("fecha")},
         {QStringLiteral("movimiento")},
         {QStringLiteral("monto")}},
        {{QStringLiteral("00001"), QStringLiteral("Ana"), QStringLiteral("05/03/2024"),
          QStringLiteral("Abono"), QStringLiteral("doce")}});
    EXPECT_THROW(reports::htmlmovimientos(malo, QStringLiteral("Segundo"), QString(), QStringLiteral("0")),
                 platform::db::DbError);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), antes);
    // Only the earlier page remains in the folder: no partial or temporary file is left next to
    // it.
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::Files), QStringList({QStringLiteral("0001.html")}));
    // The busy cursor is restored even though the writer threw.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

class Form15Ticket : public Form15Test {
protected:
    void SetUp() override
    {
        // The cluster check runs before the base SetUp, so a run without the cluster stops before
        // any window is registered.
        REQUIRE_TEST_CLUSTER();
        Form15Test::SetUp();
        db_ = std::make_unique<testsupport::TestDatabase>();
        // The server clock fixes the date 05/03/2024 and the 08:00:00 time that the look-up and
        // the totals page show.
        db_->setServerClock(QStringLiteral("2024-03-05 08:00:00"));
        db_->exec(QString::fromUtf8(testsupport::CatalogoTickets));
        // The same ticket number is sold at seller 00001 (play 123) and at seller 00002 (play 777,
        // user U02). Which one the look-up shows depends on the seller chosen in Form23.
        testsupport::vendeTicket(*db_, QStringLiteral("00001"), QStringLiteral("0000000123"),
                                 QStringLiteral("ACT"), {{"001", "1", "123", "5"}});
        testsupport::vendeTicket(*db_, QStringLiteral("00002"), QStringLiteral("0000000123"),
                                 QStringLiteral("ACT"), {{"001", "1", "777", "5"}}, QStringLiteral("U02"));
        testsupport::conectaSesion(*db_);
        core::Sesion& s = core::sesion();
        s.nombrebanca = QStringLiteral("Banca");
        core::cargalistascompartidas(s.conexion);
        RecordSet ventas = puntoventa();
        // Opens the viewer with a point-of-sale page; consulta relies on visor() being non-null.
        reports::reportepuntoventa(ventas, QStringLiteral("Ventas"), QString(), QStringLiteral("0"));
    }

    // Types the number and presses Enter; the lines of the ticket window
    // that opens (closed again with its "Regresar").
    QStringList consulta(const QString& numero)
    {
        reports::Form15* v = visor();
        v->Text1->setText(numero);
        v->Text1->setFocus();
        QStringList lineas;
        // Queued before Return is pressed, the zero timer fires as soon as events are processed
        // again, inside the ticket window's run or in despacha. It copies the ticket lines and
        // clicks Regresar. With no ticket window open it does nothing, and the list stays empty.
        QTimer::singleShot(0, [&lineas] {
            auto* ticket = dynamic_cast<reports::Form39*>(windowRegistry().find(QStringLiteral("Form39")));
            if (!ticket)
                return;
            EXPECT_TRUE(ticket->isModal());
            lineas = ticket->lineas();
            ticket->Command2->click();
        });
        QTest::keyClick(v->windowHandle(), Qt::Key_Return);
        despacha();
        return lineas;
    }

    std::unique_ptr<testsupport::TestDatabase> db_;
};

} // namespace

// Form23 was never opened: the look-up loads it hidden and takes the server
// date and the first seller of its list.
TEST_F(Form15Ticket, TheLookUpUsesTheDateAndSellerOfThePointOfSaleWindow)
{
    // The blanks are trimmed and the number is zero-padded to ten digits: " 123 " becomes
    // "0000000123".
    const QStringList lineas = consulta(QStringLiteral(" 123 "));
    EXPECT_EQ(visor()->Text1->text(), QStringLiteral("0000000123"));
    ASSERT_GE(lineas.size(), 8);
    EXPECT_EQ(lineas.mid(0, 5),
              QStringList({QStringLiteral("<< Quorvelin 2007 >>"), QStringLiteral("00001 - CENTRO UNO"),
                           QStringLiteral("Ticket: 0000000123"), QStringLiteral("U01"),
                           QStringLiteral("05/03/2024   10:15:30")}));
    // Index 7 is the first play: number 123 at 5,00.
    EXPECT_EQ(lineas[7], QStringLiteral("123 x 5,00 - "));
    // Form23 is looked up only after the query, which loaded it without showing it.
    auto* puntoventa = dynamic_cast<reportwindows::Form23*>(windowRegistry().find(QStringLiteral("Form23")));
    ASSERT_TRUE(puntoventa);
    EXPECT_FALSE(puntoventa->isVisible());
    // Form23's closing date is the server date set in SetUp.
    EXPECT_EQ(puntoventa->Hastas->date(), QDate(2024, 3, 5));
    // The two sellers, then the window's own all-sellers entry.
    EXPECT_EQ(puntoventa->Combo1->count(), 3);
    EXPECT_EQ(puntoventa->Combo1->itemText(2), reportwindows::Form23::TodosLosVendedores);

    // The seller chosen in Form23 decides which ticket is shown.
    puntoventa->Combo1->setCurrentIndex(1);
    // Index 1 is the second seller, 00002, whose ticket with the same number holds the play 777.
    EXPECT_EQ(consulta(QStringLiteral("123")).value(7), QStringLiteral("777 x 5,00 - "));
    EXPECT_TRUE(cajas_.boxes().isEmpty());
}

TEST_F(Form15Ticket, ATicketThatDoesNotExistIsReported)
{
    // A number that was never sold, and one of 21 digits, longer than the ten-digit ticket
    // numbers; both must be reported the same way.
    for (const QString& numero : {QStringLiteral("999"), QString(21, QLatin1Char('1'))}) {
        cajas_.clear();
        EXPECT_TRUE(consulta(numero).isEmpty());
        ASSERT_EQ(cajas_.boxes().size(), 1) << numero.toStdString();
        EXPECT_EQ(cajas_.boxes()[0].prompt,
                  QStringLiteral("El Ticket que Ingreso No Existe verifique por favor..."));
        // Style 16 is the error-icon box, also used for the empty-result message.
        EXPECT_EQ(cajas_.boxes()[0].style, 16);
        EXPECT_EQ(cajas_.boxes()[0].title,
                  QStringLiteral("Quorvelin 2007 - BACK OFFICE *** ERROR DE PARAMETROS"));
        EXPECT_EQ(core::sesion().caja.contextoayuda, 1000);
        ASSERT_TRUE(visor());
        EXPECT_TRUE(visor()->isVisible());
    }
    // The number that was not found stays in Text1 exactly as typed, without trimming or padding.
    EXPECT_EQ(visor()->Text1->text(), QString(21, QLatin1Char('1')));
}

TEST_F(Form15Ticket, TheTotalsPageCarriesTheServerDateAndLeavesTheTicketFrameAlone)
{
    RecordSet totales = testsupport::registros(
        {{QStringLiteral("punto")}, {QStringLiteral("total"), DataType::Numeric}},
        {{QStringLiteral("00001"), dinero("10")}});
    reports::reportetotalespuntoventa(totales, QStringLiteral("Totales"), QString(), QStringLiteral("0"));
    EXPECT_TRUE(visor()->WebBrowser1->textoPlano().contains(
        QStringLiteral("FECHA DE IMPRESION: 05/03/2024 - 08:00:00")));
    EXPECT_EQ(core::sesion().fechaactual, QStringLiteral("05/03/2024"));
    // The ticket frame turned on by SetUp's point-of-sale page stays on after the totals page.
    EXPECT_TRUE(visor()->VERTICKET1->isVisibleTo(visor()));
}
