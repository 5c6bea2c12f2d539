#include "platform/ui/messagebox.h"

#include "platform/ui/serverwaitwindow.h"
#include "platform/ui/textwidth.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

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
// line break inside a word (WORD JOINER, invisible). A blank is never
// changed: a NO-BREAK SPACE in the text (in a folder's name) is the text's
// own. The text may hold WORD JOINERs of its own as well (a folder's name
// may): each is put in twice, and no mark stands next to one (none is
// needed there: a WORD JOINER keeps its neighbours together itself), so a
// lone WORD JOINER is a mark and a pair is the text's own. Any other
// character, a ZERO WIDTH SPACE included, is the text's.
constexpr char16_t NoBreak = 0x2060;

// `text` without the box's marks: every lone WORD JOINER taken out, every
// pair made one.
QString unmarked(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QChar(NoBreak)) {
            out += text[i++];
            continue;
        }
        qsizetype run = 0;
        while (i + run < text.size() && text[i + run] == QChar(NoBreak))
            ++run;
        out += QString(run / 2, QChar(NoBreak));
        i += run;
    }
    return out;
}

// A line that begins with four blanks is shown whole: an order the user is
// told to type, which must read as it is to be typed.
const QString WholeLine = QStringLiteral("    ");

// `text` with no line break left inside a word: a WORD JOINER at every
// place the text's line-breaking rules would allow one (after a hyphen, a
// slash), but at a blank; its own WORD JOINERs doubled (unmarked).
QString keepWhole(const QString& text)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i].isLowSurrogate() && text[i - 1] != QChar(NoBreak) &&
            text[i] != QChar(NoBreak)) {
            breaks.setPosition(i);
            if (breaks.isAtBoundary())
                out += QChar(NoBreak);
        }
        out += text[i];
        if (text[i] == QChar(NoBreak))
            out += QChar(NoBreak);
    }
    return out;
}

// The text a box shows for `prompt`: lines break only at a blank, never
// inside a word ("--one-file-system", "/srv/quorvelin/QT.exe"). (A line
// that begins with four blanks, an order, is shown apart, in the box's
// text area.)
QString wrappedAtBlanks(const QString& prompt)
{
    QStringList lines = prompt.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QString out;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i].isSpace()) {
                out += keepWhole(line.mid(start, i - start));
                if (i < line.size())
                    out += line[i];
                start = i + 1;
            }
        }
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

// The orders of `prompt`: its lines that begin with four blanks, without
// them, each as it is to be typed.
QStringList ordersOf(const QString& prompt)
{
    QStringList orders;
    for (QString line : prompt.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(WholeLine))
            orders << line.mid(WholeLine.size());
    }
    return orders;
}

// The width the desktop's frame adds around a box: its borders.
int frameWidthOf(const QWidget& box)
{
    return 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16;
}

// The width beside a box's text: its margins, its icon and the room
// between them.
int besideTextWidth(const QMessageBox& box)
{
    const auto* grid = qobject_cast<const QGridLayout*>(box.layout());
    const QMargins margins = grid != nullptr ? grid->contentsMargins() : QMargins();
    const int spacing = std::max(0, box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    const int iconWidth = icon != nullptr && !icon->pixmap().isNull() ? icon->sizeHint().width() : 0;
    return margins.left() + margins.right() + iconWidth + 15 + 2 * spacing;
}

// The box's text area. What is copied from it is the selected text as it
// is, its lines parted by line breaks: an order as it stands, every
// character of it (a NO-BREAK SPACE stays one, where the text editor's own
// copy makes it a blank; a ZERO WIDTH SPACE or a WORD JOINER of a folder's
// name stays too), and the words around the orders without the box's
// marks.
class MessageText final : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor selection = textCursor();
        const int start = selection.selectionStart();
        const int end = selection.selectionEnd();
        QStringList lines;
        for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            const int from = std::max(start, block.position()) - block.position();
            const int to = std::min(end, block.position() + block.length() - 1) - block.position();
            const QString part = block.text().mid(from, std::max(0, to - from));
            lines << (block.blockFormat().nonBreakableLines() ? part : unmarked(part));
        }
        auto* copied = new QMimeData;
        copied->setText(lines.join(QLatin1Char('\n')));
        return copied;
    }
};

