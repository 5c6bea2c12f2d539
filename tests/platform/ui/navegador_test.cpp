#include "platform/ui/navegador/composicion.h"
#include "platform/ui/navegador/documento.h"
#include "platform/ui/navegador/navegador.h"
#include "qtprint.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QProcess>
#include <QTemporaryDir>

using platform::ui::navegador::Alineacion;
using platform::ui::navegador::Composicion;
using platform::ui::navegador::Documento;
using platform::ui::navegador::Navegador;

TEST(Navegador, PagesAreReadAsBrowsersReadThem)
{
    struct Caso {
        const char* html;
        const char* texto;
    };
    const Caso casos[] = {
        // Entities decoded; blanks collapse; leading and trailing blanks go.
        {"<p>  a &lt;b&gt;   &amp;\r\n c &#65;&#x42;&quot;&#39; </p>", "a <b> & c AB\"'\n"},
        // A "<" that opens no tag is text, as in the title line.
        {"<address><b>Quorvelin 2007  < MOVIMIENTOS >Banca</b></address>",
         "Quorvelin 2007 < MOVIMIENTOS >Banca\n"},
        // Rows and cells; text between cells is dropped.
        {"<table border=1><tr> <td width=\"50%\"> x </td>\r\n<td>y</td></tr> "
         "<tr><td>z</td></tr></table>",
         "x\ty\nz\n"},
        // Scripts, styles, comments and the title are not shown.
        {"<head><title>T</title><style>p{}</style></head><script>alert('<p>no</p>')</script>"
         "<!-- <p>no</p> --><p>si</p>",
         "si\n"},
        {"<p>a<br>b</p><p></p>", "a\nb\n\n"},
        // Unclosed elements end with the page.
        {"<b>abierto<table><tr><td>celda", "abierto\ncelda\n"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Documento::desdeHtml(QString::fromUtf8(c.html)).textoPlano(), QString::fromUtf8(c.texto))
            << c.html;
}

TEST(Navegador, StylesFollowTheMarkupOfTheReportPages)
{
    const Documento d = Documento::desdeHtml(QStringLiteral(
        "<address align=\"center\"><span style=\"font-style: normal\"><b><font size=\"3\">Fecha"
        "</font></span></b></address><address>cursiva</address>"
        "<table><tr><td width=\"11.5%\"><font face = 'Arial' size = '1' color = "
        "'black'>chica</font></td>"
        "<td width='50%'><p align=\"center\"><font size='2'> "
        "<b>1,00</b></font></td></tr></table>"));
    ASSERT_EQ(d.parrafos.size(), 2u);
    EXPECT_EQ(d.parrafos[0].alineacion, Alineacion::Centro);
    const auto estilo = [&d](std::uint32_t tramo) { return d.estilos[d.tramos[tramo].estilo]; };
    const std::uint32_t fecha = d.parrafos[0].tramos.primero;
    EXPECT_EQ(d.textoDe(d.tramos[fecha]), QStringLiteral("Fecha"));
    EXPECT_TRUE(estilo(fecha).negrita);
    EXPECT_FALSE(estilo(fecha).cursiva); // the span's normal style wins over <address>
    EXPECT_EQ(estilo(fecha).tamano, 3);
    EXPECT_TRUE(estilo(d.parrafos[1].tramos.primero).cursiva); // the closed span ended there
    EXPECT_FALSE(estilo(d.parrafos[1].tramos.primero).negrita);

    ASSERT_EQ(d.celdas.size(), 2u);
    EXPECT_FLOAT_EQ(d.celdas[0].ancho, 11.5f);
    EXPECT_EQ(estilo(d.celdas[0].tramos.primero).tamano, 1);
    EXPECT_EQ(d.celdas[1].alineacion, Alineacion::Centro);
    EXPECT_FLOAT_EQ(d.celdas[1].ancho, 50.f);
    EXPECT_EQ(d.textoDe(d.celdas[1].tramos), QStringLiteral("1,00"));
    EXPECT_TRUE(estilo(d.celdas[1].tramos.primero).negrita);
}

// A <center> inside a cell centres the cell's text, as in a browser; so do
// <p align="center"> and the cell's own align. The tax labels and the
// summary title of the fiscal page are written this way.
TEST(Navegador, ACenterInsideACellCentresItsText)
{
    struct Caso {
        const char* celda;
        Alineacion alineacion;
    };
    const Caso casos[] = {
        {"<td width='10%'><font size='2'><center><b> Alcald\u00eda </b></center> </font></td>",
         Alineacion::Centro},
        {"<td width='10%'><b><center>TABLA RESUMEN</center></b></td>", Alineacion::Centro},
        {"<td><center>a</center>b</td>", Alineacion::Centro},
        {"<td><p align='center'>a</p></td>", Alineacion::Centro},
        {"<td align='right'>a</td>", Alineacion::Derecha},
        {"<td><center align='right'>a</center></td>", Alineacion::Centro},
        {"<td><b>a</b></td>", Alineacion::Izquierda},
        {"<th>a</th>", Alineacion::Centro},
    };
    for (const Caso& c : casos) {
        const QString html = QStringLiteral("<table><tr>") + QString::fromUtf8(c.celda) +
                             QStringLiteral("<td>otra</td></tr></table>");
        const Documento d = Documento::desdeHtml(html);
        ASSERT_EQ(d.celdas.size(), 2u) << c.celda;
        EXPECT_EQ(d.celdas[0].alineacion, c.alineacion) << c.celda;
        EXPECT_EQ(d.celdas[1].alineacion, Alineacion::Izquierda) << c.celda << ": the next cell";
    }
    // Outside a table it centres its paragraph; what follows it does not.
    const Documento d = Documento::desdeHtml(QStringLiteral("<center>titulo</center><p>texto</p>"));
    ASSERT_EQ(d.parrafos.size(), 2u);
    EXPECT_EQ(d.parrafos[0].alineacion, Alineacion::Centro);
    EXPECT_EQ(d.parrafos[1].alineacion, Alineacion::Izquierda);
}

// Drawn, a centred cell's text stands in the middle of its cell, a plain
// one at its left edge.
TEST(Navegador, ACentredCellIsDrawnInTheMiddleOfItsCell)
{
    QTemporaryDir carpeta;
    const auto centroDeTinta = [&carpeta](const QString& celda) {
        const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
        QFile archivo(pagina);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(
            (QStringLiteral("<table border=0 width='100%'><tr>") + celda + QStringLiteral("</tr></table>"))
                .toUtf8());
        archivo.close();
        Navegador navegador;
        navegador.resize(800, 200);
        navegador.show();
        EXPECT_TRUE(navegador.navega(pagina));
        const QImage imagen = navegador.viewport()->grab().toImage();
        qint64 suma = 0;
        qint64 puntos = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (qGray(imagen.pixel(x, y)) < 128) {
                    suma += x;
                    ++puntos;
                }
        EXPECT_GT(puntos, 0) << celda.toStdString();
        return std::pair{puntos ? double(suma) / double(puntos) : -1.0, imagen.width()};
    };
    const auto [centrada, ancho] = centroDeTinta(
        QStringLiteral("<td width='100%'><b><center>TABLA RESUMEN</center></b></td>"));
    EXPECT_NEAR(centrada, ancho / 2.0, ancho / 20.0);
    const auto [izquierda,
                ancho2] = centroDeTinta(QStringLiteral("<td width='100%'><b>TABLA RESUMEN</b></td>"));
    EXPECT_LT(izquierda, ancho2 / 5.0);
}

TEST(Navegador, NarrowColumnsWrapTheirTextAndAMissingPageLeavesTheBrowserEmpty)
{
    QTemporaryDir carpeta;
    const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
    QFile archivo(pagina);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    QString html = QStringLiteral("<table border=1 width=\"100%\">");
    for (int i = 0; i < 20; ++i)
        html += QStringLiteral("<tr><td width=\"40%\">un texto largo que no cabe en una columna "
                               "estrecha</td><td width=\"60%\">%1</td></tr>")
                    .arg(i);
    archivo.write((html + QStringLiteral("</table>")).toUtf8());
    archivo.close();

    Navegador navegador;
    navegador.resize(1200, 600);
    navegador.show();
    ASSERT_TRUE(navegador.navega(pagina));
    const int ancho = navegador.altoPagina();
    navegador.resize(300, 600); // one line in a wide window, three or more here
    const int estrecho = navegador.altoPagina();
    EXPECT_GT(estrecho, ancho * 5 / 2);

    EXPECT_FALSE(navegador.navega(carpeta.filePath(QStringLiteral("no.html"))));
    EXPECT_FALSE(navegador.tienePagina());
    EXPECT_EQ(navegador.altoPagina(), 0);
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(carpeta.filePath(QStringLiteral("x.pdf")));
    EXPECT_FALSE(navegador.imprime(impresora));
}

// Columns are shared as browsers share them: never under their widest word,
// then by their percentages (those beyond 100 % in all taken from the last
// columns), the rest to columns without one; when even the words do not
// fit, each column gives up the same share of its word.
TEST(Navegador, ColumnsAreSharedAsBrowsersShareThem)
{
    using Columna = Composicion::Columna;
    struct Caso {
        const char* que;
        std::vector<Columna> columnas; // minimo, maximo, porcentaje
        qreal ancho;
        std::vector<qreal> anchos;
    };
    const Caso casos[] = {
        {"percentages only", {{10, 10, 25}, {10, 10, 75}}, 200, {50, 150}},
        {"percentages under 100 % in all: stretched by them", {{10, 10, 10}, {10, 10, 30}}, 400, {100, 300}},
        {"a word wider than its 10 %: the others give up what they have above their words",
         {{90, 90, 10}, {50, 50, 90}},
         300,
         {90, 210}},
        {"three times 60 %: the last column is cut to its word",
         {{0, 0, 60}, {0, 0, 60}, {20, 20, 60}},
         320,
         {180, 120, 20}},
        {"the words do not fit: each gets the same share of its word",
         {{100, 100, 50}, {300, 300, 50}},
         200,
         {50, 150}},
        {"no percentage: towards its full line", {{20, 100, -1}, {20, 20, 50}}, 200, {100, 100}},
        {"no percentage: beyond its full line", {{20, 100, -1}, {20, 20, 50}}, 400, {200, 200}},
        {"no columns", {}, 100, {}},
    };
    for (const Caso& c : casos) {
        const std::vector<qreal> anchos = Composicion::reparte(c.columnas, c.ancho);
        ASSERT_EQ(anchos.size(), c.anchos.size()) << c.que;
        for (std::size_t i = 0; i < anchos.size(); ++i)
            EXPECT_NEAR(anchos[i], c.anchos[i], 1e-6) << c.que << ", column " << i;
    }
}

namespace {

// The ink of an image: one box per band of rows holding dark pixels, top
// to bottom.
std::vector<QRect> franjasDe(const QImage& imagen)
{
    std::vector<QRect> franjas;
    bool enFranja = false;
    for (int y = 0; y < imagen.height(); ++y) {
        QRect fila;
        for (int x = 0; x < imagen.width(); ++x)
            if (qGray(imagen.pixel(x, y)) < 160)
                fila |= QRect(x, y, 1, 1);
        if (fila.isNull()) {
            enFranja = false;
        } else if (enFranja) {
            franjas.back() |= fila;
        } else {
            franjas.push_back(fila);
            enFranja = true;
        }
    }
    return franjas;
}

// The ink of a page shown `ancho` pixels wide.
std::vector<QRect> tintaDe(const QString& html, int ancho)
{
    QTemporaryDir carpeta;
    const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
    QFile archivo(pagina);
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(html.toUtf8());
    archivo.close();
    Navegador navegador;
    navegador.resize(ancho, 300);
    navegador.show();
    EXPECT_TRUE(navegador.navega(pagina));
    return franjasDe(navegador.viewport()->grab().toImage());
}

// A borderless table of two columns: the first cell's text in the first
// row, the second's in the second row, so that each one's ink can be told
// apart while the columns stay as wide as in one row holding both.
QString dosFilas(const QString& primera, const QString& segunda)
{
    return QStringLiteral("<table border=0 width=\"100%\"><tr>") + primera +
           QStringLiteral("<td width=\"90%\"></td></tr><tr><td></td>") + segunda +
           QStringLiteral("</tr></table>");
}

} // namespace

// The totals row of the detailed seller report: an arrow that cannot wrap
// in a 10 % column beside an amount. However narrow the window, each
// cell's text stays within its column: whole when the window leaves room
// for the words, cut at the column's edge when it does not (the start of
// the text showing, whatever its alignment). The long word has no
// underscore: a serif's lies apart below the letters, a line of ink of its
// own.
TEST(Navegador, ACellNeverPaintsOverItsNeighbour)
{
    const QString flecha = QStringLiteral("<td width=\"10%\"><font face = 'Arial' size = '2' color = "
                                          "'black'><b>===========&gt;</b></font></td>");
    const QString monto = QStringLiteral(
        "<td width=\"15%\"><font face = 'Arial' size = '2' color = 'black'> <b>7.185,00</b></font></td>");
    const QString largo = QStringLiteral("<td width=\"10%\">PrestamoALargoPlazoSinBlancos</td>");
    const QString largoDerecha = QStringLiteral(
        "<td width=\"10%\" align=\"right\">PrestamoALargoPlazoSinBlancos</td>");
    struct Caso {
        const char* que;
        QString primera;
        QString segunda;
        int ancho;
        bool entera; // the first cell's text shows whole
    };
    const Caso casos[] = {
        {"the arrow beside an amount", flecha, monto, 300, true},
        {"a long word beside an amount", largo, monto, 500, true},
        {"a long word in a window narrower than the words", largo, monto, 120, false},
        {"a long word beside another", largo, largo, 150, false},
    };
    for (const Caso& c : casos) {
        const std::vector<QRect> tinta = tintaDe(dosFilas(c.primera, c.segunda), c.ancho);
        ASSERT_EQ(tinta.size(), 2u) << c.que;
        EXPECT_LT(tinta[0].right(), tinta[1].left()) << c.que << ": the first cell paints over the second";
        const std::vector<QRect> holgada = tintaDe(dosFilas(c.primera, c.segunda), 1200);
        ASSERT_EQ(holgada.size(), 2u) << c.que;
        if (c.entera)
            EXPECT_NEAR(tinta[0].width(), holgada[0].width(), 1) << c.que << ": cut though the words fit";
        else
            EXPECT_LT(tinta[0].width(), holgada[0].width()) << c.que;
    }
    // Cut, a right-aligned text shows its start as a left-aligned one does.
    const std::vector<QRect> izquierda = tintaDe(dosFilas(largo, monto), 120);
    const std::vector<QRect> derecha = tintaDe(dosFilas(largoDerecha, monto), 120);
    ASSERT_EQ(derecha.size(), 2u);
    EXPECT_EQ(derecha[0].left(), izquierda[0].left());
    EXPECT_EQ(derecha[0].width(), izquierda[0].width());
}

// A word is unbreakable across a change of style, as in a browser: the
// column is as wide as the whole word and it stays on one line, where
// words with a blank between them wrap.
TEST(Navegador, AWordRunsOnAcrossAChangeOfStyle)
{
    const auto alto = [](const char* celda) {
        const std::vector<QRect> tinta = tintaDe(
            QStringLiteral("<table border=0 width=\"100%\"><tr><td width=\"10%\">") +
                QString::fromUtf8(celda) + QStringLiteral("</td><td width=\"90%\">x</td></tr></table>"),
            300);
        EXPECT_FALSE(tinta.empty()) << celda;
        return tinta.empty() ? 0 : tinta.back().bottom() - tinta.front().top();
    };
    const int linea = alto("Totales");
    EXPECT_LT(alto("Totales<b>Generales</b>"), linea * 3 / 2);
    EXPECT_GT(alto("Totales <b>Generales</b>"), linea * 3 / 2);
}

// A line takes a word while the word and the blank before it fit: at
// every width the page breaks its lines where a browser does, and no line
// runs past its box.
TEST(Navegador, ALineTakesTheBlankBeforeItsLastWord)
{
    QTemporaryDir carpeta;
    const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
    QFile archivo(pagina);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    const int palabras = 12;
    archivo.write(QByteArray("<p>") + QByteArray("mmm ").repeated(palabras) + QByteArray("</p>"));
    archivo.close();
    Navegador navegador;
    navegador.show();
    const QFont fuente = Composicion::fuente(3); // a paragraph's text
    const QFontMetricsF medidas(fuente, navegador.viewport());
    const qreal palabra = medidas.horizontalAdvance(QStringLiteral("mmm"));
    const qreal blanco = medidas.horizontalAdvance(QLatin1Char(' '));
    for (int ancho = 200; ancho < 260; ++ancho) {
        navegador.resize(ancho, 300);
        ASSERT_TRUE(navegador.navega(pagina));
        const qreal disponible = navegador.viewport()->width() -
                                 16 * navegador.viewport()->logicalDpiY() / 96.0; // the page's margins
        const int porLinea = int((disponible + blanco) / (palabra + blanco));
        const int lineas = (palabras + porLinea - 1) / porLinea;
        EXPECT_EQ(franjasDe(navegador.viewport()->grab().toImage()).size(), std::size_t(lineas))
            << "window " << ancho << ", " << porLinea << " words a line";
    }
}

// Measured word by word, a line can come out a hair wider than measured
// whole (kerning across blanks). A cell whose text fits whole, however
// close, is laid out and painted on one line: never painted on two lines
// in a row laid out one line high, the second running into the next row.
TEST(Navegador, TextThatFitsWholeIsPaintedOnOneLine)
{
    const QString texto = QStringLiteral("Total Agencia Cabimas Centro");
    QTemporaryDir carpeta;
    const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
    Navegador navegador;
    navegador.resize(600, 300);
    navegador.show();
    const qreal escala = navegador.viewport()->logicalDpiY() / 96.0;
    const QFont fuente = Composicion::fuente(2); // <font size='2'>
    const QFontMetricsF medidas(fuente, navegador.viewport());
    const qreal entero = medidas.horizontalAdvance(texto);
    qreal porPalabras = 0;
    for (const QString& palabra : texto.split(QLatin1Char(' ')))
        porPalabras += medidas.horizontalAdvance(palabra) + medidas.horizontalAdvance(QLatin1Char(' '));
    porPalabras -= medidas.horizontalAdvance(QLatin1Char(' '));
    // A table as wide as puts the cell's text box between the two widths:
    // the page's margins, the spaces around the cell and its padding aside.
    const qreal caja = (entero + std::max(entero, porPalabras)) / 2;
    const qreal disponible = navegador.viewport()->width() - 16 * escala;
    const qreal porcentaje = (caja + 6 * escala) * 100 / disponible;
    QFile archivo(pagina);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write((QStringLiteral("<table border=0 width=\"%1%\"><tr><td width=\"100%\"><font size='2'>%2"
                                  "</font></td></tr></table>")
                       .arg(QString::number(porcentaje, 'f', 6), texto))
                      .toUtf8());
    archivo.close();
    ASSERT_TRUE(navegador.navega(pagina));
    const std::vector<QRect> tinta = franjasDe(navegador.viewport()->grab().toImage());
    ASSERT_EQ(tinta.size(), 1u) << "box " << caja << ", whole " << entero << ", word by word " << porPalabras;
    EXPECT_LT(tinta[0].height(), medidas.height() * 3 / 2);
}

// The family the system's font configuration answers a browser asking
// for `cara`.
QString familiaDelSistema(const QString& cara)
{
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), cara});
    EXPECT_TRUE(fcMatch.waitForFinished(-1)) << "fc-match";
    return QString::fromUtf8(fcMatch.readAllStandardOutput());
}

