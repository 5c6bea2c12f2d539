#pragma once
// What a window shows around a control: the caption beside it (the label
// whose buddy it is) and the title of the frame it stands in.

#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace testsupport {

// The text of the label that names `control`; "" when none does.
inline QString etiquetaDe(const QWidget* control)
{
    for (const QLabel* etiqueta : control->window()->findChildren<QLabel*>()) {
        if (etiqueta->buddy() == control)
            return etiqueta->text();
    }
    return {};
}

// The title of the innermost frame around `control`; "" when it stands in
// none.
inline QString marcoDe(const QWidget* control)
{
    for (const QWidget* w = control->parentWidget(); w && w != control->window(); w = w->parentWidget()) {
        if (const auto* marco = qobject_cast<const QGroupBox*>(w))
            return marco->title();
    }
    return {};
}

} // namespace testsupport
