#pragma once
// The layout of a report page for one device (the screen or a printer):
// blocks one under the other, table rows as boxes of cells, text wrapped at
// blanks within its box. Columns are sized as browsers size them: none
// narrower than its widest word, the rest shared by the cells'
// percentages; what does not fit even so (a window narrower than the words)
// is clipped at its cell's edge. Each run's width, and what each column
// needs, is measured once; laying the page out again for another width (the
// window resized) only compares those widths with the new columns, so even
// pages of a hundred thousand rows follow a resize at once.

#include "platform/ui/navegador/documento.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>

#include <vector>

class QPaintDevice;
class QPainter;

namespace platform::ui::navegador {

class Composicion {
public:
    // What the cells of one column ask for, in device pixels: the width of
    // their widest word (text is wrapped only at blanks), the width of their
    // longest line unwrapped, and the largest percentage of the table they
    // give (negative: none).
    struct Columna {
        qreal minimo = 0;
        qreal maximo = 0;
        qreal porcentaje = -1;
    };
    // The widths of the columns sharing `ancho` (the table's inside, without
    // the spaces between cells) the way browsers share it: percentages
    // beyond 100 in all are taken from the last columns; every column gets
    // at least its `minimo` and a column with a percentage that much of
    // `ancho` when both fit, giving up in proportion to what it has above
    // its minimum when not; what is left goes to the columns without a
    // percentage up to their `maximo`, then beyond it, or to the
    // percentages when every column has one. When even the minimums do not
    // fit, each column gets the same share of its minimum.
    static std::vector<qreal> reparte(std::vector<Columna> columnas, qreal ancho);

    // The font a page's text of HTML size `tamano` (1 to 7) is set in;
    // `cara` is the face the text names, as written (empty: none).
    static QFont fuente(int tamano, bool negrita = false, bool cursiva = false, QStringView cara = {});

    // Measures the page's text for `dispositivo` (its resolution decides the
    // sizes); the document must outlive the layout.
    Composicion(const Documento& documento, const QPaintDevice& dispositivo);

    // Lays the page out for a width in device pixels.
    void compone(qreal ancho);

    qreal ancho() const { return ancho_; }
    qreal alto() const { return alto_; }

    // Paints what lies between y = desde and y = hasta (page coordinates),
    // with the page's origin at the painter's origin.
    void pinta(QPainter& pintor, qreal desde, qreal hasta) const;

    // The printed pages for pages `altoPagina` high: where each starts and
    // ends and which boxes (paragraphs and table rows, never cut in two) it
    // holds.
    struct Pagina {
        qreal desde;
        qreal hasta;
        std::size_t primera; // first box
        std::size_t fin;     // one past the last box
    };
    std::vector<Pagina> paginas(qreal altoPagina) const;
    // Paints the boxes of one page, with the page's origin at the painter's
    // origin.
    void pinta(QPainter& pintor, const Pagina& pagina) const;

private:
    // One box of the vertical flow: a paragraph or a table row.
    struct Caja {
        enum class Tipo : std::uint8_t { Parrafo, Fila } tipo;
        std::uint32_t indice; // paragraph or row
        std::uint32_t tabla;  // for rows
        qreal y;
        qreal alto;
    };
    struct Columnas {
        std::vector<qreal> x;     // left edge of each column's cell
        std::vector<qreal> ancho; // width of each column's cell
        qreal izquierda = 0;
        qreal anchoTabla = 0;
    };
    struct Linea {
        std::uint32_t primero; // first run of the line
        std::uint32_t cuantos;
        qreal ancho;
        qreal alto;
        qreal base; // ascent of the line
    };
    struct Pieza {
        std::uint32_t tramo;
        std::uint32_t inicio; // in the document text
        std::uint32_t longitud;
        qreal ancho;
    };

    const QFont& fuente(std::uint16_t estilo) const { return fuentes_[estilo]; }
    qreal px(qreal pixelesPantalla) const { return pixelesPantalla * escala_; }
    qreal mideTexto(std::uint16_t estilo, QStringView texto) const;
    qreal marcoCelda(const Tabla& tabla) const;
    qreal anchoNatural(const Tramos& tramos) const;
    qreal anchoPegado(const Tramos& tramos, std::uint32_t tramo) const;
    // Widths of the words met while sizing columns, per style: report pages
    // repeat their words (names, kinds of movement) row after row.
    using AnchosPalabras = std::vector<QHash<QStringView, qreal>>;
    void mide(const Tramos& tramos, Columna& columna, AnchosPalabras& anchos) const;
    void mideTablas();
    qreal altoDeLinea(const Tramos& tramos) const;
    qreal altoTexto(const Tramos& tramos, qreal ancho) const;
    void parte(const Tramos& tramos, qreal ancho, std::vector<Linea>& lineas,
               std::vector<Pieza>& piezas) const;
    void pintaTexto(QPainter& pintor, const Tramos& tramos, const QRectF& caja, Alineacion alineacion) const;
    Columnas columnasDe(std::uint32_t indice) const;
    void componeTabla(std::uint32_t indice, qreal& y);
    void pintaFila(QPainter& pintor, const Caja& caja) const;
    void pintaCajas(QPainter& pintor, std::size_t primera, std::size_t fin) const;
    qreal margenParrafo() const;

    const Documento& doc_;
    qreal escala_ = 1;
    std::vector<QFont> fuentes_;
    std::vector<QFontMetricsF> medidas_;
    std::vector<qreal> altoFuente_;
    std::vector<qreal> ascensoFuente_;
    std::vector<float> anchoTramo_;
    std::vector<std::vector<Columna>> pedidos_; // per table, per column
    std::vector<Caja> cajas_;
    std::vector<Columnas> columnas_;
    qreal ancho_ = -1; // not laid out yet
    qreal alto_ = 0;
};

} // namespace platform::ui::navegador