// A box's text is selectable: what is copied from it (the clipboard, or
// the selection a middle click pastes) while it is open loses the marks,
// so that a path or an order copied from a box is the real one, byte for
// byte.
//
// A box whose text holds orders shows its whole text in a read-only,
// selectable area instead of its label: the words wrapped at blanks (a
// word wider than the area, such as a long path, broken where it must, so
// none is ever cut), each order whole on its line in a fixed-width face,
// the area scrolling where the text does not fit, and the box no larger
// than the screen. A button under it copies the orders alone, each
// followed by a line break, exactly as they are to be typed. A box with a
// word wider than its label can be shows its text in the area too, without
// the button.
class MessageBox final : public QMessageBox {
public:
    explicit MessageBox(QWidget* parent) : QMessageBox(parent)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::dataChanged, this, [this] { withoutMarks(QClipboard::Clipboard); });
        connect(clipboard, &QClipboard::selectionChanged, this,
                [this] { withoutMarks(QClipboard::Selection); });
    }

    // Shows `prompt` in the area, with the button that copies its orders
    // when it has any.
    void showInArea(const QString& prompt, const QStringList& orders)
    {
        orders_ = orders;
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (grid == nullptr || label == nullptr)
            return;
        label->hide();
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);

        auto* area = new QWidget(this);
        auto* column_ = new QVBoxLayout(area);
        column_->setContentsMargins(0, 0, 0, 0);
        text_ = new MessageText(area);
        text_->setObjectName(QStringLiteral("messageText"));
        text_->setReadOnly(true);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text_->setLineWrapMode(QTextEdit::WidgetWidth);
        text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        fill(prompt);
        column_->addWidget(text_);
        grid->addWidget(area, row, column, rowSpan, columnSpan);
        if (orders.isEmpty())
            return;
        auto* copy = new QPushButton(orders.size() == 1 ? QStringLiteral("Copiar la orden")
                                                        : QStringLiteral("Copiar las órdenes"),
                                     area);
        copy->setObjectName(QStringLiteral("copyOrders"));
        // The style's default button stays the default: Enter never copies.
        copy->setAutoDefault(false);
        copy->setDefault(false);
        connect(copy, &QPushButton::clicked, this,
                [this] { QGuiApplication::clipboard()->setText(ordersText()); });
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addWidget(copy);
        buttonRow->addStretch();
        column_->addLayout(buttonRow);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        fitArea();
        const bool placed = testAttribute(Qt::WA_Moved);
        // QMessageBox sizes itself here, no wider than its own limit (1000
        // pixels, less on a screen narrower than 1480), and places itself.
        QMessageBox::showEvent(event);
        if (text_ != nullptr) {
            fitBox();
            if (!placed && !event->spontaneous())
                adjustPosition(parentWidget());
        }
    }

    bool event(QEvent* event) override
    {
        // QMessageBox sizes itself anew, within its limit, whenever its
        // layout asks (a scroll bar of the area shown, the desktop's frame
        // put around the box).
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && text_ != nullptr && isVisible())
            fitBox();
        return done;
    }

    void changeEvent(QEvent* event) override
    {
        // And when its style or face changes.
        QMessageBox::changeEvent(event);
        if (text_ != nullptr && isVisible() &&
            (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
             event->type() == QEvent::ApplicationFontChange)) {
            fitArea();
            fitBox();
        }
    }

