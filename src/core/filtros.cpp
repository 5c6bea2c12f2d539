#include "core/filtros.h"

#include "core/masteredita.h"
#include "core/rutinas.h"

#include "platform/messages.h"
#include "platform/regional.h"
#include "platform/ui/boxcaption.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace core {
namespace {

bool esDigito(int tecla)
{
    return tecla >= '0' && tecla <= '9';
}

// A key that pastes the clipboard (Ctrl+V, Shift+Insert).
bool esPegado(const QKeyEvent& evento)
{
    return evento.matches(QKeySequence::Paste);
}

// An amount's text in a box's format, in its parts as written (the one
// reading of platform/regional.h): nullopt for a text that cannot stand in
// the box, even while the operator edits it.
// A mark where the format takes figures alone.
bool marcaDeMas(const QString& texto, const FormatoImporte& formato)
{
    return formato.soloCifras && (texto.contains(QLatin1Char('.')) || texto.contains(QLatin1Char(',')));
}

std::optional<platform::regional::NumberParts> partesImporte(const QString& texto,
                                                             const FormatoImporte& formato)
{
    if (marcaDeMas(texto, formato))
        return std::nullopt;
    return platform::regional::numberParts(texto, formato.signo);
}

bool cabePartes(const platform::regional::NumberParts& partes, EscalaNumero escala)
{
    return partes.wholeDigits() <= escala.precision - escala.escala &&
           partes.fraction.size() <= escala.escala;
}

// The message of a text that is no number in its box's format.
void avisaNoEsNumero(const QString& campo)
{
    platform::msgbox(QStringLiteral("El campo %1 no contiene un número válido").arg(campo),
                     platform::msg::Critical, TituloAtencion);
}

// The message of a number beyond the digits its box holds.
void avisaNoCabe(EscalaNumero escala, const QString& campo)
{
    platform::msgbox(QStringLiteral("El campo %1 no puede tener más de %2 enteros ni más de %3 decimales")
                         .arg(campo)
                         .arg(escala.precision - escala.escala)
                         .arg(escala.escala),
                     platform::msg::Critical, TituloAtencion);
}

// The one handler of a box: its rules on the typed keys, its limits on the
// whole text, its selection on focus. A child of the box: goes with it.
class ManejadorCaja final : public QObject {
public:
    // Answers the key code to let through, 0 to drop it.
    using Regla = std::function<int(const QLineEdit&, int)>;
    struct Importe {
        EscalaNumero escala;
        FormatoImporte formato;
    };

    // The box's handler; null when it has none and `crea` is false.
    static ManejadorCaja* de(QLineEdit* caja, bool crea = true)
    {
        for (QObject* hijo : caja->children())
            if (auto* existente = dynamic_cast<ManejadorCaja*>(hijo))
                return existente;
        return crea ? new ManejadorCaja(caja) : nullptr;
    }

    // A blank the window's save judges as it says: empty, or blanks the
    // window itself put in (the operator has not edited the box since).
    bool vacia() const { return cajaVacia(*caja_); }

    void agregaRegla(Regla regla) { reglas_.append(std::move(regla)); }
    void filtraNumero() { filtraNumero_ = true; }
    bool filtraNumeros() const { return filtraNumero_; }
    std::optional<EscalaNumero> escala() const
    {
        return importes_.isEmpty() ? std::nullopt : std::optional(importes_.front().escala);
    }
    void seleccionaAlEntrar() { selecciona_ = true; }

    void limitaLargo(int caracteres, const QString& campo, int parametro)
    {
        caracteres_ = caracteres;
        campo_ = campo;
        parametro_ = std::max(caracteres, parametro);
        vigilaTexto();
    }
    void limitaCodigo(int caracteres, const QString& campo)
    {
        codigo_ = caracteres;
        campo_ = campo;
    }
    void limitaImporte(EscalaNumero escala, const FormatoImporte& formato, const QString& campo)
    {
        importes_.append({escala, formato});
        if (!campo.isEmpty())
            campo_ = campo;
        vigilaTexto();
    }

