/*
 * Runs the server's tax processing for one chosen date. Loading puts the session's current date in
 * the picker. Procesar asks for confirmation, then ejecuta calls Proceseimpuestos on the process
 * connection with the date as text and returns the trimmed return value, which procesar turns into
 * one of three messages. After a run, the process connection is closed and the window closes;
 * Escape or Salir close it without running.
 */
#include "fiscal/form30.h"

#include "core/conexion.h"
#include "core/conexionproceso.h"
#include "core/sesion.h"
#include "reports/ventanareporte.h"

#include "platform/db/command.h"
#include "platform/messages.h"
#include "platform/regional.h"
#include "platform/ui/longwork.h"
#include "platform/vbtext.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fiscal {

using platform::db::DataType;
using platform::db::Direction;
namespace msg = platform::msg;

namespace {

const QString Atencion = QStringLiteral("Atención!");

} // namespace

Form30::Form30()
    : XPButton4(new QPushButton(QStringLiteral("Procesar")))
    , XPButton1(new QPushButton(QStringLiteral("Salir")))
    , Desdes(new QDateEdit)
    , Label1(new QLabel(QStringLiteral("Fecha")))
{
    setWindowTitle(QStringLiteral("Procesar Impuestos "));
    setFrame({.fixedBorder = true, .minButton = true, .maxButton = false, .centred = true});
    Desdes->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Desdes->setCalendarPopup(true);
    // The picker refuses any date before the start of 2004.
    Desdes->setDateRange(QDate(2004, 1, 1), QDate(9999, 12, 31));

    auto* fecha = new QHBoxLayout;
    fecha->addStretch();
    fecha->addWidget(Label1);
    fecha->addWidget(Desdes);
    fecha->addStretch();
    auto* botones = new QHBoxLayout;
    botones->addWidget(XPButton4);
    botones->addWidget(XPButton1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(fecha);
    todo->addLayout(botones);
    // The design's client area, 4470 x 1740 twips: wide enough for the
    // caption in the title bar.
    resize(4470 / 15, 1740 / 15);
    setTabOrder(XPButton4, XPButton1);
    setTabOrder(XPButton1, Desdes);
    XPButton4->setFocus();

    // Errors raised by procesar, or by the call it makes, are handled by core::manejoerrores
    // instead of leaving the click slot.
    connect(XPButton4, &QPushButton::clicked, this,
            [this] { core::manejoerrores(core::Trampa::reejecuta().numerada(), [this] { procesar(); }); });
    connect(XPButton1, &QPushButton::clicked, this, &QWidget::close);
}

void Form30::onLoad()
{
    // fechaservidor runs before the session's fechaactual is read. When that text does not parse
    // as a date, the picker keeps the date it already had.
    core::fechaservidor();
    if (const auto dia = platform::regional::parseDate(core::sesion().fechaactual))
        Desdes->setDate(*dia);
    XPButton4->setFocus();
}

bool Form30::onKeyPreview(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

void Form30::procesar()
{
    // Any answer but Yes leaves the window open with nothing sent.
    if (platform::msgbox(QStringLiteral("Desea procesar impuestos?"), msg::YesNo | msg::Question, Atencion) !=
        msg::AnswerYes)
        return;
    const QString codigo = ejecuta(reports::VentanaReporte::fechatexto(Desdes->date()));
    // Only "0" counts as success, and "55" means there was nothing to process; any other code, an
    // empty one included, is reported as a failure.
    if (codigo == u"0")
        platform::msgbox(QStringLiteral("Impuestos procesados con exito!"), msg::Information, Atencion);
    else if (codigo == u"55")
        platform::msgbox(QStringLiteral("No hay jugadas que procesar!"), msg::Critical, Atencion);
    else
        platform::msgbox(QStringLiteral("No se pudo procesar impuestos"), msg::Critical, Atencion);
    // This is reached on every return code, so the process connection that ejecuta opened is
    // closed before the window goes away.
    core::conexionproceso().close();
    close();
}

// The run, with a small window saying what runs until the server answers.
QString Form30::ejecuta(const QString& fecha)
{
    // espera lives to the end of the function, so the wait window stays up through the execute and
    // the read of the return value.
    const platform::ui::LongWork espera(QStringLiteral("Espere por Favor, Procesando Impuestos..."), this);
    platform::db::Command cmd(core::abreconexionproceso(), QStringLiteral("Proceseimpuestos"));
    cmd.setCommandTimeout(core::TiempoProceso);
    cmd.append(QStringLiteral("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    cmd.append(QStringLiteral("@xfecha"), DataType::VarChar, Direction::Input, 10);
    cmd.setValue(QStringLiteral("@xfecha"), platform::vb::trim(fecha));
    cmd.execute();
    return platform::vb::trim(platform::regional::toText(cmd.value(QStringLiteral("@RETURN_VALUE"))));
}

} // namespace fiscal
