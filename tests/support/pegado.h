#pragma once
// Pasting into a box the ways an operator does: the clipboard holds the
// text, then Ctrl+V typed into the box or "Paste" of the box's own pop-up
// menu (the same menu its right button shows).

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

namespace testsupport {

enum class Pegado { Teclado, Menu };

inline const char* nombre(Pegado como)
{
    return como == Pegado::Teclado ? "Ctrl+V" : "pop-up menu";
}

// Pastes `texto` over the box's selection (or at its cursor); the posted
// events (a refusal's message) are run before it returns.
inline void pega(QLineEdit* caja, const QString& texto, Pegado como)
{
    QApplication::clipboard()->setText(texto);
    if (como == Pegado::Teclado) {
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    } else {
        const std::unique_ptr<QMenu> menu(caja->createStandardContextMenu());
        // The menu's own caption, in whatever language the program shows.
        const QString pegar = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* accion : menu->actions())
            if (accion->text().startsWith(pegar) && accion->isEnabled())
                accion->trigger();
    }
    QCoreApplication::processEvents();
}

// How a text reaches a box as the operator puts it there: pasted from the
// box's own menu, pasted with Ctrl+V, or typed key by key.
enum class Entrada { Pegada, Tecleada, PegadaCtrlV };

inline const char* nombre(Entrada como)
{
    switch (como) {
    case Entrada::Pegada: return "pasted";
    case Entrada::PegadaCtrlV: return "pasted with Ctrl+V";
    case Entrada::Tecleada: break;
    }
    return "typed";
}

// Types `texto` key by key, as a keyboard sends it: a character QTest has
// no key for (a digit of another script, "١") goes as a key event that
// carries the character, as an input method sends it.
inline void teclea(QWidget* caja, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(caja, c.toLatin1());
            continue;
        }
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caja, &pulsa);
        QApplication::sendEvent(caja, &suelta);
    }
}

// Puts `texto` over the box's whole text, pasted or typed; the posted
// events (a refusal's message) are run before it returns. Typed, the old
// text is selected as the operator selects it, with Ctrl+A.
inline void entra(QLineEdit* caja, const QString& texto, Entrada como)
{
    caja->setFocus();
    if (como == Entrada::Tecleada) {
        caja->end(false);
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        if (texto.isEmpty())
            QTest::keyClick(caja, Qt::Key_Delete);
        teclea(caja, texto);
    } else {
        caja->selectAll();
        pega(caja, texto, como == Entrada::Pegada ? Pegado::Menu : Pegado::Teclado);
    }
    QCoreApplication::processEvents();
}

} // namespace testsupport
