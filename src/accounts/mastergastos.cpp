#include "accounts/mastergastos.h"

#include "accounts/menugastos.h"

#include "core/filtros.h"
#include "core/sesion.h"
#include "platform/vbtext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace accounts {

namespace db = platform::db;

mastergastos::mastergastos()
    : DataGrid1(new core::GrillaCatalogo)
    , Command1(new QPushButton(QStringLiteral("Gastos")))
    , XPButton3(new QPushButton(QStringLiteral("Regresar")))
{
    setWindowTitle(QStringLiteral("Actualizaciòn de Informaciòn de Gastos"));
    setFrame({.fixedBorder = true, .maxButton = false, .centred = true});
    auto* raiz = new QVBoxLayout(this);
    DataGrid1->setToolTip(QStringLiteral("Seleccione un Vendedor y pulse el boton GASTOS"));
    raiz->addWidget(DataGrid1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(Command1);
    botones->addWidget(XPButton3);
    raiz->addLayout(botones);
    connect(Command1, &QPushButton::clicked, this, &mastergastos::gastos);
    connect(XPButton3, &QPushButton::clicked, this, [this] { close(); });
}

void mastergastos::onLoad()
{
    core::sesion().modoedicion.clear();
}

void mastergastos::onActivate()
{
    db::RecordSet& vendedores = core::sesion().rsvendedores;
    DataGrid1->setDataSource(vendedores);
    if (vendedores.state() != db::RecordSet::StateOpen)
        return;
    DataGrid1->disponeColumnas(
        {{0, QStringLiteral("Código"), 900}, {1, QStringLiteral("Descripción"), 3000}});
}

void mastergastos::gastos()
{
    if (!DataGrid1->tieneFila())
        return;
    const QString linea = DataGrid1->textoColumna(0).trimmed() + QStringLiteral(" - ") +
                          platform::vb::rtrim(DataGrid1->textoColumna(1));
    auto* lista = core::cargaVentana<menugastos>(QStringLiteral("menugastos"));
    if (!lista)
        return;
    lista->Label7->setText(linea);
    lista->showModeless();
}

bool mastergastos::onKeyPreview(QKeyEvent* evento)
{
    if (DataGrid1->hasFocus() && core::codigotecla(*evento) == core::TeclaEnter) {
        gastos();
        return true;
    }
    return core::teclasventana(*evento, [this] { close(); });
}

} // namespace accounts
