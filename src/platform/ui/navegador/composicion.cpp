#include "platform/ui/navegador/composicion.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::ui::navegador {

namespace {

// Point sizes of the HTML font sizes 1 to 7.
constexpr std::array<qreal, 7> PuntosDeTamano{7.5, 10, 12, 13.5, 18, 24, 36};

// Browser defaults, in screen pixels: the page margin, the space between
// cells and around them, the padding inside a cell, the margin of a <p>.
constexpr qreal MargenPagina = 8;
constexpr qreal EspacioCeldas = 2;
constexpr qreal RellenoCelda = 1;
constexpr qreal MargenParrafo = 16;

const QColor ColorBorde(128, 128, 128);

bool terminaEnBlanco(QStringView texto)
{
    return texto.isEmpty() || texto.back() == QLatin1Char(' ') || texto.back() == QLatin1Char('\n');
}

} // namespace

Composicion::Composicion(const Documento& documento, const QPaintDevice& dispositivo)
    : doc_(documento)
    , escala_(dispositivo.logicalDpiY() / 96.0)
{
    for (const Estilo& estilo : doc_.estilos) {
        const QFont f = fuente(estilo.tamano, estilo.negrita, estilo.cursiva, estilo.cara);
        medidas_.emplace_back(f, &dispositivo);
        fuentes_.push_back(f);
        altoFuente_.push_back(medidas_.back().height());
        ascensoFuente_.push_back(medidas_.back().ascent());
    }
    anchoTramo_.reserve(doc_.tramos.size());
    for (const Tramo& t : doc_.tramos)
        anchoTramo_.push_back(float(mideTexto(t.estilo, doc_.textoDe(t))));
    mideTablas();
}

