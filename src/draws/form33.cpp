#include "draws/form33.h"

#include "draws/monitores.h"

#include "core/conexion.h"
#include "core/filtros.h"
#include "core/rutinas.h"
#include "core/sesion.h"

#include "platform/messages.h"
#include "platform/regional.h"
#include "platform/vbtext.h"
#include "reports/ventanareporte.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <functional>

namespace draws {

namespace db = platform::db;
using platform::regional::toText;
using platform::vb::trim;

namespace {

const QString Columnas = QStringLiteral("Nro. Columnas");
const QString Segundos = QStringLiteral("Segundos para Actualizar");

// The lists' items: code, " - ", name trimmed, from a shared list.
void llenaLista(const db::RecordSet& compartida, const char* codigo, const char* nombre,
                const std::function<void(const QString&)>& agrega)
{
    db::RecordSet filas = compartida.clone();
    for (filas.moveFirst(); !filas.eof(); filas.moveNext())
        agrega(toText(filas.value(QLatin1String(codigo))) + QStringLiteral(" - ") +
               trim(toText(filas.value(QLatin1String(nombre)))));
}

bool sinFilas(const db::RecordSet& rs)
{
    return rs.state() != db::RecordSet::StateOpen || rs.recordCount() == 0;
}

} // namespace

Form33::Form33()
    : DTPicker1(new QDateEdit)
    , List1(new QListWidget)
    , Combo3(new QComboBox)
    , Text3(new QLineEdit)
    , Text4(new QLineEdit)
    , Combo2(new QComboBox)
    , Text1(new QLineEdit(QStringLiteral("2")))
    , Text2(new QLineEdit(QStringLiteral("10")))
    , Command1(new QPushButton(QStringLiteral("Ver Monitor")))
    , Command2(new QPushButton(QStringLiteral("Regresar")))
{
    setWindowTitle(QStringLiteral("Monitor On Line"));
    setFrame({.fixedBorder = true, .maxButton = false, .centred = true});
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker1->setCalendarPopup(true);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Combo3->setEditable(true);
    Combo2->setEditable(true);
    Combo2->setMinimumContentsLength(25);
    core::conectaLimite(Text3, 3);
    core::conectaLimite(Text1, 1);
    core::conectaLimite(Text2, 2);
    // Whole numbers of 0-9 digits only; the amount as the monitor writes
    // amounts ("1.234,56"), or typed with a keypad's ".".
    core::conectaLimiteImporte(Text1, core::EscalaNumero{1, 0});
    core::conectaLimiteImporte(Text2, core::EscalaNumero{2, 0});
    core::conectaLimiteImporte(Text4, core::EscalaNumero{18, 3});
    // The number keeps every key typed, letters and "*" included; the
    // start of the monitor judges it.
    for (QLineEdit* caja : {Text1, Text2})
        caja->installEventFilter(this);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Fecha"), DTPicker1);
    campos->addRow(QStringLiteral("Tipo"), Combo3);
    campos->addRow(QStringLiteral("Número"), Text3);
    campos->addRow(QStringLiteral("Monto"), Text4);
    auto* marco = new QGroupBox(QStringLiteral("< Seleccion un Vendedor >"));
    auto* vendedor = new QFormLayout(marco);
    vendedor->addRow(Combo2);
    vendedor->addRow(Columnas, Text1);
    vendedor->addRow(Segundos, Text2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* boton : {Command1, Command2}) {
        boton->setAutoDefault(false);
        botones->addWidget(boton);
    }
    auto* derecha = new QVBoxLayout;
    derecha->addLayout(campos);
    derecha->addWidget(marco);
    derecha->addLayout(botones);
    auto* loterias = new QVBoxLayout;
    loterias->addWidget(new QLabel(QStringLiteral("Loteria")));
    loterias->addWidget(List1);
    auto* raiz = new QHBoxLayout(this);
    raiz->addLayout(loterias, 1);
    raiz->addLayout(derecha);

    const QList<QWidget*> orden = {DTPicker1, Combo3, Text3,    Text4,    Combo2,
                                   Text1,     Text2,  Command1, Command2, List1};
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    connect(Command1, &QPushButton::clicked, this, &Form33::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void Form33::onLoad()
{
    Combo3->addItems({QStringLiteral("1 - Triples"), QStringLiteral("2 - Terminales"),
                      QStringLiteral("3 - Ter. Especial"), QStringLiteral("4 - Trip. Especial"),
                      QStringLiteral("5 - Digito")});
    Combo3->setCurrentIndex(0);
    core::Sesion& s = core::sesion();
    s.modoedicion.clear();
    s.puerto = core::puertoservidor();
    if (sinFilas(s.rsloterias)) {
        core::cajacompartida(QStringLiteral("No hay Loterias Configuradas en el Sistema..."),
                             QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA"));
        return;
    }
    if (sinFilas(s.rsvendedores)) {
        core::cajacompartida(QStringLiteral("No hay Vendedores Configurados en el Sistema..."),
                             QStringLiteral("Quorvelin 2007 - PUNTO DE VENTA"));
        return;
    }
    List1->clear();
    llenaLista(s.rsloterias, "COD_LOT", "desc_lot", [this](const QString& item) { List1->addItem(item); });
    Combo2->clear();
    llenaLista(s.rsvendedores, "codvendedor", "nombre_vend",
               [this](const QString& item) { Combo2->addItem(item); });
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    s.rsgeneral4 = db::RecordSet();
    core::fechaservidor();
    if (const auto hoy = platform::regional::parseDate(s.fechaactual))
        DTPicker1->setDate(*hoy);
    reiniciamonitores();
    DTPicker1->setFocus();
}

bool Form33::onKeyPreview(QKeyEvent* evento)
{
    return core::teclasventana(*evento, [this] { close(); });
}

bool Form33::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        // A box the operator leaves, not one a message box or a menu took
        // the focus from, nor one of a window on its way out.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && isVisible() &&
            !isUnloaded() && !leyendo_) {
            if (objeto == Text1)
                Text1_LostFocus();
            else if (objeto == Text2)
                Text2_LostFocus();
        }
    }
    return Window::eventFilter(objeto, evento);
}

// The box's whole number as the box reads every number (its amount
// limit): none, after telling the operator naming the box, for a blank, a
// text that is no number of 0 or more, or a figure beyond the box's room,
// which is never read as another number (an 11-digit figure is no 0).
std::optional<int> Form33::enteroDe(QLineEdit* caja)
{
    // The focus a refusal gives the box is no operator leaving another box.
    const QScopedValueRollback<bool> leyendo(leyendo_, true);
    const std::optional<platform::Decimal> numero = core::importeDe(caja);
    if (!numero)
        return std::nullopt;
    return static_cast<int>(numero->toLongLong());
}

void Form33::dejaCaja(QLineEdit* caja, int maximo, QString& ultimo)
{
    const std::optional<int> numero = enteroDe(caja);
    if (!numero) {
        caja->setText(ultimo);
        return;
    }
    if (*numero > maximo)
        caja->setText(QString::number(maximo));
    ultimo = caja->text();
    Command1_Click();
}

void Form33::Text1_LostFocus()
{
    dejaCaja(Text1, 5, ultimasColumnas_);
}

void Form33::Text2_LostFocus()
{
    dejaCaja(Text2, 60, ultimosSegundos_);
}

void Form33::Command1_Click()
{
    // A refusal gives its box the focus: no box left by the operator.
    const QScopedValueRollback<bool> leyendo(leyendo_, true);
    const std::optional<int> columnas = enteroDe(Text1);
    const std::optional<int> segundos = columnas ? enteroDe(Text2) : std::nullopt;
    if (!segundos ||
        !core::numeroCabe(Text3, [](const QString& texto) { return texto.count(QLatin1Char('.')) <= 1; }))
        return;
    // The minimum amount as the box reads it, in the plain form the server
    // reads ("1234.56"); blank for none.
    const std::optional<QString> monto = core::importeTexto(Text4);
    if (!monto)
        return;
    const QString fecha = reports::VentanaReporte::fechatexto(DTPicker1->date());
    for (int i = 0; i < List1->count(); ++i) {
        if (!List1->item(i)->isSelected())
            continue;
        abremonitor(fecha, core::primerapalabra(Combo3->currentText()), List1->item(i)->text(), Text3->text(),
                    *monto, core::primerapalabra(Combo2->currentText()), static_cast<qint16>(*columnas),
                    static_cast<double>(*segundos));
    }
}

} // namespace draws
