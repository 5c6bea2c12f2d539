#include "platform/regional.h"
#include "platform/ui/messagebox.h"
#include "boxlines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QFontMetrics>
#include <QLocale>
#include <algorithm>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace platform;
using platform::ui::createMessageBox;
using namespace boxlines;

namespace {

using SB = QMessageBox::StandardButton;

// The styles the windows ask for, and what each box must offer.
struct StyleCase {
    int style;
    QList<SB> buttons;
    SB defaultButton;
    QMessageBox::Icon icon;
};

const StyleCase Styles[] = {
    {0, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon},
    {16, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Critical},
    {48, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Warning},
    {64, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Information},
    // Delete questions: No is the default, so Enter never deletes.
    {276, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No, QMessageBox::Critical},
    {20, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, QMessageBox::Critical},
    {36, {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, QMessageBox::Question},
    {1, {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Ok, QMessageBox::NoIcon},
    {3 + 32 + 512,
     {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
     QMessageBox::Cancel,
     QMessageBox::Question},
    // A default beyond the buttons falls back to the first.
    {0 + 512, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon},
};

class MessageBoxStyleTest : public ::testing::TestWithParam<StyleCase> {};

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

TEST_P(MessageBoxStyleTest, TheDialogHasTheButtonsDefaultAndIconOfItsStyle)
{
    const StyleCase& c = GetParam();
    const auto box = createMessageBox(QStringLiteral("¿Seguro?"), c.style, QStringLiteral("T"));
    QList<SB> buttons;
    for (QAbstractButton* b : box->buttons())
        buttons << box->standardButton(b);
    std::sort(buttons.begin(), buttons.end());
    QList<SB> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected) << "style " << c.style;
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << "style " << c.style;
    EXPECT_EQ(box->icon(), c.icon) << "style " << c.style;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("T"));
}

TEST_P(MessageBoxStyleTest, TheAnswerOfEachButtonIsTheOneItsStyleNames)
{
    const StyleCase& c = GetParam();
    const msg::BoxStyle style = msg::boxStyle(c.style);
    ASSERT_EQ(style.buttons.size(), c.buttons.size());
    for (int i = 0; i < c.buttons.size(); ++i)
        EXPECT_EQ(ui::answerOf(c.buttons[i]), style.buttons[i]);
    EXPECT_EQ(ui::answerOf(c.defaultButton), style.defaultAnswer);
}

INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxStyleTest, ::testing::ValuesIn(Styles));

TEST(MessageBoxTest, StandardButtonsReadInSpanish)
{
    ASSERT_TRUE(ui::installSpanishTranslation())
        << "Qt's Spanish translation (qt6-translations-l10n) is not installed";
    const auto box = createMessageBox(QStringLiteral("¿Deseas Eliminar la información Seleccionada?"), 276,
                                      QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(withoutMnemonic(box->button(QMessageBox::Yes)->text()), QStringLiteral("Sí"));
    EXPECT_EQ(withoutMnemonic(box->button(QMessageBox::No)->text()), QStringLiteral("No"));
    const auto cancel = createMessageBox(QStringLiteral("x"), 1, {});
    EXPECT_EQ(withoutMnemonic(cancel->button(QMessageBox::Cancel)->text()), QStringLiteral("Cancelar"));
}

// The desktop cuts a title wider than its box: every box is wide enough for
// its title, in the bold face of title bars, with room for the bar's buttons.
TEST(MessageBoxTest, TitlesShowWhole)
{
    QApplication::setApplicationName(QStringLiteral("Quorvelin Duroz"));
    const QString titulos[] = {QString(), QStringLiteral("Quorvelin 2007 - BACK OFFICE"),
                               QStringLiteral("Error al Abrir Conexión...(Korvast)"),
                               QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA")};
    for (const QString& titulo : titulos) {
        const auto box = createMessageBox(QStringLiteral("No Quieres Borrar001"), 0, titulo);
        box->show();
        QCoreApplication::processEvents();
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int needed = metrics.horizontalAdvance(box->windowTitle()) + 3 * metrics.height();
        EXPECT_GE(box->width(), needed) << box->windowTitle().toStdString();
        box->hide();
    }
}

// Qt's own controls speak Spanish, with the program's separators.
TEST(MessageBoxTest, TheLocaleIsSpanishWithTheRegionalSeparators)
{
    ui::installSpanishLocale();
    const QLocale locale;
    EXPECT_EQ(locale.language(), QLocale::Spanish);
    EXPECT_EQ(locale.standaloneMonthName(12).toLower(), QStringLiteral("diciembre"));
    EXPECT_EQ(locale.dayName(1).toLower(), QStringLiteral("lunes"));
    EXPECT_EQ(locale.decimalPoint(), QString(regional::workstation().decimalSeparator));
    EXPECT_EQ(locale.groupSeparator(), QString(regional::workstation().thousandsSeparator));
}

// A box breaks a line only at a blank: never inside a word, whether a path
// ("/tmp/quorvelin-prueba.AbCdEf/…", never after its first "/" nor inside a
// name), an option ("--one-file-system", never at its hyphens) or a date;
// what the box copies is the text itself.
TEST(MessageBoxTest, ALineBreaksOnlyAtABlank)
{
    const QString prompts[] = {
        QStringLiteral("No se pudo comenzar la actualización: la carpeta de los programas "
                       "/tmp/quorvelin-prueba.AbCdEf/carpeta_de_los_programas está bloqueada (cd "
                       "'/srv/quorvelin-sucursal/QT.exe.1a2b3c4d.apartada' && rm) el 13/12/2026."),
        QStringLiteral("El actualizador no la usa; para quitarla, cd '/srv/quorvelin' && rm -rf "
                       "--one-file-system QT.exe.1a2b3c4d.apartada, sin-guiones-partidos y "
                       "auto-actualización-de-prueba."),
    };
    for (const QString& prompt : prompts) {
        SCOPED_TRACE(prompt.toStdString());
        const auto box = createMessageBox(prompt, 16, QStringLiteral("Atención!"));
        const QLabel* label = labelOf(*box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(visible(label->text()), prompt);
        int breaks = 0;
        for (int width = 60; width <= 900; width += 5) {
            const QStringList lines = linesAt(*label, label->text(), width);
            for (int i = 0; i + 1 < lines.size(); ++i) {
                ++breaks;
                EXPECT_TRUE(visible(lines[i]).endsWith(QLatin1Char(' ')))
                    << "width " << width << ": \"" << visible(lines[i]).toStdString() << "\" then \""
                    << visible(lines[i + 1]).toStdString() << "\"";
            }
        }
        EXPECT_GT(breaks, 0);

        // What is copied from the box is the text itself.
        QGuiApplication::clipboard()->setText(label->text());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), prompt);
    }
}

namespace {

// A folder path of 150 characters.
QString carpetaLarga()
{
    QString larga = QStringLiteral("/srv");
    while (larga.size() < 150)
        larga += QStringLiteral("/sucursal-de-quorvelin");
    return larga.left(150);
}

// An order of the kind that removes a folder set aside in `carpeta`.
QString ordenQuita(const QString& carpeta, int i)
{
    return QStringLiteral(
               "P=\"$(realpath -e -- '%1/QT.exe.%2.apartada')\" awk 'BEGIN { p = ENVIRON[\"P\"] } "
               "index($5 \"/\", p \"/\") == 1 { m = 1 } END { exit m }' /proc/self/mountinfo && rm "
               "-rf --one-file-system '%1/QT.exe.%2.apartada'")
        .arg(carpeta)
        .arg(i, 8, 10, QLatin1Char('0'));
}

// The message that gives `ordenes`, each on a line of its own.
QString conOrdenes(const QString& carpeta, const QStringList& ordenes)
{
    QString prompt = QStringLiteral("La actualizacion se ha descargado sin problemas\r\nEn la carpeta de los "
                                    "programas %1 quedan carpetas apartadas; para quitarlas:")
                         .arg(carpeta);
    for (const QString& o : ordenes)
        prompt += QStringLiteral("\r\n    ") + o;
    return prompt;
}

// A message with orders, of the kinds that test its box.
struct ConOrdenes {
    const char* porque;
    QString carpeta;
    int ordenes;

    QStringList lista() const
    {
        QStringList todas;
        for (int i = 0; i < ordenes; ++i)
            todas << ordenQuita(carpeta, i);
        return todas;
    }
};

// With a 150-character folder path, with 30 orders and with one.
QList<ConOrdenes> casosConOrdenes()
{
    return {{"a 150-character folder path", carpetaLarga(), 2},
            {"30 orders", QStringLiteral("/srv/quorvelin"), 30},
            {"one order", QStringLiteral("/srv/quorvelin"), 1}};
}

// `widget`'s rectangle in the coordinates of `box`.
QRect en(const QWidget* widget, const QWidget* box)
{
    return {widget->mapTo(box, QPoint(0, 0)), widget->size()};
}

// The trace of a case on the screen `libre`.
std::string enPantalla(const QRect& libre, const char* porque)
{
    return QStringLiteral("%1×%2, %3")
        .arg(libre.width())
        .arg(libre.height())
        .arg(QLatin1String(porque))
        .toStdString();
}

// Shows `box` as the desktop does (its layout asked for again once it is
// framed and its area's scroll bars are shown) and checks that it lies on
// the screen `libre`.
void muestraEnPantalla(QMessageBox& box, const QRect& libre)
{
    box.show();
    QCoreApplication::processEvents();
    QCoreApplication::postEvent(&box, new QEvent(QEvent::LayoutRequest));
    QCoreApplication::processEvents();
    EXPECT_TRUE(libre.contains(box.frameGeometry()))
        << box.frameGeometry().x() << "," << box.frameGeometry().y() << " " << box.frameGeometry().width()
        << "×" << box.frameGeometry().height();
}

} // namespace

// A message with orders to type (lines that begin with four blanks), on an
// 800×600 screen: with a 150-character folder path, with 30 orders and
// with one.
// The box fits the screen with its buttons; every order stands whole on a
// line of its own in the box's text area, seen or reached by scrolling;
// the style's default button stays; the copy button gives the orders
// alone, byte for byte.
TEST(MessageBoxTest, AMessageWithOrdersFitsTheScreenShowsEveryOrderWholeAndCopiesThemExactly)
{
    for (const ConOrdenes& c : casosConOrdenes()) {
        SCOPED_TRACE(c.porque);
        const QStringList ordenes = c.lista();
        const auto box = createMessageBox(conOrdenes(c.carpeta, ordenes), 64, QStringLiteral("Atención!"));
        box->show();
        QCoreApplication::processEvents();
        const QRect pantalla = box->screen()->availableGeometry();
        ASSERT_EQ(pantalla.size(), QSize(800, 600)) << "the tests' screen";
        EXPECT_TRUE(pantalla.contains(box->frameGeometry()));
        for (const QPushButton* b : box->findChildren<QPushButton*>()) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_TRUE(pantalla.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << b->text().toStdString();
        }
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Ok);

        // Every order whole on a line of its own; the area reaches all of
        // its text by scrolling.
        const auto* area = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isVisible());
        EXPECT_TRUE(pantalla.contains(QRect(area->mapToGlobal(QPoint(0, 0)), area->size())));
        QStringList enteras;
        for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next()) {
            if (b.layout()->lineCount() == 1)
                enteras << b.text();
        }
        for (const QString& o : std::as_const(ordenes))
            EXPECT_TRUE(enteras.contains(o)) << o.toStdString();
        const QSizeF texto = area->document()->size();
        EXPECT_GE(area->horizontalScrollBar()->maximum() + area->viewport()->width(), int(texto.width()));
        EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(), int(texto.height()));
        // The words, the long path too, are all there to read.
        EXPECT_TRUE(visible(area->toPlainText()).contains(c.carpeta + QStringLiteral(" quedan")));

        // The copy gives the orders alone, each followed by a line break.
        auto* copia = box->findChild<QPushButton*>(QStringLiteral("copyOrders"));
        ASSERT_NE(copia, nullptr);
        QGuiApplication::clipboard()->clear();
        copia->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), ordenes.join(u'\n') + QLatin1Char('\n'));
        EXPECT_TRUE(box->isVisible()) << "copying closed the box";
        box->hide();
    }
}

