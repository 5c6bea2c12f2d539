#include "platform/ui/boxcaption.h"

#include <QLabel>

namespace platform::ui {

QString boxCaption(const QWidget& box)
{
    if (!box.accessibleName().isEmpty())
        return box.accessibleName();
    for (const QLabel* label : box.window()->findChildren<QLabel*>())
        if (label->buddy() == &box)
            return label->text().remove(QLatin1Char('&')).trimmed();
    return {};
}

} // namespace platform::ui