// Text that names no face is set in the browsers' default face, Times New
// Roman or the serif the system answers for it; text in <font face> in the
// face it names, or what the system answers for it.
TEST(Navegador, TextNamingNoFaceIsSetInTheBrowsersDefaultSerif)
{
    const Documento d = Documento::desdeHtml(
        QStringLiteral("<td><b>TOTAL GENERAL</b></td><td><font face = 'Arial' size = '2'>Agencia</font></td>"
                       "<td><span style=\"font-family: 'DejaVu Sans Mono', monospace\">0001</span></td>"));
    ASSERT_EQ(d.tramos.size(), 3u);
    const auto cara = [&d](std::uint32_t tramo) { return d.estilos[d.tramos[tramo].estilo].cara; };
    EXPECT_EQ(cara(0), QString());
    EXPECT_EQ(cara(1), QStringLiteral("Arial"));
    EXPECT_EQ(cara(2), QStringLiteral("'DejaVu Sans Mono', monospace"));

    const auto familia = [](const QFont& fuente) { return QFontInfo(fuente).family(); };
    const QString serif = familiaDelSistema(QStringLiteral("Times New Roman"));
    const QString arial = familiaDelSistema(QStringLiteral("Arial"));
    ASSERT_NE(serif, arial) << "the machine has no serif font (scripts/deps)";
    EXPECT_EQ(familia(Composicion::fuente(3)), serif);
    EXPECT_EQ(familia(Composicion::fuente(3, true)), serif);
    EXPECT_EQ(familia(Composicion::fuente(2, false, false, cara(1))), arial);
    EXPECT_EQ(familia(Composicion::fuente(2, false, false, cara(2))), QStringLiteral("DejaVu Sans Mono"));
}