// A message with orders on the screen (one of each size a head office
// has, 800×600, 1024×768, 1280×900, 1280×1024, 1366×768, 1920×1080 and 2560×1440,
// each a ctest entry of its own), with a 150-character folder path, with
// 30 orders and with one: the box lies on the screen, its text area and
// its buttons in the box, and the end of every order can be scrolled into
// view in the area.
TEST(MessageBoxTest, OnTheScreenTheTextAreaLiesInTheBoxAndTheEndOfEveryOrderCanBeSeen)
{
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    for (const ConOrdenes& c : casosConOrdenes()) {
        SCOPED_TRACE(enPantalla(libre, c.porque));
        const QStringList ordenes = c.lista();
        const auto box = createMessageBox(conOrdenes(c.carpeta, ordenes), 64, QStringLiteral("Atención!"));
        muestraEnPantalla(*box, libre);
        for (const QPushButton* b : box->findChildren<QPushButton*>()) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_TRUE(box->rect().contains(en(b, box.get()))) << b->text().toStdString();
        }
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Ok);

        auto* area = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(box->rect().contains(en(area, box.get())))
            << "area " << area->width() << "×" << area->height() << ", box " << box->width() << "×"
            << box->height();
        EXPECT_TRUE(box->rect().contains(en(area->viewport(), box.get())));
        // One order needs no scrolling down where the screen has room; a
        // scroll bar is missing only where the text fits.
        if (c.ordenes == 1) {
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        }
        const QSizeF texto = area->document()->size();
        if (!area->verticalScrollBar()->isVisible()) {
            EXPECT_LE(texto.height(), area->viewport()->height());
        }
        if (!area->horizontalScrollBar()->isVisible()) {
            EXPECT_LE(texto.width(), area->viewport()->width());
        }
        // Each order's end, scrolled to, is in the area's view.
        int vistas = 0;
        for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next()) {
            if (!ordenes.contains(b.text()))
                continue;
            EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
            QTextCursor fin(b);
            fin.movePosition(QTextCursor::EndOfBlock);
            area->setTextCursor(fin);
            area->ensureCursorVisible();
            QCoreApplication::processEvents();
            // The text cursor after the order's last character, in the
            // middle of its rectangle: that character's last column of
            // pixels is just before it.
            const QRect donde = area->cursorRect();
            EXPECT_TRUE(area->viewport()->rect().contains(QPoint(donde.center().x() - 1, donde.center().y())))
                << b.text().toStdString() << ": the end at " << donde.x() << "," << donde.y() << ", the view "
                << area->viewport()->width() << "×" << area->viewport()->height();
            ++vistas;
        }
        EXPECT_EQ(vistas, c.ordenes);
        box->hide();
    }
}

