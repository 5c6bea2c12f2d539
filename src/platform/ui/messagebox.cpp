#include "platform/ui/messagebox.h"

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

#include <algorithm>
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

// Marks put into a path of a box's text so that the box wraps it only where
// it reads well: no line break at all (WORD JOINER), or one before a "/"
// that is not the path's first (ZERO WIDTH SPACE). Both are invisible.
constexpr char16_t NoBreak = 0x2060;
constexpr char16_t BreakHere = 0x200B;

// True for a word of the text that is a path or holds one: a "/" in it.
bool isPath(const QString& word)
{
    return word.contains(QLatin1Char('/'));
}

// `word` with no line break left in it, but before a "/" after the first
// one when the word is an absolute path ("/srv/quorvelin", "'/srv/a b'"
// counts as its words): a long path may go on at "/segment", never after
// its first "/" nor inside a name.
QString keepWhole(const QString& word)
{
    const qsizetype firstSlash = word.indexOf(QLatin1Char('/'));
    const QString before = word.left(firstSlash);
    const bool absolute = std::none_of(before.begin(), before.end(),
                                       [](QChar c) { return c.isLetterOrNumber(); });
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (i > 0 && !word[i].isLowSurrogate()) {
            if (absolute && i > firstSlash && word[i] == QLatin1Char('/') && word[i - 1] != QLatin1Char('/'))
                out += QChar(BreakHere);
            else {
                breaks.setPosition(i);
                if (breaks.isAtBoundary())
                    out += QChar(NoBreak);
            }
        }
        out += word[i];
    }
    return out;
}

// The text a box shows for `prompt`: its paths kept whole (keepWhole); the
// rest as it is.
QString withPathsWhole(const QString& prompt)
{
    QString out;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        const QString word = prompt.mid(start, end - start);
        out += isPath(word) ? keepWhole(word) : word;
    };
    for (qsizetype i = 0; i < prompt.size(); ++i) {
        if (prompt[i].isSpace()) {
            flush(i);
            out += prompt[i];
            start = i + 1;
        }
    }
    flush(prompt.size());
    return out;
}

// A box's text is selectable: what is copied from it (the clipboard, or
// the selection a middle click pastes) while it is open loses the marks, so
// that a path or a command copied from a box is the real one.
class MessageBox final : public QMessageBox {
public:
    explicit MessageBox(QWidget* parent) : QMessageBox(parent)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::dataChanged, this, [] { withoutMarks(QClipboard::Clipboard); });
        connect(clipboard, &QClipboard::selectionChanged, this, [] { withoutMarks(QClipboard::Selection); });
    }

private:
    static void withoutMarks(QClipboard::Mode mode)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QString text = clipboard->text(mode);
        if (text.contains(QChar(NoBreak)) || text.contains(QChar(BreakHere)))
            clipboard->setText(text.remove(QChar(NoBreak)).remove(QChar(BreakHere)), mode);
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
    // The box wraps its text at its own width: a path is kept whole.
    box->setText(withPathsWhole(prompt));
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
    if (!installSpanishTranslation())
        qWarning("Qt's Spanish translation is not installed: standard buttons read in English");
}

} // namespace platform::ui