namespace {

// A report page about two and a half viewers tall: rows of figures, then
// the grand total, whose figures are the page's last line.
QString paginaLarga()
{
    QString html = QStringLiteral("<address align=\"center\"><b>Quorvelin 2007  < DETALLADO ></b></address>"
                                  "<p></p><table border=0 width=\"100%\">");
    for (int i = 0; i < 36; ++i)
        html += QStringLiteral("<tr><td width=\"25%\"><font face = 'Arial' size = '1'>Agencia %1</font></td>"
                               "<td width=\"15%\"><font face = 'Arial' size = '1'>1.000,00</font></td></tr>")
                    .arg(i);
    return html +
           QStringLiteral(
               "</table><p></p><table border=0 width=\"100%\"><tr>"
               "<td width=\"10%\"><b>TOTAL GENERAL</b></td><td width=\"15%\"><b>Venta Bs.</b></td></tr>"
               "<tr><td width=\"10%\"><font face = 'Arial' size = '2'><b>===========&gt;</b></font></td>"
               "<td width=\"15%\"><font face = 'Arial' size = '2'> <b>36.000,00</b></font></td>"
               "</tr></table>");
}

// Writes `html` as the page 0001.html of `carpeta`: its path, or "" when it
// could not be written.
QString escribePagina(const QTemporaryDir& carpeta, const QString& html)
{
    const QString pagina = carpeta.filePath(QStringLiteral("0001.html"));
    QFile archivo(pagina);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(html.toUtf8()) < 0)
        return {};
    return pagina;
}