private:
    // The orders, each followed by a line break.
    QString ordersText() const
    {
        QString text;
        for (const QString& order : orders_)
            text += order + QLatin1Char('\n');
        return text;
    }

    void fill(const QString& prompt)
    {
        QTextCursor cursor(text_->document());
        QTextBlockFormat words;
        QTextBlockFormat order;
        order.setNonBreakableLines(true);
        order.setLeftMargin(QFontMetrics(text_->font()).horizontalAdvance(WholeLine));
        QTextCharFormat plain;
        QTextCharFormat fixed;
        fixed.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        bool first = true;
        for (QString line : prompt.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const bool isOrder = line.startsWith(WholeLine);
            if (!first)
                cursor.insertBlock();
            first = false;
            cursor.setBlockFormat(isOrder ? order : words);
            cursor.setCharFormat(isOrder ? fixed : plain);
            cursor.insertText(isOrder ? line.mid(WholeLine.size()) : wrappedAtBlanks(line));
        }
        text_->moveCursor(QTextCursor::Start);
    }

    // The area as large as its text wants, within the screen: the box with
    // its frame, buttons and margins fits the screen's free area, and the
    // area scrolls what does not fit.
    void fitArea()
    {
        if (text_ == nullptr)
            return;
        const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        const QRect free = shown->availableGeometry();
        // The desktop's frame around the box: its title bar and borders.
        const int frameWidth = frameWidthOf(*this);
        const int frameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 40;
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const QMargins margins = grid->contentsMargins();
        const int vspacing = std::max(0, style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
        const int besideWidth = besideTextWidth(*this);
        const auto* buttons = findChild<QDialogButtonBox*>();
        const auto* copy = findChild<QPushButton*>(QStringLiteral("copyOrders"));
        const int belowHeight = margins.top() + margins.bottom() + 3 * vspacing +
                                (buttons != nullptr ? buttons->sizeHint().height() : 0) +
                                (copy != nullptr ? copy->sizeHint().height() : 0);
        const int maxWidth = std::max(100, free.width() - frameWidth - besideWidth);
        const int maxHeight = std::max(60, free.height() - frameHeight - belowHeight);

        // Measured on copies: the area's own document keeps the layout the
        // area gives it.
        const QTextDocument* document = text_->document();
        const int margin = int(2 * document->documentMargin()) + 2 * text_->frameWidth();
        // The widest order, whole; the words at most half the screen wide.
        const std::unique_ptr<QTextDocument> unwrapped(document->clone());
        unwrapped->setTextWidth(-1);
        (void)unwrapped->size(); // lays it out
        int widestOrder = 0;
        for (QTextBlock block = unwrapped->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().nonBreakableLines())
                widestOrder = std::max(widestOrder, int(block.layout()->boundingRect().width() +
                                                        block.blockFormat().leftMargin()));
        }
        const int words = std::min(free.width() / 2, 500);
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int width = std::min(std::max(words, widestOrder + margin + 2), maxWidth);
        // Laid out apart, at the width it will have.
        const std::unique_ptr<QTextDocument> laidOut(document->clone());
        laidOut->setTextWidth(width - margin);
        const bool across = widestOrder + margin > width;
        int height = int(laidOut->size().height()) + 2 * text_->frameWidth() + 4 + (across ? scrollBar : 0);
        // A text that fits in height is shown without a vertical scroll
        // bar: the text editor may keep one it once needed at a narrower
        // width while its lines are wider than it.
        const bool down = height > maxHeight;
        if (down) {
            height = maxHeight;
            width = std::min(width + scrollBar, maxWidth);
        }
        text_->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        text_->setFixedSize(width, height);
    }

    // The box as large as its layout with the area, which fitArea kept
    // within the screen: the area, its scroll bars and the buttons always
    // inside the box, whatever QMessageBox's own limit.
    void fitBox()
    {
        layout()->activate();
        const QSize needed = layout()->totalMinimumSize();
        const int width = std::max(this->width(), needed.width());
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : needed.height();
        setFixedSize(width, std::max(height, needed.height()));
    }

    // A box with a text area copies exactly (MessageText, the copy
    // button): only the label's marks are taken out of what it copies, a
    // part of its text or the whole box (Ctrl+C). A text copied elsewhere
    // meanwhile, or the one set here, is left as it is.
    void withoutMarks(QClipboard::Mode mode)
    {
        if (text_ != nullptr)
            return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard->text(mode);
        if (text == unmarked_ || !text.contains(QChar(NoBreak)))
            return;
        // A selection of several lines comes with "\n" where the label's
        // text reads "\r\n".
        const QString shown = QString(this->text()).remove(QLatin1Char('\r'));
        const QString copied = QString(text).remove(QLatin1Char('\r'));
        if (!shown.contains(copied) && !copied.contains(shown))
            return;
        unmarked_ = unmarked(text);
        clipboard->setText(unmarked_, mode);
    }

    QTextEdit* text_ = nullptr;
    QStringList orders_;
    // The text withoutMarks last put on the clipboard.
    QString unmarked_;
};

// Whether a word of `prompt` (the text between two blanks) is wider than
// the label of `box` can ever be: QMessageBox grows no wider than its own
// limit (the width of a screen up to 1024 pixels, else the screen less 480
// and at most 1000), beside it its icon and margins, and cuts a longer word
// at its edge (a message quoted whole, a long path).
bool hasWordWiderThanLabel(const QMessageBox& box, const QString& prompt)
{
    const QScreen* shown = box.parentWidget() != nullptr && box.parentWidget()->screen() != nullptr
                               ? box.parentWidget()->screen()
                               : QGuiApplication::primaryScreen();
    if (shown == nullptr)
        return false;
    const int free = shown->availableGeometry().width();
    const int limit = free <= 1024 ? free : std::min(free - 480, 1000);
    const int beside = besideTextWidth(box) + frameWidthOf(box);
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics(label != nullptr ? label->font() : box.font());
    const QStringList words = prompt.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& word) { return metrics.horizontalAdvance(word) > limit - beside; });
}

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
    // A word too wide for the label is shown in the text area too, broken
    // where it must be, never cut.
    if (const QStringList orders = ordersOf(prompt); !orders.isEmpty() || hasWordWiderThanLabel(*box, prompt))
        box->showInArea(prompt, orders);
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
