#include "platform/ui/messagebox.h"

#include "platform/ui/serverwaitwindow.h"
#include "platform/ui/textwidth.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTranslator>

#include <utility>

namespace platform::ui {
namespace {

// Answers and the standard buttons that give them, in one table both ways.
constexpr std::pair<int, QMessageBox::StandardButton> Buttons[] = {
    {msg::AnswerOk, QMessageBox::Ok},         {msg::AnswerCancel, QMessageBox::Cancel},
    {msg::AnswerAbort, QMessageBox::Abort},   {msg::AnswerRetry, QMessageBox::Retry},
    {msg::AnswerIgnore, QMessageBox::Ignore}, {msg::AnswerYes, QMessageBox::Yes},
    {msg::AnswerNo, QMessageBox::No},
};

QMessageBox::StandardButton buttonOf(int answer)
{
    for (const auto& [a, button] : Buttons) {
        if (a == answer)
            return button;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(msg::Icon icon)
{
    switch (icon) {
    case msg::Icon::CriticalIcon: return QMessageBox::Critical;
    case msg::Icon::QuestionIcon: return QMessageBox::Question;
    case msg::Icon::ExclamationIcon: return QMessageBox::Warning;
    case msg::Icon::InformationIcon: return QMessageBox::Information;
    case msg::Icon::NoIcon: break;
    }
    return QMessageBox::NoIcon;
}

// The desktop cuts a box's title wider than the box ("Quo..."): the box is
// made wide enough for it; its bar has a close button.
void widenForTitle(QMessageBox& box, const QString& title)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(box, title, 1), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
}

// Marks put into a box's text so that the box wraps it only at blanks: no
// line break inside a word (WORD JOINER, invisible), and none at all in a
// line to be shown whole, whose blanks are made non-breaking (NO-BREAK
// SPACE). ZERO WIDTH SPACE is no longer put in, but is still taken out of
// what is copied.
constexpr char16_t NoBreak = 0x2060;
constexpr char16_t BreakHere = 0x200B;
constexpr char16_t Blank = 0x00A0;

// A line that begins with four blanks is shown whole: an order the user is
// told to type, which must read as it is to be typed.
const QString WholeLine = QStringLiteral("    ");

// `text` with no line break left inside it: a WORD JOINER at every place
// the text's line-breaking rules would allow one (after a hyphen, a slash,
// a blank), and its blanks non-breaking when `blanksToo`.
QString keepWhole(const QString& text, bool blanksToo)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i].isLowSurrogate()) {
            breaks.setPosition(i);
            if (breaks.isAtBoundary())
                out += QChar(NoBreak);
        }
        out += blanksToo && text[i] == QLatin1Char(' ') ? QChar(Blank) : text[i];
    }
    return out;
}

// The text a box shows for `prompt`: lines break only at a blank, never
// inside a word ("--one-file-system", "/srv/quorvelin/QT.exe"); a line that
// begins with four blanks not at all.
QString wrappedAtBlanks(const QString& prompt)
{
    QStringList lines = prompt.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(WholeLine)) {
            const bool cr = line.endsWith(QLatin1Char('\r'));
            line = keepWhole(cr ? line.chopped(1) : line, true) + (cr ? QStringLiteral("\r") : QString());
            continue;
        }
        QString out;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i].isSpace()) {
                out += keepWhole(line.mid(start, i - start), false);
                if (i < line.size())
                    out += line[i];
                start = i + 1;
            }
        }
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

// A box's text is selectable: what is copied from it (the clipboard, or
// the selection a middle click pastes) while it is open loses the marks and
// has its blanks back, so that a path or an order copied from a box is the
// real one.
class MessageBox final : public QMessageBox {
public:
    explicit MessageBox(QWidget* parent) : QMessageBox(parent)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::dataChanged, this, [this] { withoutMarks(QClipboard::Clipboard); });
        connect(clipboard, &QClipboard::selectionChanged, this,
                [this] { withoutMarks(QClipboard::Selection); });
    }

private:
    void withoutMarks(QClipboard::Mode mode) const
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QString text = clipboard->text(mode);
        // A non-breaking blank is this box's only when the box shows one.
        const bool blanks = text.contains(QChar(Blank)) && this->text().contains(QChar(Blank));
        if (text.contains(QChar(NoBreak)) || text.contains(QChar(BreakHere)) || blanks)
            clipboard->setText(
                text.remove(QChar(NoBreak)).remove(QChar(BreakHere)).replace(QChar(Blank), QLatin1Char(' ')),
                mode);
    }
};

} // namespace

int answerOf(int standardButton)
{
    for (const auto& [answer, button] : Buttons) {
        if (button == standardButton)
            return answer;
    }
    return msg::AnswerOk;
}

std::unique_ptr<QMessageBox> createMessageBox(const QString& prompt, int style, const QString& title,
                                              QWidget* parent)
{
    const msg::BoxStyle wanted = msg::boxStyle(style);
    auto box = std::make_unique<MessageBox>(parent);
    box->setIcon(iconOf(wanted.icon));
    box->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    widenForTitle(*box, box->windowTitle());
    // The box wraps its text at its own width, only at blanks; an order to
    // type stands whole on its line.
    box->setText(wrappedAtBlanks(prompt));
    for (const int answer : wanted.buttons)
        box->addButton(buttonOf(answer));
    box->setDefaultButton(buttonOf(wanted.defaultAnswer));
    return box;
}

int DialogMessageBoxes::show(const QString& prompt, int style, const QString& title)
{
    const auto box = createMessageBox(prompt, style, title, QApplication::activeWindow());
    return answerOf(box->exec());
}

bool installSpanishTranslation()
{
    static QTranslator* spanish = nullptr;
    if (spanish)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    spanish = translator.release();
    QCoreApplication::installTranslator(spanish);
    return true;
}

void installSpanishLocale()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Venezuela));
}

void installProgramServices()
{
    installSpanishLocale();
    static DialogMessageBoxes dialogs;
    setMessageBoxService(&dialogs);
    setEndProgramHandler(nullptr);
    installServerWaitWindow();
    if (!installSpanishTranslation())
        qWarning("Qt's Spanish translation is not installed: standard buttons read in English");
}

} // namespace platform::ui
