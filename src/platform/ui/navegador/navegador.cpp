#include "platform/ui/navegador/navegador.h"

#include "platform/ui/navegador/composicion.h"
#include "platform/ui/navegador/documento.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPrinter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QtMath>

namespace platform::ui::navegador {

namespace {

constexpr int PasoDesplazamiento = 20;

// The scroll bar as the system's style draws it, but for its thumb, drawn
// dark on the light track: the style's own thumb is near white, as light
// as the page beside it, so that the grey of the track left over read as
// the thumb, on the other side of the page's place.
class PulgarVisible : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* pintor,
                            const QWidget* widget) const override
    {
        const auto* barra = qstyleoption_cast<const QStyleOptionSlider*>(opcion);
        if (control != CC_ScrollBar || !barra || !(barra->subControls & SC_ScrollBarSlider)) {
            QProxyStyle::drawComplexControl(control, opcion, pintor, widget);
            return;
        }
        QStyleOptionSlider sinPulgar(*barra);
        sinPulgar.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &sinPulgar, pintor, widget);
        if (barra->minimum == barra->maximum)
            return; // nothing to scroll: the track alone
        const QRect pulgar = subControlRect(control, barra, SC_ScrollBarSlider, widget);
        pintor->save();
        pintor->setPen(barra->palette.color(QPalette::Shadow));
        pintor->setBrush(barra->palette.color(QPalette::Dark));
        pintor->drawRect(pulgar.adjusted(1, 0, -2, -1));
        pintor->restore();
    }
};

} // namespace

Navegador::Navegador(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A fixed scroll bar keeps the page's width steady, so the page is laid
    // out once per window size and not again when the bar comes and goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    QPalette paleta = viewport()->palette();
    paleta.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(paleta);
    verticalScrollBar()->setSingleStep(PasoDesplazamiento);
    auto* estilo = new PulgarVisible;
    estilo->setParent(this);
    verticalScrollBar()->setStyle(estilo);
}

Navegador::~Navegador() = default;

bool Navegador::navega(const QString& ruta)
{
    ruta_ = ruta;
    composicion_.reset();
    documento_.reset();
    QFile archivo(ruta);
    const bool leido = archivo.open(QIODevice::ReadOnly);
    if (leido) {
        const QString html = QString::fromUtf8(archivo.readAll());
        documento_ = std::make_unique<Documento>(Documento::desdeHtml(html));
        composicion_ = std::make_unique<Composicion>(*documento_, *viewport());
        // Hidden, the browser has no width of its own yet: laying the page
        // out now would be wasted work (and slow: every cell would wrap).
        if (isVisible())
            recompone();
    }
    verticalScrollBar()->setValue(0);
    ajustaBarras();
    viewport()->update();
    return leido;
}

QString Navegador::textoPlano() const
{
    return documento_ ? documento_->textoPlano() : QString();
}

int Navegador::altoPagina() const
{
    return compuesta() ? qCeil(composicion_->alto()) : 0;
}

bool Navegador::compuesta() const
{
    return composicion_ && composicion_->ancho() == viewport()->width();
}

void Navegador::recompone()
{
    if (composicion_ && !compuesta())
        composicion_->compone(viewport()->width());
    ajustaBarras();
}

void Navegador::ajustaBarras()
{
    QScrollBar* barra = verticalScrollBar();
    barra->setRange(0, std::max(0, altoPagina() - viewport()->height()));
    barra->setPageStep(viewport()->height());
}

void Navegador::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (isVisible())
        recompone();
}

void Navegador::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    recompone();
}

void Navegador::keyPressEvent(QKeyEvent* event)
{
    // Home and End go to the page's start and end, as in a browser.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                        : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void Navegador::scrollContentsBy(int, int)
{
    viewport()->update();
}

void Navegador::paintEvent(QPaintEvent* event)
{
    if (!compuesta())
        return;
    QPainter pintor(viewport());
    const int desplazamiento = verticalScrollBar()->value();
    const QRect area = event->rect();
    pintor.translate(0, -desplazamiento);
    composicion_->pinta(pintor, area.top() + desplazamiento, area.bottom() + desplazamiento);
}

bool Navegador::imprime(QPrinter& impresora) const
{
    if (!documento_)
        return false;
    QPainter pintor;
    if (!pintor.begin(&impresora))
        return false;
    Composicion composicion(*documento_, impresora);
    const QRectF area = impresora.pageLayout().paintRectPixels(impresora.resolution());
    composicion.compone(area.width());
    const std::vector<Composicion::Pagina> paginas = composicion.paginas(area.height());
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0 && !impresora.newPage())
            return false;
        const Composicion::Pagina& pagina = paginas[i];
        pintor.save();
        pintor.translate(0, -pagina.desde);
        pintor.setClipRect(QRectF(0, pagina.desde, area.width(), pagina.hasta - pagina.desde));
        composicion.pinta(pintor, pagina);
        pintor.restore();
    }
    return pintor.end();
}

} // namespace platform::ui::navegador