namespace {

// `text` repeated up to `length` characters.
QString hasta(const QString& text, int length)
{
    QString out;
    while (out.size() < length)
        out += text;
    return out.left(length);
}

// Messages holding a word wider than any box may be, quoted whole in the
// words of a box: a message typed without blanks up to its limit, one
// that breaks only where a link does, a long folder path; and a long
// sentence of ordinary words.
struct PalabraLarga {
    const char* porque;
    QString texto;
};

QList<PalabraLarga> casosPalabraLarga()
{
    const QString duda = QStringLiteral(
        "No se puede saber si el mensaje anterior (\"%1\", para todos los vendedores), que quedó en duda el "
        "16/12/2026 06:50, fue enviado: el servidor ya no guarda con qué averiguarlo, y no se envió nada.");
    return {
        {"a message of 300 letters without a blank", duda.arg(QString(300, QLatin1Char('W')))},
        {"a message that breaks only as a link does",
         duda.arg(hasta(QStringLiteral("http://quorvelin.example/a-b/c-d/"), 300))},
        {"a folder path of 250 characters",
         QStringLiteral("No se puede leer el archivo %1/ENDUDA.DAT, y no se envió nada.")
             .arg(hasta(QStringLiteral("/srv/sucursal-de-quorvelin"), 250))},
        {"ordinary words", duda.arg(hasta(QStringLiteral("Atencion vendedores abrimos temprano "), 300))}};
}

} // namespace

