/*
 * Shows the fiscal monitor: each seller's sales and prizes by day, with the taxes that apply to
 * that seller, as lines in a list. Loading fills the region and municipality range boxes, sets
 * both date pickers to the session's current date and lists every day at once; Ver Monitor lists
 * the period between the two pickers. lista reads the day rows and the per-seller taxes and builds
 * a monitor::Grupo for each day row. It adds that row's seller to the two seller boxes and hands
 * everything to monitor::lineas, whose text replaces the list.
 */
#include "fiscal/form36.h"

#include "fiscal/monitorfiscal.h"

#include "core/conexion.h"
#include "core/sesion.h"
#include "reports/form24.h"

#include "platform/db/calltext.h"
#include "platform/regional.h"
#include "platform/ui/longwork.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fiscal {

namespace db = platform::db;
using platform::regional::toText;

namespace {

// Both date boxes are built here, with a day/month/year display and a calendar popup.
QDateEdit* selector()
{
    auto* fecha = new QDateEdit;
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setCalendarPopup(true);
    return fecha;
}

QComboBox* caja()
{
    // Each location and seller box keeps room for at least 30 characters.
    auto* lista = new QComboBox;
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista->setMinimumContentsLength(30);
    return lista;
}

platform::Decimal importe(const db::RecordSet& rs, const char* campo)
{
    // A value that does not read as a number counts as a default Decimal, so one bad field does
    // not stop the listing.
    return platform::regional::toDecimal(rs.value(QLatin1String(campo))).value_or(platform::Decimal());
}

// The seller's own taxes, by seller: one read for every group.
monitor::ImpuestosPorVendedor impuestosPorVendedor(db::RecordSet rs)
{
    // Reads from the recordset's current row to its end. Each trimmed seller code collects its tax
    // rows in read order, so one query serves every group.
    monitor::ImpuestosPorVendedor porVendedor;
    for (; !rs.eof(); rs.moveNext())
        porVendedor[core::textocampo(rs.value(QStringLiteral("codvendedor"))).trimmed()].append(
            {core::textocampo(rs.value(QStringLiteral("descri_impuesto"))),
             core::textocampo(rs.value(QStringLiteral("aplica_impuesto"))),
             importe(rs, "porcentaje_impuesto")});
    return porVendedor;
}

} // namespace

