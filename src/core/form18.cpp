#include "core/form18.h"

#include "core/conexion.h"
#include "core/enduda.h"
#include "core/filtros.h"
#include "core/masteredita.h"
#include "core/rutinas.h"
#include "core/sesion.h"
#include "platform/db/calltext.h"
#include "platform/db/command.h"
#include "platform/db/outcomeunknown.h"
#include "platform/regional.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/vbtext.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

using platform::msgbox;
using platform::db::DataType;
using platform::db::Direction;
namespace msg = platform::msg;

namespace {

// The window's own refusals carry this title, without the accent.
const QString TituloAviso = QStringLiteral("Atencion!");
// mensajessp1's answer for a seller it does not know.
const QString SinVendedor = QStringLiteral("6");

// What the operator is told of a message whose sending could not be learnt,
// and of what the next press learnt of it.
const QString EnvioEnDuda = QStringLiteral(
    "Se perdió la conexión con el servidor y no se pudo saber si el mensaje fue enviado. Cuando el "
    "servidor responda, presione de nuevo Enviar Mensaje: primero se averiguará si el mensaje salió, y "
    "no se enviará dos veces.");
// Said after EnvioEnDuda when the doubt could not be kept in the program
// folder: only this run of the program remembers it.
const QString DudaSinGuardar = QStringLiteral(
    " No se pudo guardar esta duda en la carpeta del programa: no cierre el programa antes de presionar "
    "de nuevo Enviar Mensaje.");
const QString SigueEnDuda = QStringLiteral(
    "Todavía no se puede saber si el mensaje anterior fue enviado, y no se envió nada. Presione de nuevo "
    "Enviar Mensaje más tarde: primero se averiguará si el mensaje salió, y no se enviará dos veces.");
// Of the message typed, and of another, named as the "cannot be known" box
// names it (one press may decide several).
const QString AnteriorEnviado = QStringLiteral(
    "El mensaje anterior sí fue enviado antes de perderse la conexión; no se envió otra vez.");
const QString OtroEnviado = QStringLiteral(
    "El mensaje anterior %1 sí fue enviado antes de perderse la conexión.");
const QString OtroNoEnviado = QStringLiteral("El mensaje anterior %1 no fue enviado.");
// A doubt decided that could not be taken out of ENDUDA.DAT: said after
// what was learnt, and nothing goes, since the next press would decide it
// again. Either cause is named: the disk, or this user's rights.
const QString DudaSinQuitar = QStringLiteral(
    " Pero no se pudo quitar esa duda del archivo %1, y no se envió nada: el disco está lleno, o este "
    "usuario no puede escribir en la carpeta del programa o en el archivo %2. El administrador libera "
    "espacio o da a todos los usuarios del programa derecho de escritura sobre ellos; después presione de "
    "nuevo Enviar Mensaje.");
// ENDUDA.LCK cannot be opened: whether the copy that left the same message
// in doubt still runs cannot be told, and nothing goes.
const QString SinCerrojo = QStringLiteral(
    "No se puede abrir el archivo %1, con el que el programa sabe si otra copia suya que dejó este mismo "
    "mensaje en duda sigue abierta, y no se envió nada: el administrador debe dar a todos los usuarios del "
    "programa derecho de lectura y escritura sobre ese archivo. Después presione de nuevo Enviar Mensaje.");
// The file that keeps a message in doubt cannot be read: whether one is in
// doubt cannot be told, and nothing goes until it can. Taking the file
// away forgets whatever it kept: said, with how to find out first.
const QString DudaIlegible = QStringLiteral(
    "No se puede leer el archivo %1, donde el programa guarda el mensaje cuyo envío quedó en duda, y no "
    "se envió nada: revise ese archivo o retírelo, y presione de nuevo Enviar Mensaje. Si lo retira, el "
    "programa ya no podrá averiguar si ese mensaje salió, y al escribirlo de nuevo podría enviarse dos "
    "veces: antes, pregunte a los vendedores si recibieron el último mensaje que se intentó enviar.");
// The same message is in doubt in another copy of the program, still
// running (a shared program folder, or the program opened twice): that
// copy finds out, and nothing goes meanwhile.
const QString EnOtraCopia = QStringLiteral(
    "Este mismo mensaje quedó en duda en otra copia del programa que sigue abierta, y no se envió nada: "
    "presione de nuevo Enviar Mensaje en esa copia, que averiguará si el mensaje salió y no lo enviará dos "
    "veces.");
// A message in doubt whose mark the server no longer keeps (removed with
// the old ones): whether it went can never be told. The doubt is over;
// nothing went, and the operator finds out before sending it again.
const QString DudaOlvidada = QStringLiteral(
    "No se puede saber si el mensaje anterior (\"%1\", para %2), que quedó en duda%3, fue enviado: el "
    "servidor ya no guarda con qué averiguarlo, y no se envió nada. Antes de enviarlo de nuevo, pregunte "
    "%4: si presiona de nuevo Enviar Mensaje, se enviará, y si ya había salido llegará dos veces.");

bool aTodos(const MensajeEnDuda& duda)
{
    return duda.codigo == primerapalabra(Form18::TodosLosVendedores);
}

// To whom.
QString para(const MensajeEnDuda& duda)
{
    return aTodos(duda) ? QStringLiteral("todos los vendedores")
                        : QStringLiteral("el vendedor ") + duda.codigo;
}

// The message named: ("text", para whom).
QString cual(const MensajeEnDuda& duda)
{
    return QStringLiteral("(\"%1\", para %2)").arg(duda.mensaje, para(duda));
}

// A message in doubt in another database, from which the session's came
// or which came from the session's (a rehearsal copy): restored from a
// backup, or copied (by template, or a copy of its server's files made
// before the message); the same sign either way. Whether it went cannot be
// learnt here, and nothing went; the operator finds out there, or from the
// sellers; pressing again sends it here.
const QString DudaDeOtraBase = QStringLiteral(
    "El mensaje \"%1\", para %2, quedó en duda%3 en otra base de datos, de la que esta es una copia o que "
    "es una copia de esta (restaurada de un respaldo, o copiada), y en esta no se puede saber si fue "
    "enviado: no se envió nada. Para saberlo, presione de nuevo Enviar Mensaje con el programa conectado a "
    "aquella base de datos, que lo averiguará, o pregunte %4. Si presiona de nuevo Enviar Mensaje aquí, se "
    "enviará en esta base de datos.");

// `texto` with the message in doubt, to whom, when it fell in doubt, and
// whom to ask.
QString sobreLaDuda(const QString& texto, const MensajeEnDuda& duda)
{
    const bool todos = aTodos(duda);
    return texto.arg(duda.mensaje, para(duda),
                     duda.fecha.isValid()
                         ? QStringLiteral(" el ") + duda.fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                         : QString(),
                     todos ? QStringLiteral("a los vendedores si lo recibieron")
                           : QStringLiteral("al vendedor si lo recibió"));
}

QString dudaOlvidada(const MensajeEnDuda& duda)
{
    return sobreLaDuda(DudaOlvidada, duda);
}

// A mark stored by a press (its witness, or the one of the press that told
// the operator), asked after as the message's own work is.
platform::db::UnknownWork marcaDe(const MensajeEnDuda& duda, qint64 marca, qint64 desde)
{
    platform::db::UnknownWork w = duda.trabajo;
    w.mark = marca;
    w.since = desde;
    return w;
}

// A message in doubt in another database of the same origin as the
// session's (a copy of it, or it a copy of the session's), pressed again:
// whether it goes now. The operator told of it in this database
// once (the witness of that press is here), it goes; otherwise nothing
// goes, the operator is told, and that is noted. Never decided here, nor
// dropped.
bool avisaDeOtraBase(const MensajeEnDuda& duda)
{
    const QString& base = sesion().enduda.base;
    for (const MensajeEnDuda::Aviso& aviso : duda.avisos) {
        if (aviso.base != base)
            continue;
        switch (sesion().conexion.fateOf(marcaDe(duda, aviso.testigo, aviso.desde))) {
        case platform::db::WorkFate::Committed: return true;
        case platform::db::WorkFate::Unknown:
            msgbox(SigueEnDuda, msg::Information, TituloAtencion);
            return false;
        case platform::db::WorkFate::NotCommitted:
        case platform::db::WorkFate::Forgotten: break;
        }
    }
    avisadaEnDuda(duda);
    msgbox(sobreLaDuda(DudaDeOtraBase, duda), msg::Information, TituloAtencion);
    return false;
}

} // namespace