// A message holding a word wider than a box may be, on the screen (800×600
// and each size a head office has): the box lies on the screen with its
// default button, and every word of its text can be read whole in it,
// none cut at its edge; a box with no order to type has no copy button.
TEST(MessageBoxTest, AWordWiderThanTheBoxIsShownWholeWithinTheScreen)
{
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PalabraLarga& c : casosPalabraLarga()) {
        SCOPED_TRACE(enPantalla(libre, c.porque));
        const auto box = createMessageBox(c.texto, 64, QStringLiteral("Atención!"));
        muestraEnPantalla(*box, libre);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Ok);
        EXPECT_TRUE(box->rect().contains(en(box->defaultButton(), box.get())));
        EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("copyOrders")), nullptr);

        const QLabel* label = labelOf(*box);
        const auto* area = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
        if (area != nullptr && area->isVisible()) {
            // The whole text in the area, no line of it wider than the area.
            EXPECT_EQ(visible(area->toPlainText()), visible(c.texto));
            EXPECT_TRUE(box->rect().contains(en(area, box.get())));
            EXPECT_LE(area->document()->idealWidth(), area->viewport()->width());
            EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(),
                      int(area->document()->size().height()));
        } else {
            // Each line of the label within its width, the label in the box.
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(box->rect().contains(en(label, box.get())));
            const QFontMetrics metrics(label->font());
            for (const QString& line : linesAt(*label, label->text(), label->contentsRect().width()))
                EXPECT_LE(metrics.horizontalAdvance(visible(line).trimmed()), label->contentsRect().width())
                    << visible(line).toStdString();
        }
        box->hide();
    }
}

