#include "draws/numeroganador.h"

#include "core/filtros.h"
#include "core/masteredita.h"

#include "platform/messages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

namespace draws {

namespace {

const QChar Asterisco = QLatin1Char('*');

bool esCifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void avisa(const QString& mensaje)
{
    platform::msgbox(mensaje, platform::msg::Critical, core::TituloAtencion);
}

// The box's keys and the texts it is given. A text it refuses is looked at
// once the box is done with it: back on its previous text, the operator's
// edit was refused and is told why; still holding it, the window put it
// there and the save judges it.
class ReglaGanador final : public QValidator {
public:
    ReglaGanador(QLineEdit* caja, NumeroGanador numero)
        : QValidator(caja)
        , caja_(caja)
        , numero_(std::move(numero))
    {
        caja->installEventFilter(this);
    }

    State validate(QString& texto, int&) const override
    {
        if (tecleado_)
            return Acceptable;
        const QString falla = numero_.falla(texto, false);
        if (falla.isEmpty())
            return Acceptable;
        rechazado_ = texto;
        falla_ = falla;
        if (!pendiente_) {
            pendiente_ = true;
            QTimer::singleShot(0, caja_, [this] { revisa(); });
        }
        return Invalid;
    }

    // Every key goes on to the box and what it types stays as typed, for
    // the save to judge (a key dropped here would let the keys after it
    // form another number); a paste, however it is asked for, meets the
    // rule. A key's edit ends with its release, or when the focus leaves
    // the box before it.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != caja_)
            return false;
        if (evento->type() == QEvent::KeyRelease || evento->type() == QEvent::FocusOut)
            tecleado_ = false;
        else if (evento->type() == QEvent::KeyPress)
            tecleado_ = !static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste);
        return false;
    }

private:
    void revisa() const
    {
        pendiente_ = false;
        if (caja_->text() != rechazado_)
            avisa(falla_);
    }

    QLineEdit* caja_;
    NumeroGanador numero_;
    mutable QString rechazado_;
    mutable QString falla_;
    mutable bool pendiente_ = false;
    bool tecleado_ = false;
};

} // namespace

QString NumeroGanador::falla(const QString& texto, bool completo) const
{
    const QString figuras = origen ? origen() : QString();
    int asteriscos = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (esCifra(texto[i]))
            continue;
        if (texto[i] != Asterisco || !origen)
            return QStringLiteral("El campo %1 no contiene un número válido").arg(campo);
        if (++asteriscos > 1)
            return QStringLiteral("El campo %1 no puede tener más de un \"*\"").arg(campo);
        if (i >= figuras.size() || figuras[i] != Asterisco)
            return QStringLiteral("El campo %1 solo puede llevar un \"*\" donde lo lleva el 1er Triple")
                .arg(campo);
    }
    if (texto.size() > cifras)
        return QStringLiteral("El campo %1 no puede tener más de %2 caracteres").arg(campo).arg(cifras);
    if (completo && texto.isEmpty() && obligatorio)
        return QStringLiteral("El campo %1 no contiene un número válido").arg(campo);
    if (completo && !texto.isEmpty() && texto.size() != cifras)
        return QStringLiteral("El campo %1 debe tener %2 cifras").arg(campo).arg(cifras);
    return {};
}

void conectaNumeroGanador(QLineEdit* caja, const NumeroGanador& numero)
{
    caja->setValidator(new ReglaGanador(caja, numero));
}

bool numeroGanadorCabe(QLineEdit* caja, const NumeroGanador& numero)
{
    // What the operator typed is judged as typed, blanks included (they are
    // no figures); what the window put in (a recorded column, a derived
    // number) without the blanks around it, and blanks alone there are an
    // empty box.
    const QString texto = core::cajaVacia(*caja) ? QString()
                          : caja->isModified()   ? caja->text()
                                                 : caja->text().trimmed();
    const QString falla = numero.falla(texto, true);
    if (falla.isEmpty())
        return true;
    avisa(falla);
    if (caja->isEnabled())
        caja->setFocus();
    return false;
}

} // namespace draws
