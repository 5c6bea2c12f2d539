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

// An order the user is told to type stands on a line of its own (one that
// begins with four blanks): the box is wide enough for it, no width breaks
// it, and it is copied as it is to be typed.
TEST(MessageBoxTest, AnOrderOnALineOfItsOwnShowsWholeAndIsCopiedWhole)
{
    const QString orden = QStringLiteral(
        "    rm -rf --one-file-system '/srv/quorvelin-sucursal/QT.exe.1a2b3c4d.apartada'");
    const QString prompt =
        QStringLiteral("La actualizacion se ha descargado sin problemas\r\nEn la carpeta de los programas "
                       "/srv/quorvelin-sucursal queda una carpeta que una actualización anterior apartó; "
                       "para quitarla, escriba:\r\n") +
        orden + QStringLiteral("\r\n") + orden;
    const auto box = createMessageBox(prompt, 64, QStringLiteral("Atención!"));
    const QLabel* label = labelOf(*box);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(visible(label->text()), visible(prompt));
    for (int width = 60; width <= 900; width += 5) {
        const QStringList lines = linesAt(*label, label->text(), width);
        QStringList whole;
        for (const QString& line : lines)
            whole << visible(line);
        EXPECT_EQ(whole.count(orden), 2) << "width " << width << ": " << whole.join(u'|').toStdString();
    }
    // The box as shown: its text is laid out at its label's width.
    const QStringList shown = shownLines(*box);
    EXPECT_EQ(shown.count(orden), 2) << shown.join(u'|').toStdString();

    // Copied, the whole text or the order's line alone.
    QGuiApplication::clipboard()->setText(label->text());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), prompt);
    const QString shownOrder = label->text().section(QLatin1Char('\n'), -1);
    QGuiApplication::clipboard()->setText(shownOrder);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), orden);
}