// An order whose path holds a no-break space: the copy button and a
// selection of the order in the area give it byte for byte; a selection of
// the whole text gives the message's words and the order as they are.
// A folder's name may hold the very characters the box puts in as its
// own marks (ZERO WIDTH SPACE, WORD JOINER): an order copied by its button
// or by a selection keeps them, byte for byte.
TEST(MessageBoxTest, AnOrderHoldingZeroWidthLettersIsCopiedByteForByte)
{
    const QString carpeta = QStringLiteral("/srv/A\u200Bño\u20602026");
    const QString orden = ordenQuita(carpeta, 7);
    const auto box = createMessageBox(conOrdenes(carpeta, {orden}), 64, QStringLiteral("Atención!"));
    box->show();
    QCoreApplication::processEvents();

    auto* copia = box->findChild<QPushButton*>(QStringLiteral("copyOrders"));
    ASSERT_NE(copia, nullptr);
    QGuiApplication::clipboard()->clear();
    copia->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), (orden + QLatin1Char('\n')).toUtf8());

    auto* area = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
    ASSERT_NE(area, nullptr);
    QTextCursor seleccion(area->document()->lastBlock());
    ASSERT_EQ(seleccion.block().text(), orden);
    seleccion.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    area->setTextCursor(seleccion);
    QGuiApplication::clipboard()->clear();
    area->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), orden.toUtf8());

    // The folder's name in the message's words keeps them too.
    area->selectAll();
    QGuiApplication::clipboard()->clear();
    area->copy();
    EXPECT_EQ(
        QGuiApplication::clipboard()->text().toUtf8(),
        (QStringLiteral("La actualizacion se ha descargado sin problemas\nEn la carpeta de los programas "
                        "%1 quedan carpetas apartadas; para quitarlas:\n")
             .arg(carpeta) +
         orden)
            .toUtf8());
    box->hide();
}

