#include "platform/ui/textwidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform::ui {

void showCharacters(QWidget* box, int characters)
{
    // Names are mostly written in capitals: a capital N per character. As
    // QLineEdit reckons its own size: the text, its margins, the frame.
    const int text = box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('N')));
    const QMargins m = box->contentsMargins();
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QSize inner(text + 2 * 2 + m.left() + m.right(), box->fontMetrics().height());
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, box).width());
}

int titleBarWidth(const QWidget& window, const QString& title, int buttons)
{
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int button = metrics.height() + 10; // one button of the title bar, or its icon
    return metrics.horizontalAdvance(title) + 2 * qMax(buttons, 2) * button;
}

} // namespace platform::ui