    // The save's check of the box: false, after telling the operator and
    // giving the box the focus, when what the box sends is longer than its
    // parameter (the whole text, or the code of an editable list's text),
    // or when an amount box holds a text that is no number in its format or
    // a number beyond its digits. An empty amount box passes: what empty
    // means is the window's to say. Blanks the operator typed hold no
    // number, as pasted blanks hold none, and are refused naming the box;
    // blanks the window put in (a record's blank column) are its blank.
    bool cabe() const
    {
        const bool porCodigo = codigo_ > 0;
        const int ancho = porCodigo ? codigo_ : parametro_;
        const bool cabeLargo = ancho == 0 ||
                               cabeTexto(porCodigo ? primerapalabra(caja_->text()) : caja_->text(), ancho,
                                         campo());
        if (cabeLargo &&
            (vacia() || std::all_of(importes_.cbegin(), importes_.cend(),
                                    [this](const Importe& i) { return juzgaImporte(caja_->text(), i); })))
            return true;
        enfoca();
        return false;
    }
    // The number the box holds, read in its format, for the save: none,
    // after telling the operator and giving the box the focus, when the box
    // is blank, holds no number or holds more than its limits.
    std::optional<platform::Decimal> importe() const
    {
        Q_ASSERT(!importes_.isEmpty());
        if (!cabe())
            return std::nullopt;
        if (esBlanco()) {
            avisaNoEsNumero(campo());
            enfoca();
            return std::nullopt;
        }
        return leeImporte(caja_->text(), importes_.front().formato);
    }
    // What the messages call the box: the name it was given, its accessible
    // name, or the caption of the label that stands for it in its window.
    QString campo() const
    {
        if (!campo_.isEmpty())
            return campo_;
        return platform::ui::boxCaption(*representante());
    }

    // Whether the whole text may stand in the box. A refused text is
    // looked at once the box is done with it: when the box went back to
    // its previous text, an edit of the operator (a paste, a drop) was
    // refused, and the operator is told why; when the box kept it, the
    // window put it there, and the save will judge it.
    bool admite(const QString& texto)
    {
        if (edicionTecleada_ || (!esLargo(texto) && importeQueNoAdmite(texto) == importes_.cend()))
            return true;
        rechaza(texto);
        return false;
    }

    // A text the box refused, typed (a key beyond the length limit) or
    // pasted: the operator is told why once the box is done with it,
    // naming the box.
    void rechaza(const QString& texto)
    {
        rechazado_ = texto;
        if (!revisionPendiente_) {
            revisionPendiente_ = true;
            QTimer::singleShot(0, this, [this] { revisaRechazo(); });
        }
    }

    // A character the operator types into an amount box, the key rules
    // left aside, and judged by the save as the box's text.
    void tecleaCaracter(QChar caracter)
    {
        const bool antes = edicionTecleada_;
        edicionTecleada_ = !importes_.isEmpty();
        caja_->insert(QString(caracter));
        edicionTecleada_ = antes;
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != caja_)
            return false;
        // A key's edit ends with its release, or when the focus moves
        // before it (a message box that Enter opened takes the release).
        if (evento->type() == QEvent::KeyRelease || evento->type() == QEvent::FocusOut) {
            edicionTecleada_ = false;
            return false;
        }
        if (evento->type() == QEvent::KeyPress) {
            const auto* tecleo = static_cast<QKeyEvent*>(evento);
            // A paste, however it is asked for, goes through the box's
            // check as a pasted text: never through the key rules.
            if (esPegado(*tecleo)) {
                edicionTecleada_ = false;
                return false;
            }
            // An amount box takes every key a text box takes (letters,
            // signs, blanks, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+Z…) and keeps
            // what is typed as typed, beyond its room too: the save reads
            // the whole text, or refuses it naming the box. A key the
            // rules dropped would let the keys after it form another
            // number from what is left.
            edicionTecleada_ = !importes_.isEmpty();
            if (edicionTecleada_)
                return false;
            const int tecla = codigotecla(*tecleo);
            if (tecla < 0 || reglas_.isEmpty())
                return false;
            for (const Regla& regla : std::as_const(reglas_))
                if (regla(*caja_, tecla) == 0)
                    return true;
            return false;
        }
        if (evento->type() == QEvent::FocusIn && selecciona_)
            caja_->selectAll();
        return false;
    }

private:
    class Validador final : public QValidator {
    public:
        explicit Validador(ManejadorCaja* manejador) : QValidator(manejador), manejador_(manejador) {}
        State validate(QString& texto, int&) const override
        {
            return manejador_->admite(texto) ? Acceptable : Invalid;
        }