// A message without orders whose folder's name holds ZERO WIDTH SPACEs and
// WORD JOINERs, alone, in pairs, beside a hyphen or a slash where the box
// puts marks of its own: what is copied of the box's text, the whole text
// or the folder's name alone, is the text, byte for byte.
TEST(MessageBoxTest, AFoldersNameInTheWordsIsCopiedByteForByte)
{
    const QString carpetas[] = {
        QStringLiteral("/srv/A\u200Bño\u20602026"),
        QStringLiteral("/srv/quorvelin-\u2060\u2060x/\u2060-/\u200B-y\u2060"),
        QStringLiteral("/\u2060srv/\u200B\u2060\u200B/sucursal-de-quorvelin"),
    };
    for (const QString& carpeta : carpetas) {
        SCOPED_TRACE(carpeta.toUtf8().toHex().toStdString());
        const QString prompt =
            QStringLiteral(
                "No se pudo comenzar la actualización: la carpeta de los programas %1 está bloqueada.")
                .arg(carpeta);
        const auto box = createMessageBox(prompt, 16, QStringLiteral("Atención!"));
        const QLabel* label = labelOf(*box);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->text(), prompt); // the box put marks in
        box->show();
        QCoreApplication::processEvents();

        QGuiApplication::clipboard()->setText(label->text());
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), prompt.toUtf8());

        const QString mostrado = label->text();
        const qsizetype desde = mostrado.indexOf(QStringLiteral("programas ")) + 10;
        const qsizetype hasta = mostrado.indexOf(QStringLiteral(" está"));
        QGuiApplication::clipboard()->setText(mostrado.mid(desde, hasta - desde));
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), carpeta.toUtf8());
        box->hide();
    }
}

TEST(MessageBoxTest, AnOrderHoldingANoBreakSpaceIsCopiedByteForByte)
{
    const QString carpeta = QStringLiteral("/srv/Año\u00A02026");
    const QString orden = ordenQuita(carpeta, 7);
    const auto box = createMessageBox(conOrdenes(carpeta, {orden}), 64, QStringLiteral("Atención!"));
    box->show();
    QCoreApplication::processEvents();

    auto* copia = box->findChild<QPushButton*>(QStringLiteral("copyOrders"));
    ASSERT_NE(copia, nullptr);
    QGuiApplication::clipboard()->clear();
    copia->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), (orden + QLatin1Char('\n')).toUtf8());

    auto* area = box->findChild<QTextEdit*>(QStringLiteral("messageText"));
    ASSERT_NE(area, nullptr);
    QTextCursor seleccion(area->document()->lastBlock());
    ASSERT_EQ(seleccion.block().text(), orden);
    seleccion.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    area->setTextCursor(seleccion);
    QGuiApplication::clipboard()->clear();
    area->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), orden.toUtf8());

    area->selectAll();
    QGuiApplication::clipboard()->clear();
    area->copy();
    EXPECT_EQ(
        QGuiApplication::clipboard()->text().toUtf8(),
        (QStringLiteral("La actualizacion se ha descargado sin problemas\nEn la carpeta de los programas "
                        "%1 quedan carpetas apartadas; para quitarlas:\n")
             .arg(carpeta) +
         orden)
            .toUtf8());
    box->hide();
}