const QString Form18::MensajeInicial = QStringLiteral(
    "Escriba aqui su Mensaje y Luego haga Click en el Boton de ENVIAR");
const QString Form18::TodosLosVendedores = QStringLiteral("@@@@@ - TODOS LOS VENDEDORES");

Form18::Form18()
    : Combo1(new QComboBox)
    , Text1(new QLineEdit(MensajeInicial))
    , Command1(new QPushButton(QStringLiteral("Enviar Mensaje")))
    , Command2(new QPushButton(QStringLiteral("Regresar")))
{
    setWindowTitle(QStringLiteral("Vesk Mensajes - Envio de Mensajes Instantaneos"));
    setFrame({.fixedBorder = true, .maxButton = false});
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(420);
    conectaseleccionatodo(Text1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &Form18::enviar);
    connect(Command2, &QPushButton::clicked, this, &Form18::regresar);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Vendedor"), Combo1);
    campos->addRow(QStringLiteral("Mensaje"), Text1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Command1);
    botones->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botones);
}

void Form18::onLoad()
{
    manejoerrores(Trampa::reejecuta().numerada(), [this] { carga(); });
}

void Form18::carga()
{
    Sesion& s = sesion();
    s.modoedicion.clear();
    s.puerto = puertoservidor();
    reconecta(AlFallar::Termina, TituloBackOffice);
    renuevaconexion();
    platform::db::RecordSet rs = s.conexion.execute(platform::db::callText(
        QStringLiteral("DSPVEn"), {QStringLiteral("4"), QStringLiteral("00000"), s.usuarioactual}));
    Combo1->clear();
    if (rs.recordCount() == 0) {
        msgbox(QStringLiteral("No hay vendedores registrados, para poder utilizar esta opción "
                              "registre al menos un vendedor"),
               msg::Critical, TituloAtencion);
        return;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        Combo1->addItem(
            platform::regional::toText(rs.value(QStringLiteral("codvendedor"))) + QStringLiteral(" - ") +
            platform::vb::trim(platform::regional::toText(rs.value(QStringLiteral("nombre_vend")))));
    Combo1->addItem(TodosLosVendedores);
    Combo1->setCurrentIndex(Combo1->count() - 1);
    s.rsgeneral4 = platform::db::RecordSet();
    fechaservidor();
}

QString Form18::rechazo(const QString& codigo) const
{
    const QString mensaje = Text1->text();
    if (mensaje == MensajeInicial || Combo1->currentText().isEmpty() || mensaje.isEmpty())
        return QStringLiteral("Debe llenar todos los campos");
    if (codigo.size() > LargoCodigo)
        return QStringLiteral("El código del vendedor no puede tener más de %1 caracteres").arg(LargoCodigo);
    if (mensaje.size() > LargoMensaje)
        return QStringLiteral("El mensaje no puede tener más de %1 caracteres").arg(LargoMensaje);
    return {};
}

void Form18::enviar()
{
    const QString codigo = primerapalabra(Combo1->currentText());
    const QString motivo = rechazo(codigo);
    if (!motivo.isEmpty()) {
        msgbox(motivo, msg::Critical, TituloAviso);
        return;
    }
    const QString mensaje = Text1->text();
    const bool hecho = manejoerrores(Trampa::reejecuta().numerada(), [this, codigo] { envia(codigo); });
    // The press could not even ask after the message in doubt (the server
    // still out of reach, told by the trap): nothing went.
    if (!hecho && puedeHaberEnDuda(codigo, mensaje))
        msgbox(SigueEnDuda, msg::Information, TituloAtencion);
}

bool Form18::averiguaEnDuda(const QString& codigo)
{
    // The press's witness, stored first, lost with its session: nothing of
    // the message went, whatever became of the witness (a mark of its own,
    // nothing the operator sees): told as work that did not complete (run
    // again once the server answers), never as work that was or may have
    // been done.
    try {
        identidadBase();
    } catch (const platform::db::DbError& e) {
        if (platform::db::outcomeUnknown(e) ||
            (e.connectionLost() && e.lostWork() == platform::db::LostWork::CommittedUnanswered))
            throw e.withLostWork(platform::db::LostWork::RolledBack);
        throw;
    }
    // Read again at every press: another copy of the program may have kept
    // or decided a doubt since.
    DudasPorDecidir porDecidir;
    try {
        porDecidir = dudasPorDecidir(codigo, Text1->text());
    } catch (const CerrojoInaccesible& e) {
        msgbox(SinCerrojo.arg(QString::fromStdString(e.what())), msg::Critical, TituloAviso);
        return false;
    } catch (const EnDudaIlegible& e) {
        msgbox(DudaIlegible.arg(QString::fromStdString(e.what())), msg::Critical, TituloAviso);
        return false;
    }
    if (porDecidir.enOtraCopia) {
        msgbox(EnOtraCopia, msg::Information, TituloAtencion);
        return false;
    }
    // What was learnt of each doubt, said once it is forgotten; where it
    // could not be forgotten in the file, said with that, and nothing goes.
    const auto dice = [](const MensajeEnDuda& duda, const QString& texto) {
        if (olvidaEnDuda(duda)) {
            if (!texto.isEmpty())
                msgbox(texto, msg::Information, TituloAtencion);
            return true;
        }
        const QString sinQuitar = DudaSinQuitar.arg(platform::programFile(ArchivoEnDuda),
                                                    platform::programFile(CerrojoEnDuda));
        msgbox((texto.isEmpty() ? QStringLiteral("El mensaje anterior no fue enviado.") : texto) + sinQuitar,
               msg::Critical, TituloAviso);
        return false;
    };
    for (const MensajeEnDuda& duda : porDecidir.deOtraBase)
        if (!avisaDeOtraBase(duda))
            return false;
    for (const MensajeEnDuda& duda : porDecidir.dudas) {
        const bool mismo = duda.codigo == codigo && duda.mensaje == Text1->text();
        // Its press's witness missing, and not removed with the old marks:
        // this database never saw that press (a copy of it made before, or
        // the one its own was copied from). Missing less than a day after it
        // was stored, its own database cannot have removed it yet: a copy
        // whose own removals passed its number, the same.
        if (duda.testigo != 0) {
            const platform::db::WorkFate vista = sesion().conexion.fateOf(
                marcaDe(duda, duda.testigo, duda.testigoDesde));
            if (vista == platform::db::WorkFate::Unknown) {
                msgbox(SigueEnDuda, msg::Information, TituloAtencion);
                return false;
            }
            constexpr qint64 UnDia = 24 * 60 * 60;
            const bool reciente = duda.testigoHora > 0 && sesion().enduda.ahora - duda.testigoHora < UnDia;
            if (vista == platform::db::WorkFate::NotCommitted ||
                (vista == platform::db::WorkFate::Forgotten && reciente)) {
                if (mismo && !avisaDeOtraBase(duda))
                    return false;
                continue;
            }
        }
        switch (sesion().conexion.fateOf(duda.trabajo)) {
        case platform::db::WorkFate::Unknown:
            msgbox(SigueEnDuda, msg::Information, TituloAtencion);
            return false;
        case platform::db::WorkFate::Forgotten: dice(duda, dudaOlvidada(duda)); return false;
        case platform::db::WorkFate::Committed:
            if (!dice(duda, mismo ? AnteriorEnviado : OtroEnviado.arg(cual(duda))))
                return false;
            if (mismo) {
                Text1->clear();
                Text1->setFocus();
                return false;
            }
            break;
        case platform::db::WorkFate::NotCommitted:
            if (!dice(duda, mismo ? QString() : OtroNoEnviado.arg(cual(duda))))
                return false;
            break;
        }
    }
    return true;
}

void Form18::envia(const QString& codigo)
{
    renuevaconexion();
    if (!averiguaEnDuda(codigo))
        return;
    platform::db::Command cmd = comandoact(QStringLiteral("mensajessp1"));
    cmd.append(QStringLiteral("@xcodigo_vend"), DataType::VarChar, Direction::Input, LargoCodigo, codigo);
    cmd.append(QStringLiteral("@mensaje"), DataType::VarChar, Direction::Input, LargoMensaje, Text1->text());
    cmd.append(QStringLiteral("@vend_envia"), DataType::VarChar, Direction::Input, 5,
               QStringLiteral("*****"));
    cmd.append(QStringLiteral("@xmodo"), DataType::VarChar, Direction::Input, 1, QStringLiteral("0"));
    try {
        cmd.execute();
    } catch (const platform::db::OutcomeUnknown& e) {
        const bool guardada = guardaEnDuda(
            MensajeEnDuda{codigo, Text1->text(), e.work(), QDateTime::currentDateTime()});
        msgbox(EnvioEnDuda + (guardada ? QString() : DudaSinGuardar), msg::Information, TituloAtencion);
        return;
    }
    const QString retorno = respuesta(cmd);
    if (retorno == SinVendedor) {
        msgbox(QStringLiteral("El vendedor ") + codigo + QStringLiteral(" no está registrado"), msg::Critical,
               TituloAviso);
        return;
    }
    if (retorno != QStringLiteral("0")) {
        msgbox(QStringLiteral("El mensaje no fue enviado, el servidor lo rechazó: código ") + retorno,
               msg::Critical, TituloAviso);
        return;
    }
    msgbox(QStringLiteral("Mensaje enviado con exito!"), msg::Information, TituloAtencion);
    Text1->clear();
    Text1->setFocus();
}

void Form18::regresar()
{
    close();
}

bool Form18::onKeyPreview(QKeyEvent* evento)
{
    return teclasventana(*evento, [this] { regresar(); });
}

} // namespace core