    private:
        ManejadorCaja* manejador_;
    };

    explicit ManejadorCaja(QLineEdit* caja) : QObject(caja), caja_(caja) { caja->installEventFilter(this); }

    // A box empty or holding blanks only: no amount at all.
    bool esBlanco() const { return caja_->text().trimmed().isEmpty(); }

    void enfoca() const
    {
        QWidget* destino = representante();
        if (destino->isVisibleTo(destino->window()) && destino->isEnabled())
            destino->setFocus();
    }

    // The digits that hold in the box: a box of fewer characters than the
    // whole digits of its scale takes no more whole digits than
    // characters, and says so.
    EscalaNumero escalaQueRige(const Importe& importe) const
    {
        const EscalaNumero escala = importe.escala;
        if (caracteres_ <= 0 || caracteres_ >= escala.precision - escala.escala)
            return escala;
        return {caracteres_ + escala.escala, escala.escala};
    }

    // Whether the whole text is a number of the box that fits; false after
    // telling the operator why not: beyond its digits, or no number.
    bool juzgaImporte(const QString& texto, const Importe& importe) const
    {
        const auto partes = partesImporte(texto, importe.formato);
        if (partes && !cabePartes(*partes, importe.escala)) {
            avisaNoCabe(escalaQueRige(importe), campo());
            return false;
        }
        if (!partes || !leeImporte(texto, importe.formato)) {
            avisaNoEsNumero(campo());
            return false;
        }
        return true;
    }

    // The control the operator sees: the editable list that holds the
    // box, or the box itself.
    QWidget* representante() const
    {
        auto* lista = qobject_cast<QComboBox*>(caja_->parentWidget());
        return lista && lista->lineEdit() == caja_ ? static_cast<QWidget*>(lista) : caja_;
    }

    // Every change of the text, typed, pasted, dropped or set, goes through
    // the box's validator: one that refuses leaves the box as it was.
    void vigilaTexto()
    {
        if (!validador_) {
            validador_ = new Validador(this);
            caja_->setValidator(validador_);
        }
    }

    void revisaRechazo()
    {
        revisionPendiente_ = false;
        if (caja_->text() == rechazado_)
            return;
        const auto importe = importeQueNoAdmite(rechazado_);
        if (campo().isEmpty())
            QApplication::beep();
        else if (esLargo(rechazado_))
            cabeTexto(rechazado_, caracteres_, campo());
        else if (importe != importes_.cend())
            juzgaImporte(rechazado_, *importe);
    }

    bool esLargo(const QString& texto) const { return caracteres_ > 0 && texto.size() > caracteres_; }

    // The first amount rule `texto` breaks, or the end.
    QList<Importe>::const_iterator importeQueNoAdmite(const QString& texto) const
    {
        return std::find_if(importes_.cbegin(), importes_.cend(),
                            [&texto](const Importe& i) { return !cabeImporte(texto, i.escala, i.formato); });
    }

