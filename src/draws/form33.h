#pragma once
// Form33, "Monitor On Line": the live-monitor settings. The operator picks
// a date, marks lotteries, chooses a play type, an optional number, amount
// and seller, the cells per line and the refresh seconds; "Ver Monitor"
// opens one monitor window per marked lottery inside MDIForm1
// (abremonitor). Leaving the columns box (at most 5) or the seconds box (at
// most 60) opens them again with the new value.
//
// The columns and the seconds must be whole numbers of 0 or more within
// the box's room: any other text (a figure beyond the room too) is refused
// naming the box and opens nothing (leaving the box puts its last good
// value back). The number box keeps every key typed
// (letters and "*" included); a number of more than one "." is refused
// naming the box and opens nothing.

#include "platform/ui/window.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace draws {

class Form33 : public platform::ui::Window {
    Q_OBJECT
public:
    Form33();

    QDateEdit* DTPicker1;
    QListWidget* List1;
    QComboBox* Combo3;     // play type
    QLineEdit* Text3;      // number
    QLineEdit* Text4;      // amount
    QComboBox* Combo2;     // seller
    QLineEdit* Text1;      // "Nro. Columnas"
    QLineEdit* Text2;      // "Segundos para Actualizar"
    QPushButton* Command1; // "Ver Monitor"
    QPushButton* Command2; // "Regresar"

    void Command1_Click();
    void Text1_LostFocus();
    void Text2_LostFocus();

protected:
    void onLoad() override;
    bool onKeyPreview(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::optional<int> enteroDe(QLineEdit* caja);
    void dejaCaja(QLineEdit* caja, int maximo, QString& ultimo);

    QString ultimasColumnas_ = QStringLiteral("2");
    QString ultimosSegundos_ = QStringLiteral("10");
    // A box is being read for its number (a refusal moves the focus).
    bool leyendo_ = false;
};

} // namespace draws