// Shows `pagina` in a viewer 600 x 300, shorter than the long page.
[[nodiscard]] bool muestraEnVisorBajo(Navegador& navegador, const QString& pagina)
{
    navegador.resize(600, 300);
    navegador.show();
    return navegador.navega(pagina);
}

void pulsa(QWidget& widget, Qt::Key tecla)
{
    QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(&widget, &evento);
}

// The track the thumb of a vertical scroll bar runs along.
QRect pistaDe(const QScrollBar& barra)
{
    QStyleOptionSlider opcion;
    opcion.initFrom(&barra);
    opcion.orientation = Qt::Vertical;
    opcion.minimum = barra.minimum();
    opcion.maximum = barra.maximum();
    opcion.sliderPosition = barra.sliderPosition();
    opcion.sliderValue = barra.value();
    opcion.pageStep = barra.pageStep();
    opcion.singleStep = barra.singleStep();
    return barra.style()->subControlRect(QStyle::CC_ScrollBar, &opcion, QStyle::SC_ScrollBarGroove, &barra);
}

// Where the scroll bar draws its thumb along its track: the first and last
// rows, from the track's start, of the dark run in the track's middle.
std::pair<int, int> pulgarDe(const QScrollBar& barra)
{
    const QRect pista = pistaDe(barra);
    const QImage imagen = const_cast<QScrollBar&>(barra).grab().toImage();
    int desde = -1;
    int hasta = -1;
    for (int y = pista.top(); y <= pista.bottom(); ++y) {
        if (qGray(imagen.pixel(pista.center().x(), y)) < 200) {
            if (desde < 0)
                desde = y;
            hasta = y;
        }
    }
    return {desde - pista.top(), hasta - pista.top()};
}

} // namespace

