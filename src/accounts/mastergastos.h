#pragma once
// mastergastos, "Actualizaciòn de Informaciòn de Gastos": the seller picker
// of the daily expenses. Its grid shows the shared seller list itself
// (bound again at every activation); "Gastos" or Enter in the grid writes
// the current seller into the expenses window menugastos and shows it.
// No database call of its own, no saved state.

#include "core/grillacatalogo.h"
#include "core/masteredita.h"

class QPushButton;

namespace accounts {

class mastergastos : public core::VentanaAtrapada {
    Q_OBJECT
public:
    mastergastos();

    core::GrillaCatalogo* DataGrid1;
    QPushButton* Command1;  // "Gastos"
    QPushButton* XPButton3; // "Regresar"

    // "Gastos": the seller of the current row into menugastos, shown.
    void gastos();

protected:
    void onLoad() override;
    void onActivate() override;
    bool onKeyPreview(QKeyEvent* evento) override;
};

} // namespace accounts