    QLineEdit* caja_;
    QList<Regla> reglas_;
    bool selecciona_ = false;
    bool filtraNumero_ = false;
    int caracteres_ = 0;
    int parametro_ = 0;
    int codigo_ = 0;
    QString campo_;
    QList<Importe> importes_;
    Validador* validador_ = nullptr;
    QString rechazado_;
    bool revisionPendiente_ = false;
    // A key of the operator is being edited into an amount box: its text
    // stands as typed, for the save to judge.
    bool edicionTecleada_ = false;
};

// A key that puts a character into the text (not Backspace, Enter, Esc).
bool escribe(int tecla)
{
    return tecla >= ' ' && tecla != 127;
}

} // namespace

int codigotecla(const QKeyEvent& evento)
{
    switch (evento.key()) {
    case Qt::Key_Backspace: return TeclaBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TeclaEnter;
    case Qt::Key_Escape: return TeclaEsc;
    default: break;
    }
    const QString texto = evento.text();
    if (texto.size() != 1 || evento.key() == Qt::Key_Tab || evento.key() == Qt::Key_Backtab ||
        evento.key() == Qt::Key_Delete)
        return -1;
    // A Ctrl+letter shortcut (Ctrl+A, Ctrl+C…) types no character, whatever
    // text the platform gives it: its control code, as an X keyboard sends
    // it. Ctrl+Alt (AltGr) types its character.
    const QChar c = texto.at(0);
    const Qt::KeyboardModifiers mods = evento.modifiers();
    if (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier) && c.unicode() < 128 &&
        c.isLetter())
        return c.toUpper().unicode() & 0x1f;
    return c.unicode();
}

int filtrodecimal(const QString& texto, int tecla)
{
    if (tecla == TeclaEnter || tecla == TeclaBackspace || esDigito(tecla))
        return tecla;
    if (tecla == '.' && !texto.contains(QLatin1Char('.')))
        return tecla;
    return 0;
}

int filtroentero(int tecla)
{
    return tecla == TeclaEnter || tecla == TeclaBackspace || esDigito(tecla) ? tecla : 0;
}

QString textoTecleado(const QLineEdit& caja, QChar caracter)
{
    QString texto = caja.text();
    if (caja.hasSelectedText()) {
        const int inicio = caja.selectionStart();
        return texto.replace(inicio, caja.selectedText().size(), caracter);
    }
    return texto.insert(caja.cursorPosition(), caracter);
}

bool cabeImporte(const QString& texto, int precision, int escala)
{
    return cabeImporte(texto, EscalaNumero{precision, escala});
}

bool cabeImporte(const QString& texto, EscalaNumero escala, const FormatoImporte& formato)
{
    const auto partes = partesImporte(texto, formato);
    return partes && cabePartes(*partes, escala);
}

std::optional<platform::Decimal> leeImporte(const QString& texto, const FormatoImporte& formato)
{
    if (marcaDeMas(texto, formato))
        return std::nullopt;
    return platform::regional::readNumber(texto, platform::regional::LoneMark::Decimal, formato.signo);
}

bool cajaVacia(const QLineEdit& caja)
{
    return caja.text().isEmpty() || (caja.text().trimmed().isEmpty() && !caja.isModified());
}

std::optional<EscalaNumero> escalaDe(QLineEdit* caja)
{
    const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
    return manejador ? manejador->escala() : std::nullopt;
}

bool filtraNumero(QLineEdit* caja)
{
    const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
    return manejador && manejador->filtraNumeros();
}

QString nombreCaja(QLineEdit* caja)
{
    const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
    return manejador ? manejador->campo() : QString();
}

std::optional<platform::Decimal> importeDe(QLineEdit* caja)
{
    const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
    Q_ASSERT(manejador);
    return manejador ? manejador->importe() : std::nullopt;
}

bool numeroCabe(QLineEdit* caja, const std::function<bool(const QString&)>& valido)
{
    if (valido(caja->text()))
        return true;
    avisaNoEsNumero(nombreCaja(caja));
    if (caja->isEnabled())
        caja->setFocus();
    return false;
}

QString textoPlano(const QString& texto)
{
    const auto numero = leeImporte(texto, FormatoImporte{.signo = true});
    return numero ? numero->toString() : texto;
}