// End (and the scroll bar taken to its end) shows the page's last line
// whole, where it stands when the whole page fits.
TEST(Navegador, TheEndOfAPageTallerThanTheViewerIsShownWhole)
{
    QTemporaryDir carpeta;
    const QString pagina = escribePagina(carpeta, paginaLarga());
    ASSERT_FALSE(pagina.isEmpty());

    Navegador entera;
    ASSERT_TRUE(muestraEnVisorBajo(entera, pagina));
    const int alto = entera.altoPagina();
    entera.resize(600, alto + 100);
    ASSERT_EQ(entera.altoPagina(), alto); // the same width, the same layout
    const std::vector<QRect> todas = franjasDe(entera.viewport()->grab().toImage());
    ASSERT_FALSE(todas.empty());
    const QRect ultima = todas.back();
    ASSERT_GT(ultima.bottom(), 2 * 300); // the grand total is below two viewers

    Navegador navegador;
    ASSERT_TRUE(muestraEnVisorBajo(navegador, pagina));
    const int visible = navegador.viewport()->height();
    pulsa(navegador, Qt::Key_End);
    ASSERT_EQ(navegador.verticalScrollBar()->value(), alto - visible);
    const std::vector<QRect> alFinal = franjasDe(navegador.viewport()->grab().toImage());
    ASSERT_FALSE(alFinal.empty());
    EXPECT_EQ(alFinal.back(), ultima.translated(0, visible - alto));
    EXPECT_LT(alFinal.back().bottom(), visible);

    pulsa(navegador, Qt::Key_Home);
    EXPECT_EQ(navegador.verticalScrollBar()->value(), 0);
    navegador.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(franjasDe(navegador.viewport()->grab().toImage()).back(), ultima.translated(0, visible - alto));
}