// Text that names no face is set as browsers set it, in their default
// face: "Times New Roman", which the system's font configuration answers
// with the serif it has. A named face is looked for by its names in order
// ("Arial, sans-serif"; the generic names are the system's own kinds), and
// one the system lacks gives way to a sans-serif, as Arial, the face the
// report pages name, does to its likes.
QFont Composicion::fuente(int tamano, bool negrita, bool cursiva, QStringView cara)
{
    QStringList familias;
    for (const QStringView nombre : cara.split(QLatin1Char(','))) {
        const QStringView limpio = nombre.trimmed();
        const bool entreComillas = limpio.size() >= 2 && limpio.front() == limpio.back() &&
                                   (limpio.front() == QLatin1Char('\'') ||
                                    limpio.front() == QLatin1Char('"'));
        const QStringView familia = entreComillas ? limpio.sliced(1, limpio.size() - 2).trimmed() : limpio;
        if (!familia.isEmpty())
            familias << familia.toString();
    }
    const bool sinCara = familias.isEmpty();
    if (sinCara)
        familias << QStringLiteral("Times New Roman");
    QFont f;
    f.setFamilies(familias);
    f.setStyleHint(sinCara ? QFont::Serif : QFont::SansSerif);
    f.setPointSizeF(PuntosDeTamano[std::clamp<int>(tamano, 1, 7) - 1]);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

qreal Composicion::mideTexto(std::uint16_t estilo, QStringView texto) const
{
    return medidas_[estilo].horizontalAdvance(QString::fromRawData(texto.data(), texto.size()));
}

qreal Composicion::margenParrafo() const
{
    return px(MargenParrafo);
}

// The padding inside a cell and its border line.
qreal Composicion::marcoCelda(const Tabla& tabla) const
{
    return px(RellenoCelda) + (tabla.borde > 0 ? px(1) : 0);
}

// What every column of every table needs, measured once for all widths.
void Composicion::mideTablas()
{
    pedidos_.resize(doc_.tablas.size());
    AnchosPalabras anchos(doc_.estilos.size());
    for (std::size_t indice = 0; indice < doc_.tablas.size(); ++indice) {
        const Tabla& tabla = doc_.tablas[indice];
        std::vector<Columna>& columnas = pedidos_[indice];
        for (std::uint32_t f = tabla.primeraFila; f < tabla.primeraFila + tabla.filas; ++f) {
            const Fila& fila = doc_.filas[f];
            if (fila.celdas > columnas.size())
                columnas.resize(fila.celdas);
            for (std::uint32_t c = 0; c < fila.celdas; ++c) {
                const Celda& celda = doc_.celdas[fila.primeraCelda + c];
                mide(celda.tramos, columnas[c], anchos);
                columnas[c].porcentaje = std::max<qreal>(columnas[c].porcentaje, celda.ancho);
            }
        }
        const qreal marco = 2 * marcoCelda(tabla);
        for (Columna& columna : columnas) {
            columna.minimo = std::ceil(columna.minimo) + marco;
            columna.maximo = std::ceil(columna.maximo) + marco;
        }
    }
}

// Widens `columna` to the widest word and the longest line of some runs. A
// word goes on from one run into the next until a blank, as "<b>1</b>,00"
// is one word in a browser.
void Composicion::mide(const Tramos& tramos, Columna& columna, AnchosPalabras& anchos) const
{
    const qreal natural = anchoNatural(tramos);
    if (natural <= columna.minimo)
        return; // no word and no line of it can be wider
    qreal palabra = 0;
    qreal linea = 0;
    bool partida = false; // holds a line break
    const auto terminaPalabra = [&] {
        columna.minimo = std::max(columna.minimo, palabra);
        palabra = 0;
    };
    for (std::uint32_t t = tramos.primero; t < tramos.primero + tramos.cuantos; ++t) {
        const Tramo& tramo = doc_.tramos[t];
        const QStringView texto = doc_.textoDe(tramo);
        qsizetype i = 0;
        while (i < texto.size()) {
            if (texto[i] == QLatin1Char('\n') || texto[i] == QLatin1Char(' ')) {
                terminaPalabra();
                if (texto[i] == QLatin1Char('\n')) {
                    partida = true;
                    columna.maximo = std::max(columna.maximo, linea);
                    linea = 0;
                } else {
                    linea += medidas_[tramo.estilo].horizontalAdvance(QLatin1Char(' '));
                }
                ++i;
                continue;
            }
            qsizetype fin = i;
            while (fin < texto.size() && texto[fin] != QLatin1Char(' ') && texto[fin] != QLatin1Char('\n'))
                ++fin;
            qreal ancho = anchoTramo_[t];
            if (i > 0 || fin < texto.size()) {
                const QStringView esta = texto.mid(i, fin - i);
                QHash<QStringView, qreal>& medidas = anchos[tramo.estilo];
                const auto medida = medidas.constFind(esta);
                ancho = medida != medidas.constEnd() ? *medida
                                                     : *medidas.insert(esta, mideTexto(tramo.estilo, esta));
            }
            palabra += ancho;
            linea += ancho;
            i = fin;
        }
    }
    terminaPalabra();
    // Unbroken, its line is exactly as wide as laying it out finds it.
    columna.maximo = std::max(columna.maximo, partida ? linea : natural);
}

// The width of the text that goes on, with no blank between, from the end
// of run `tramo` into the runs after it.
qreal Composicion::anchoPegado(const Tramos& tramos, std::uint32_t tramo) const
{
    qreal ancho = 0;
    for (std::uint32_t t = tramo + 1; t < tramos.primero + tramos.cuantos; ++t) {
        const QStringView texto = doc_.textoDe(doc_.tramos[t]);
        qsizetype fin = 0;
        while (fin < texto.size() && texto[fin] != QLatin1Char(' ') && texto[fin] != QLatin1Char('\n'))
            ++fin;
        if (fin < texto.size())
            return ancho + mideTexto(doc_.tramos[t].estilo, texto.first(fin));
        ancho += anchoTramo_[t];
    }
    return ancho;
}

qreal Composicion::anchoNatural(const Tramos& tramos) const
{
    qreal ancho = 0;
    for (std::uint32_t i = tramos.primero; i < tramos.primero + tramos.cuantos; ++i)
        ancho += anchoTramo_[i];
    return ancho;
}

qreal Composicion::altoDeLinea(const Tramos& tramos) const
{
    qreal alto = 0;
    for (std::uint32_t i = tramos.primero; i < tramos.primero + tramos.cuantos; ++i)
        alto = std::max(alto, altoFuente_[doc_.tramos[i].estilo]);
    return alto;
}

qreal Composicion::altoTexto(const Tramos& tramos, qreal ancho) const
{
    if (tramos.cuantos == 0)
        return 0;
    if (!doc_.conSaltos && anchoNatural(tramos) <= ancho)
        return altoDeLinea(tramos);
    std::vector<Linea> lineas;
    std::vector<Pieza> piezas;
    parte(tramos, ancho, lineas, piezas);
    qreal alto = 0;
    for (const Linea& l : lineas)
        alto += l.alto;
    return alto;
}

// Breaks the runs into lines no wider than `ancho`, at blanks and line
// breaks; a word wider than the line stands alone on its line.
void Composicion::parte(const Tramos& tramos, qreal ancho, std::vector<Linea>& lineas,
                        std::vector<Pieza>& piezas) const
{
    // Text that fits whole stays on one line, as altoTexto counts it:
    // measured word by word it can come out a hair wider (kerning across
    // blanks) and would otherwise be painted on two lines in a row one line
    // high.
    const bool entera = !doc_.conSaltos && anchoNatural(tramos) <= ancho;
    Linea linea{std::uint32_t(piezas.size()), 0, 0, 0, 0};
    qreal blancoFinal = 0; // width of the blank that ends the line so far
    const auto cierraLinea = [&] {
        linea.ancho -= blancoFinal;
        lineas.push_back(linea);
        linea = Linea{std::uint32_t(piezas.size()), 0, 0, 0, 0};
        blancoFinal = 0;
    };
    const auto agrega = [&](std::uint32_t tramo, std::uint32_t inicio, std::uint32_t longitud,
                            qreal anchoPieza, qreal blanco) {
        const std::uint16_t estilo = doc_.tramos[tramo].estilo;
        linea.alto = std::max(linea.alto, altoFuente_[estilo]);
        linea.base = std::max(linea.base, ascensoFuente_[estilo]);
        if (linea.cuantos > 0) {
            Pieza& ultima = piezas.back();
            if (ultima.tramo == tramo && ultima.inicio + ultima.longitud == inicio) {
                ultima.longitud += longitud;
                ultima.ancho += anchoPieza;
                linea.ancho += anchoPieza;
                blancoFinal = blanco;
                return;
            }
        }
        piezas.push_back({tramo, inicio, longitud, anchoPieza});
        ++linea.cuantos;
        linea.ancho += anchoPieza;
        blancoFinal = blanco;
    };

    for (std::uint32_t t = tramos.primero; t < tramos.primero + tramos.cuantos; ++t) {
        const Tramo& tramo = doc_.tramos[t];
        const QFontMetricsF& medidas = medidas_[tramo.estilo];
        const QStringView texto = doc_.textoDe(tramo);
        qsizetype i = 0;
        while (i < texto.size()) {
            if (texto[i] == QLatin1Char('\n')) {
                if (linea.cuantos == 0) {
                    linea.alto = altoFuente_[tramo.estilo];
                    linea.base = ascensoFuente_[tramo.estilo];
                }
                cierraLinea();
                ++i;
                continue;
            }
            // A word with the blanks after it.
            qsizetype fin = i;
            while (fin < texto.size() && texto[fin] != QLatin1Char(' ') && texto[fin] != QLatin1Char('\n'))
                ++fin;
            const qsizetype finPalabra = fin;
            while (fin < texto.size() && texto[fin] == QLatin1Char(' '))
                ++fin;
            const qreal anchoPalabra = mideTexto(tramo.estilo, texto.mid(i, finPalabra - i));
            const qreal blanco = (fin - finPalabra) * medidas.horizontalAdvance(QLatin1Char(' '));
            // A word is not broken where one run ends and the next goes on
            // without a blank: it moves to the next line whole.
            const bool sigue = i == 0 && t > tramos.primero &&
                               !terminaEnBlanco(doc_.textoDe(doc_.tramos[t - 1]));
            const qreal anchoEntero = anchoPalabra +
                                      (finPalabra == texto.size() ? anchoPegado(tramos, t) : qreal(0));
            // The blank that ends the line so far stands between it and the
            // word; only the blank that ends a finished line takes no room.
            if (!entera && !sigue && linea.cuantos > 0 && linea.ancho + anchoEntero > ancho)
                cierraLinea();
            agrega(t, std::uint32_t(tramo.inicio + i), std::uint32_t(fin - i), anchoPalabra + blanco, blanco);
            i = fin;
        }
    }
    if (linea.cuantos > 0)
        cierraLinea();
}

void Composicion::pintaTexto(QPainter& pintor, const Tramos& tramos, const QRectF& caja,
                             Alineacion alineacion) const
{
    if (tramos.cuantos == 0)
        return;
    std::vector<Linea> lineas;
    std::vector<Pieza> piezas;
    parte(tramos, caja.width(), lineas, piezas);
    qreal alto = 0;
    for (const Linea& l : lineas)
        alto += l.alto;
    // A word wider than its box (a window narrower than the page's words)
    // is cut at the box's edge rather than painted over its neighbour, and
    // its line starts at the left whatever the alignment, so that what shows
    // is its beginning.
    const bool desborda = std::any_of(lineas.begin(), lineas.end(),
                                      [&caja](const Linea& l) { return l.ancho > caja.width(); });
    if (desborda) {
        pintor.save();
        pintor.setClipRect(caja, Qt::IntersectClip);
    }
    qreal y = caja.top() + std::max<qreal>(0, (caja.height() - alto) / 2);
    for (const Linea& l : lineas) {
        const qreal sobra = std::max<qreal>(caja.width() - l.ancho, 0);
        qreal x = caja.left();
        if (alineacion == Alineacion::Centro)
            x += sobra / 2;
        else if (alineacion == Alineacion::Derecha)
            x += sobra;
        for (std::uint32_t p = l.primero; p < l.primero + l.cuantos; ++p) {
            const Pieza& pieza = piezas[p];
            pintor.setFont(fuente(doc_.tramos[pieza.tramo].estilo));
            pintor.drawText(QPointF(x, y + l.base), doc_.texto.mid(pieza.inicio, pieza.longitud));
            x += pieza.ancho;
        }
        y += l.alto;
    }
    if (desborda)
        pintor.restore();
}

std::vector<qreal> Composicion::reparte(std::vector<Columna> columnas, qreal ancho)
{
    const std::size_t n = columnas.size();
    std::vector<qreal> anchos(n, 0);
    if (n == 0)
        return anchos;
    qreal dado = 0; // per cent
    qreal minimos = 0;
    for (Columna& c : columnas) {
        if (c.porcentaje >= 0) {
            c.porcentaje = std::min(c.porcentaje, std::max<qreal>(100 - dado, 0));
            dado += c.porcentaje;
        }
        minimos += c.minimo;
    }
    if (minimos >= ancho) {
        for (std::size_t i = 0; i < n; ++i)
            anchos[i] = minimos > 0 ? ancho * columnas[i].minimo / minimos : ancho / qreal(n);
        return anchos;
    }
    // A column's share of the table, never under its minimum.
    const auto suParte = [ancho](const Columna& c) { return std::max(c.minimo, ancho * c.porcentaje / 100); };
    // The guesses, each wider than the one before: the percentages given
    // (the other columns at their minimum), and besides the other columns
    // at their full lines.
    qreal porcentual = 0;
    qreal maximos = 0;
    qreal sobreMinimo = 0;      // what the shares add to the minimums
    qreal sobreMinimoOtras = 0; // what the full lines of the others add
    qreal maximosOtras = 0;
    std::size_t conPorcentaje = 0;
    for (const Columna& c : columnas) {
        if (c.porcentaje >= 0) {
            ++conPorcentaje;
            porcentual += suParte(c);
            maximos += suParte(c);
            sobreMinimo += suParte(c) - c.minimo;
        } else {
            porcentual += c.minimo;
            maximos += c.maximo;
            sobreMinimoOtras += c.maximo - c.minimo;
            maximosOtras += c.maximo;
        }
    }
    const std::size_t otras = n - conPorcentaje;
    // `reparto` shared by weight, or evenly when no column weighs anything.
    const auto porPeso = [](qreal reparto, qreal peso, qreal pesos, std::size_t cuantas) {
        return pesos > 0 ? reparto * peso / pesos : reparto / qreal(cuantas);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Columna& c = columnas[i];
        if (porcentual >= ancho) {
            // Between the minimums and the shares.
            anchos[i] = c.minimo;
            if (c.porcentaje >= 0)
                anchos[i] += porPeso(ancho - minimos, suParte(c) - c.minimo, sobreMinimo, conPorcentaje);
        } else if (c.porcentaje >= 0) {
            // Beyond the shares, the rest goes to the other columns if any.
            anchos[i] = suParte(c);
            if (otras == 0)
                anchos[i] += porPeso(ancho - maximos, c.porcentaje, dado, n);
        } else if (maximos >= ancho) {
            anchos[i] = c.minimo + porPeso(ancho - porcentual, c.maximo - c.minimo, sobreMinimoOtras, otras);
        } else {
            anchos[i] = c.maximo + porPeso(ancho - maximos, c.maximo, maximosOtras, otras);
        }
    }
    return anchos;
}

Composicion::Columnas Composicion::columnasDe(std::uint32_t indice) const
{
    const Tabla& tabla = doc_.tablas[indice];
    const std::vector<Columna>& pedidos = pedidos_[indice];
    Columnas columnas;
    const qreal disponible = ancho_ - 2 * px(MargenPagina);
    columnas.anchoTabla = tabla.ancho >= 0 ? disponible * tabla.ancho / 100 : disponible;
    columnas.izquierda = px(MargenPagina);
    if (pedidos.empty())
        return columnas;
    const qreal espacio = px(EspacioCeldas);
    const qreal borde = px(tabla.borde);
    const qreal interior = std::max<qreal>(
        columnas.anchoTabla - 2 * borde - espacio * qreal(pedidos.size() + 1), 0);
    qreal x = columnas.izquierda + borde + espacio;
    for (const qreal ancho : reparte(pedidos, interior)) {
        columnas.x.push_back(x);
        columnas.ancho.push_back(ancho);
        x += ancho + espacio;
    }
    return columnas;
}

void Composicion::componeTabla(std::uint32_t indice, qreal& y)
{
    const Tabla& tabla = doc_.tablas[indice];
    if (columnas_.size() <= indice)
        columnas_.resize(indice + 1);
    columnas_[indice] = columnasDe(indice);
    const Columnas& columnas = columnas_[indice];
    const qreal espacio = px(EspacioCeldas);
    const qreal borde = px(tabla.borde);
    const qreal marco = marcoCelda(tabla);
    y += borde + espacio;
    for (std::uint32_t f = tabla.primeraFila; f < tabla.primeraFila + tabla.filas; ++f) {
        const Fila& fila = doc_.filas[f];
        qreal alto = 0;
        for (std::uint32_t c = 0; c < fila.celdas; ++c) {
            const qreal anchoTexto = columnas.ancho[c] - 2 * marco;
            alto = std::max(alto, altoTexto(doc_.celdas[fila.primeraCelda + c].tramos, anchoTexto));
        }
        alto += 2 * marco;
        cajas_.push_back({Caja::Tipo::Fila, f, indice, y, alto});
        y += alto + espacio;
    }
    y += borde;
}

void Composicion::compone(qreal ancho)
{
    ancho_ = ancho;
    cajas_.clear();
    cajas_.reserve(doc_.filas.size() + doc_.parrafos.size());
    const qreal disponible = std::max<qreal>(ancho - 2 * px(MargenPagina), 1);
    qreal y = px(MargenPagina);
    qreal margenPendiente = 0;
    for (const Bloque& bloque : doc_.bloques) {
        if (bloque.tipo == Bloque::Tipo::Tabla) {
            y += margenPendiente;
            margenPendiente = 0;
            componeTabla(bloque.indice, y);
            continue;
        }
        const Parrafo& p = doc_.parrafos[bloque.indice];
        // Margins of paragraphs collapse with their neighbours', also
        // through an empty paragraph.
        if (p.conMargen)
            margenPendiente = std::max(margenPendiente, margenParrafo());
        const qreal alto = altoTexto(p.tramos, disponible);
        if (alto > 0) {
            y += margenPendiente;
            margenPendiente = 0;
            cajas_.push_back({Caja::Tipo::Parrafo, bloque.indice, 0, y, alto});
            y += alto;
        }
        if (p.conMargen)
            margenPendiente = std::max(margenPendiente, margenParrafo());
    }
    alto_ = y + px(MargenPagina);
}

void Composicion::pintaFila(QPainter& pintor, const Caja& caja) const
{
    const Tabla& tabla = doc_.tablas[caja.tabla];
    const Columnas& columnas = columnas_[caja.tabla];
    const Fila& fila = doc_.filas[caja.indice];
    const qreal marco = marcoCelda(tabla);
    if (tabla.borde > 0) {
        const qreal espacio = px(EspacioCeldas);
        const qreal borde = px(tabla.borde);
        const bool primera = caja.indice == tabla.primeraFila;
        const bool ultima = caja.indice + 1 == tabla.primeraFila + tabla.filas;
        const qreal arriba = caja.y - espacio - (primera ? borde : 0);
        const qreal abajo = caja.y + caja.alto + espacio + (ultima ? borde : 0);
        const qreal izquierda = columnas.izquierda;
        const qreal derecha = columnas.izquierda + columnas.anchoTabla;
        pintor.fillRect(QRectF(izquierda, arriba, borde, abajo - arriba), ColorBorde);
        pintor.fillRect(QRectF(derecha - borde, arriba, borde, abajo - arriba), ColorBorde);
        if (primera)
            pintor.fillRect(QRectF(izquierda, arriba, derecha - izquierda, borde), ColorBorde);
        if (ultima)
            pintor.fillRect(QRectF(izquierda, abajo - borde, derecha - izquierda, borde), ColorBorde);
    }
    for (std::uint32_t c = 0; c < fila.celdas; ++c) {
        const Celda& celda = doc_.celdas[fila.primeraCelda + c];
        const QRectF rect(columnas.x[c], caja.y, columnas.ancho[c], caja.alto);
        if (tabla.borde > 0) {
            const qreal linea = px(1);
            pintor.fillRect(QRectF(rect.left(), rect.top(), rect.width(), linea), ColorBorde);
            pintor.fillRect(QRectF(rect.left(), rect.bottom() - linea, rect.width(), linea), ColorBorde);
            pintor.fillRect(QRectF(rect.left(), rect.top(), linea, rect.height()), ColorBorde);
            pintor.fillRect(QRectF(rect.right() - linea, rect.top(), linea, rect.height()), ColorBorde);
        }
        pintaTexto(pintor, celda.tramos, rect.adjusted(marco, marco, -marco, -marco), celda.alineacion);
    }
}

void Composicion::pinta(QPainter& pintor, qreal desde, qreal hasta) const
{
    // Boxes lie in order: from the first that reaches below `desde` to the
    // last that starts above `hasta`.
    const auto primera = std::upper_bound(cajas_.begin(), cajas_.end(), desde,
                                          [](qreal y, const Caja& c) { return y < c.y + c.alto; });
    const auto fin = std::lower_bound(primera, cajas_.end(), hasta,
                                      [](const Caja& c, qreal y) { return c.y < y; });
    pintaCajas(pintor, std::size_t(primera - cajas_.begin()), std::size_t(fin - cajas_.begin()));
}

void Composicion::pinta(QPainter& pintor, const Pagina& pagina) const
{
    // Only the page's own boxes: a printed page must not carry the text of
    // its neighbours, not even clipped away.
    pintaCajas(pintor, pagina.primera, pagina.fin);
}

void Composicion::pintaCajas(QPainter& pintor, std::size_t primera, std::size_t fin) const
{
    pintor.setPen(Qt::black);
    const qreal anchoTexto = ancho_ - 2 * px(MargenPagina);
    for (std::size_t i = primera; i < fin; ++i) {
        const Caja& caja = cajas_[i];
        if (caja.tipo == Caja::Tipo::Fila) {
            pintaFila(pintor, caja);
            continue;
        }
        const Parrafo& p = doc_.parrafos[caja.indice];
        pintaTexto(pintor, p.tramos, QRectF(px(MargenPagina), caja.y, anchoTexto, caja.alto), p.alineacion);
    }
}

std::vector<Composicion::Pagina> Composicion::paginas(qreal altoPagina) const
{
    std::vector<Pagina> paginas;
    Pagina pagina{0, 0, 0, 0};
    for (std::size_t i = 0; i < cajas_.size(); ++i) {
        const Caja& caja = cajas_[i];
        // A row takes the borders and space above it to a new page.
        const qreal encima = caja.tipo == Caja::Tipo::Fila
                                 ? px(EspacioCeldas) + px(doc_.tablas[caja.tabla].borde)
                                 : 0;
        const qreal inicio = caja.y - encima;
        if (caja.y + caja.alto - pagina.desde > altoPagina && i > pagina.primera) {
            pagina.hasta = inicio;
            pagina.fin = i;
            paginas.push_back(pagina);
            pagina = Pagina{inicio, 0, i, 0};
        }
    }
    pagina.hasta = std::max(alto_, pagina.desde);
    pagina.fin = cajas_.size();
    paginas.push_back(pagina);
    return paginas;
}

} // namespace platform::ui::navegador