Form36::Form36()
    : List1(new reports::ListaTabulada)
    , Frame1(new QGroupBox(QStringLiteral("Opciones de Monitor Fiscal")))
    , Combo1(caja())
    , Combo2(caja())
    , Combo3(caja())
    , Combo4(caja())
    , Combo7(caja())
    , Combo6(caja())
    , DTPicker1(selector())
    , Desdes(selector())
    , Combo5(new QComboBox)
    , Command1(new QPushButton(QStringLiteral("Ver Monitor")))
    , Command3(new QPushButton(QStringLiteral("Imprimir Monitor")))
    , Command4(new QPushButton(QStringLiteral("Exportar Monitor")))
    , Command2(new QPushButton(QStringLiteral("Salir")))
{
    setWindowTitle(QStringLiteral("Monitor Fiscal - SENIAT"));
    setFrame({.fixedBorder = true, .maxButton = false, .centred = true});
    List1->setMinimumSize(760, 320);
    // A fixed-pitch font gives every character the same width, so text laid out by character count
    // lines up in columns.
    QFont fijo(QStringLiteral("Monospace"));
    fijo.setStyleHint(QFont::TypeWriter);
    List1->setFont(fijo);

    auto* opciones = new QGridLayout(Frame1);
    core::etiquetaControles(opciones, 0, 0,
                            {{QStringLiteral("Desde Gobernación"), Combo1},
                             {QStringLiteral("Hasta Gobernación"), Combo2},
                             {QStringLiteral("Desde Alcaldia"), Combo3},
                             {QStringLiteral("Hasta Alcaldia"), Combo4},
                             {QStringLiteral("Desde Vendedor"), Combo7},
                             {QStringLiteral("Hasta Vendedor"), Combo6}},
                            Qt::Vertical);
    core::etiquetaControles(opciones, 0, 2,
                            {{QStringLiteral("Desde "), DTPicker1},
                             {QStringLiteral("Hasta "), Desdes},
                             {QStringLiteral("Tipo de Monitor"), Combo5}},
                            Qt::Vertical);
    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {Command1, Command3, Command4, Command2})
        botones->addWidget(b);
    botones->addStretch(1);
    opciones->addLayout(botones, 0, 4, 6, 1);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(List1, 1);
    todo->addWidget(Frame1);

    connect(Command1, &QPushButton::clicked, this, &Form36::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void Form36::onLoad()
{
    // The load's steps run inside atrapa, as the Ver Monitor listing does.
    atrapa([this] {
        const int parada = -40;
        List1->setTabStops(1, &parada);
        llenaUbicaciones();
        core::fechaservidor();
        const auto hoy = platform::regional::parseDate(core::sesion().fechaactual);
        DTPicker1->setDate(hoy.value_or(QDate()));
        Desdes->setDate(hoy.value_or(QDate()));
        lista(QString(), QString());
    });
}

void Form36::llenaUbicaciones()
{
    db::Connection& c = core::sesion().conexion;
    db::RecordSet regiones = c.execute(db::callText(QStringLiteral("monitor_fiscal_regiones")));
    db::RecordSet municipios = c.execute(db::callText(QStringLiteral("monitor_fiscal_municipios")));
    // Each region goes to both Gobernación boxes and each municipality to both Alcaldia boxes, so
    // both ends of a range choose from the same items.
    for (; !regiones.eof(); regiones.moveNext()) {
        const QString item = core::itemcodigo(regiones.value(0), regiones.value(1));
        Combo1->addItem(item);
        Combo2->addItem(item);
    }
    for (; !municipios.eof(); municipios.moveNext()) {
        const QString item = core::itemcodigo(municipios.value(0), municipios.value(1));
        Combo3->addItem(item);
        Combo4->addItem(item);
    }
}

void Form36::Command1_Click()
{
    atrapa([this] {
        // DTPicker1 (labelled Desde) gives the start and Desdes (labelled Hasta) gives the end,
        // both as regional date text.
        lista(platform::regional::dateText(DTPicker1->date()), platform::regional::dateText(Desdes->date()));
    });
}

void Form36::lista(const QString& desde, const QString& hasta)
{
    // Only desde decides whether a period is shown; the load's empty bounds list every day.
    const bool periodo = !desde.isEmpty();
    // Every day (the load) or a period: a read over many days.
    const platform::ui::LongWork espera;
    db::Connection& c = core::sesion().conexion;
    db::RecordSet rs = c.execute(db::callText(QStringLiteral("monitor_fiscal_dias"), {desde, hasta}));
    // The taxes are read once per listing, whatever the period, and passed whole to
    // monitor::lineas.
    const monitor::ImpuestosPorVendedor impuestos = impuestosPorVendedor(
        c.execute(db::callText(QStringLiteral("monitor_fiscal_impuestos"))));
    QList<monitor::Grupo> filas;
    for (; !rs.eof(); rs.moveNext()) {
        // A day row becomes a group of trimmed seller code, name, total sold, prizes and date
        // text; sales and prizes fall back through importe.
        monitor::Grupo g{core::textocampo(rs.value(QStringLiteral("vendedor"))).trimmed(),
                         core::textocampo(rs.value(QStringLiteral("nombre_vend"))),
                         importe(rs, "total_venta"), importe(rs, "premios"),
                         toText(rs.value(QStringLiteral("fecha")))};
        const QString item = core::itemcodigo(g.vendedor, g.nombre);
        Combo6->addItem(item);
        Combo7->addItem(item);
        filas << g;
    }
    // The list is emptied only after both reads have finished, then refilled with this listing's
    // lines.
    List1->clear();
    List1->addItems(monitor::lineas(filas, impuestos, periodo));
}

} // namespace fiscal