// The scroll bar's range, page step and value are the page's height, the
// viewer's and the part of the page shown, and its thumb is drawn where
// that part lies along the page and as long as it is.
TEST(Navegador, TheScrollBarShowsThePartOfThePageShown)
{
    QTemporaryDir carpeta;
    const QString pagina = escribePagina(carpeta, paginaLarga());
    ASSERT_FALSE(pagina.isEmpty());
    Navegador navegador;
    ASSERT_TRUE(muestraEnVisorBajo(navegador, pagina));
    const QScrollBar& barra = *navegador.verticalScrollBar();
    const int alto = navegador.altoPagina();
    const int visible = navegador.viewport()->height();
    ASSERT_GT(alto, 2 * visible);
    EXPECT_EQ(barra.minimum(), 0);
    EXPECT_EQ(barra.maximum(), alto - visible);
    EXPECT_EQ(barra.pageStep(), visible);

    struct Caso {
        const char* donde;
        Qt::Key tecla; // Qt::Key_unknown: as opened
        int valor;
    };
    const Caso casos[] = {
        {"at the top", Qt::Key_unknown, 0},
        {"after PgDn", Qt::Key_PageDown, visible},
        {"at the end", Qt::Key_End, alto - visible},
        {"after PgUp from the end", Qt::Key_PageUp, alto - 2 * visible},
    };
    const int pista = pistaDe(barra).height();
    for (const Caso& c : casos) {
        if (c.tecla != Qt::Key_unknown)
            pulsa(navegador, c.tecla);
        EXPECT_EQ(barra.value(), c.valor) << c.donde;
        const auto [desde, hasta] = pulgarDe(barra);
        EXPECT_NEAR(desde, qreal(pista) * c.valor / alto, 3) << c.donde;
        EXPECT_NEAR(hasta + 1, qreal(pista) * (c.valor + visible) / alto, 3) << c.donde;
    }
}