std::optional<QString> importeTexto(QLineEdit* caja)
{
    const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
    if (caja->text().isEmpty() || (manejador && manejador->vacia()))
        return QString();
    const auto importe = importeDe(caja);
    return importe ? std::optional(importe->toString()) : std::nullopt;
}

void conectaLimiteImporte(QLineEdit* caja, int precision, int escala)
{
    conectaLimiteImporte(caja, EscalaNumero{precision, escala});
}

void conectaLimiteImporte(QLineEdit* caja, EscalaNumero escala, const FormatoImporte& formato,
                          const QString& campo)
{
    ManejadorCaja::de(caja)->limitaImporte(escala, formato, campo);
}

void tecleaEnCaja(QLineEdit* caja, QChar caracter)
{
    ManejadorCaja::de(caja)->tecleaCaracter(caracter);
}

void conectafiltrodecimal(QLineEdit* caja)
{
    ManejadorCaja::de(caja)->filtraNumero();
    ManejadorCaja::de(caja)->agregaRegla(
        [](const QLineEdit& c, int tecla) { return filtrodecimal(c.text(), tecla); });
}

void conectafiltroentero(QLineEdit* caja)
{
    ManejadorCaja::de(caja)->filtraNumero();
    ManejadorCaja::de(caja)->agregaRegla([](const QLineEdit&, int tecla) { return filtroentero(tecla); });
}

void conectaseleccionatodo(QLineEdit* caja)
{
    ManejadorCaja::de(caja)->seleccionaAlEntrar();
}

void conectaseleccionatodo(QComboBox* lista)
{
    if (lista->lineEdit())
        conectaseleccionatodo(lista->lineEdit());
}

void conectaLimite(QLineEdit* caja, int caracteres, const QString& campo, int parametro)
{
    ManejadorCaja* manejador = ManejadorCaja::de(caja);
    manejador->agregaRegla([caracteres, manejador](const QLineEdit& c, int tecla) {
        const bool cabe = c.text().size() - c.selectedText().size() < caracteres;
        if (!escribe(tecla) || cabe)
            return tecla;
        manejador->rechaza(textoTecleado(c, QChar(tecla)));
        return 0;
    });
    manejador->limitaLargo(caracteres, campo, parametro);
}

void conectaLimiteCodigo(QComboBox* lista, int caracteres, const QString& campo)
{
    Q_ASSERT(lista->lineEdit());
    ManejadorCaja::de(lista->lineEdit())->limitaCodigo(caracteres, campo);
}

bool cabeTexto(const QString& texto, int ancho, const QString& campo)
{
    if (texto.size() <= ancho)
        return true;
    platform::msgbox(QStringLiteral("El campo %1 no puede tener más de %2 caracteres").arg(campo).arg(ancho),
                     platform::msg::Critical, TituloAtencion);
    return false;
}

bool cabeLimite(QComboBox* lista)
{
    const ManejadorCaja* manejador = lista->lineEdit() ? ManejadorCaja::de(lista->lineEdit(), false)
                                                       : nullptr;
    return !manejador || manejador->cabe();
}

bool cabenLimites(const QWidget* ventana)
{
    const QList<QLineEdit*> cajas = ventana->findChildren<QLineEdit*>();
    return std::all_of(cajas.cbegin(), cajas.cend(), [](QLineEdit* caja) {
        const ManejadorCaja* manejador = ManejadorCaja::de(caja, false);
        return !manejador || manejador->cabe();
    });
}

bool teclasventana(const QKeyEvent& evento, const std::function<void()>& cerrar,
                   const std::function<void()>& principal)
{
    if (evento.type() != QEvent::KeyPress)
        return false;
    const int tecla = codigotecla(evento);
    if (tecla == TeclaEsc && cerrar)
        cerrar();
    else if (tecla == TeclaEnter && principal)
        principal();
    return false;
}

} // namespace core
