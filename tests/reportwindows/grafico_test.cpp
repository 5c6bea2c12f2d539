// The monthly summary chart on the real server: its lists, its check, the
// month codes, the figures drawn (those of the daily results), each of the
// eleven chart types drawn as that type with its amounts in the regional
// number format, a 3-D type drawn again showing on the screen what it
// showed the first time, and printing to a PDF file.

#include "datosreportes.h"

#include "capturas.h"
#include "reportwindows/form29.h"
#include "reportwindows/grafico.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

using namespace datosreportes;
using reportwindows::Form29;
using reportwindows::GraficoResumen;

namespace {

class GraficoTest : public ConReportes {
protected:
    void SetUp() override
    {
        ConReportes::SetUp();
        if (HasFatalFailure())
            return;
        v_ = abre<Form29>("Form29");
        ASSERT_TRUE(v_);
    }

    void TearDown() override
    {
        Form29::imprimeEnArchivo(QString());
        ConReportes::TearDown();
    }

    void marca(QListWidget* lista, const QList<int>& filas)
    {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(filas.contains(i) ? Qt::Checked : Qt::Unchecked);
    }

    Form29* v_ = nullptr;
};

// An amount as the regional settings write it: thousands grouped by ".",
// at most two decimals after ",".
const QRegularExpression CifraRegional(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d{1,2})?$"));

// What the screen shows of the 3-D scene the chart holds, once it has
// drawn itself (two grabs alike in a row); null when none stands.
QImage enPantalla(GraficoResumen* grafico)
{
    QWidget* vista = nullptr;
    for (QWidget* w : grafico->findChildren<QWidget*>())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWindowContainer") == 0)
            vista = w;
    if (!vista)
        return {};
    // Until two looks in a row see the same picture: the drawing is done,
    // however long the machine's load makes it take.
    QImage antes;
    for (;;) {
        platform::ui::doEvents();
        QThread::msleep(30);
        const QImage ahora = vista->screen()->grabWindow(vista->winId()).toImage();
        if (!ahora.isNull() && ahora == antes)
            return ahora;
        antes = ahora;
    }
}

// The share of pixels in which two pictures of one size differ.
double diferencia(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qsizetype distintos = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            distintos += a.pixel(x, y) != b.pixel(x, y);
    return double(distintos) / (double(a.width()) * a.height());
}

} // namespace

TEST_F(GraficoTest, ItOpensOnTheServersYearWithTheChiefsAndNothingTicked)
{
    EXPECT_EQ(v_->Combo1->currentText(), s("2026"));
    EXPECT_EQ(v_->Combo1->count(), 996);
    EXPECT_EQ(v_->Combo4->currentText(), s("Barras 2D"));
    EXPECT_EQ(v_->Combo4->count(), 11);
    EXPECT_EQ(v_->List1->count(), 6);
    EXPECT_EQ(v_->List2->count(), 12);
    EXPECT_EQ(v_->Combo2->count(), 4); // 00001 belongs to a group
    EXPECT_EQ(v_->Combo2->itemText(0), s("00000 - AGENCIA 00000"));
    EXPECT_TRUE(v_->Combo2->currentText().isEmpty());
    EXPECT_FALSE(v_->XPButton3->isEnabled());
    EXPECT_FALSE(v_->MSChart1->isVisible());
}

TEST_F(GraficoTest, WithoutACategoryItOnlyAsksForOne)
{
    v_->Command1->click();
    EXPECT_EQ(rec_->prompts(), QStringList{s("Debe seleccionar por lo menos una categoria a graficar!")});
    EXPECT_EQ(rec_->boxes()[0].style, 16);
    EXPECT_FALSE(v_->XPButton3->isEnabled());
    EXPECT_FALSE(v_->MSChart1->isVisible());
}

TEST_F(GraficoTest, TheMonthCodesFollowTheTickedMonths)
{
    EXPECT_EQ(v_->codigosMeses(), s("123456789ABC"));
    marca(v_->List2, {0, 2, 9, 11});
    EXPECT_EQ(v_->codigosMeses(), s("13AC"));
}

TEST_F(GraficoTest, TheFiguresDrawnAreTheDailyResultsOfTheMonth)
{
    marca(v_->List1, {1, 5});
    marca(v_->List2, {2, 3});
    v_->Command1->click();
    EXPECT_TRUE(rec_->prompts().isEmpty()) << rec_->prompts().join(s("|")).toStdString();
    EXPECT_TRUE(v_->XPButton3->isEnabled());
    const GraficoResumen::Datos& d = v_->MSChart1->datos();
    EXPECT_EQ(d.categorias, (QStringList{s("Mar"), s("Abr")}));
    ASSERT_EQ(d.series.size(), 2);
    EXPECT_EQ(d.series[0].leyenda, s("Premios Repartidos"));
    EXPECT_EQ(d.series[1].leyenda, s("Utilidad/Perdida"));
    EXPECT_DOUBLE_EQ(
        d.series[0].valores[0],
        db_->scalar(s("SELECT sum(premios) FROM saldosdias WHERE fecha < '2026-04-01'")).toDouble());
    EXPECT_DOUBLE_EQ(d.series[1].valores[1], -30.0);
    const double premiosMarzo = d.series[0].valores[0];
    EXPECT_EQ(v_->MSChart1->clase(), s("QBarSeries"));

    // A year with no figures keeps the drawing, in the type now chosen.
    v_->Combo1->setEditText(s("20x6"));
    v_->Combo4->setEditText(s("Lineas 2D"));
    v_->Command1->click();
    EXPECT_TRUE(rec_->prompts().isEmpty());
    EXPECT_EQ(v_->MSChart1->datos().categorias, (QStringList{s("Mar"), s("Abr")}));
    EXPECT_EQ(v_->MSChart1->clase(), s("QLineSeries"));

    // A quote typed into a seller box is a value like any other: the range
    // from "0'" takes in every seller.
    v_->Combo1->setEditText(s("2026"));
    v_->Combo2->setEditText(s("0'--"));
    v_->Command1->click();
    EXPECT_TRUE(rec_->prompts().isEmpty()) << rec_->prompts().join(s("|")).toStdString();
    EXPECT_DOUBLE_EQ(v_->MSChart1->datos().series[0].valores[0], premiosMarzo);
}

TEST_F(GraficoTest, EachTypeIsDrawnAsThatTypeAndPrintsToAPdf)
{
    marca(v_->List1, {0, 1, 2, 3});
    const QList<std::pair<QString, QString>> clases = {
        {s("Barras 3D"), s("Q3DBars")},      {s("Barras 2D"), s("QBarSeries")},
        {s("Lineas 3D"), s("Q3DSurface")},   {s("Lineas 2D"), s("QLineSeries")},
        {s("Area 3D"), s("Q3DSurface")},     {s("Area 2D"), s("QAreaSeries")},
        {s("Paso 3D"), s("Q3DBars")},        {s("Paso 2D"), s("QLineSeries (escalonada)")},
        {s("Combinacion 3D"), s("Q3DBars")}, {s("Combinacion 2D"), s("QBarSeries+QLineSeries")},
        {s("Pastel 2D"), s("QPieSeries")},
    };
    ASSERT_TRUE(GraficoResumen::hayOpenGL()) << "the virtual screen offers no OpenGL";
    v_->resize(1000, 700);
    const QStringList meses = {s("Ene"), s("Feb"), s("Mar"), s("Abr"), s("May"), s("Jun"),
                               s("Jul"), s("Ago"), s("Sep"), s("Oct"), s("Nov"), s("Dic")};
    const QStringList series = {s("Ventas"), s("Premios Repartidos"), s("Comisión Vendedores"), s("Saldos")};
    for (int i = 0; i < clases.size(); ++i) {
        v_->Combo4->setEditText(clases[i].first);
        v_->Command1->click();
        EXPECT_EQ(v_->MSChart1->tipo(), Form29::TiposGrafico[i].second);
        EXPECT_EQ(v_->MSChart1->clase(), clases[i].second) << clases[i].first.toStdString();
        // Each category carries its month; in 3-D each series its name.
        const bool pastel = v_->MSChart1->tipo() == GraficoResumen::Pastel2D;
        EXPECT_EQ(v_->MSChart1->etiquetasCategorias(), pastel ? QStringList() : meses)
            << clases[i].first.toStdString();
        EXPECT_EQ(v_->MSChart1->etiquetasSeries(),
                  GraficoResumen::es3D(v_->MSChart1->tipo()) ? series : QStringList())
            << clases[i].first.toStdString();
        const QImage imagen = v_->MSChart1->imagen();
        EXPECT_FALSE(imagen.isNull()) << clases[i].first.toStdString();
        // The amounts along the value axis in the regional number format.
        const QStringList valores = v_->MSChart1->etiquetasValores();
        EXPECT_EQ(valores.isEmpty(), pastel) << clases[i].first.toStdString();
        for (const QString& valor : valores)
            EXPECT_TRUE(CifraRegional.match(valor).hasMatch())
                << clases[i].first.toStdString() << ": " << valor.toStdString();
        const QString nombre = s("Form29-") +
                               QString(clases[i].first).replace(QLatin1Char(' '), QLatin1Char('_'));
        EXPECT_FALSE(testsupport::saveImage(imagen, nombre).isEmpty());
    }
    EXPECT_FALSE(testsupport::saveScreenshot(v_, s("Form29")).isEmpty());
    // A type typed by hand that names none keeps the one drawn.
    v_->Combo4->setEditText(s("Barras 4D"));
    v_->Command1->click();
    EXPECT_EQ(v_->MSChart1->tipo(), int(GraficoResumen::Pastel2D));

    for (const char* tipo : {"Barras 2D", "Barras 3D"}) {
        const QString pdf = carpeta_.filePath(s(tipo).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                              s(".pdf"));
        Form29::imprimeEnArchivo(pdf);
        v_->Combo4->setEditText(s(tipo));
        v_->Command1->click();
        v_->XPButton3->click();
        QFile archivo(pdf);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << tipo;
        EXPECT_TRUE(archivo.read(4) == "%PDF");
        EXPECT_GT(QFileInfo(pdf).size(), 5000) << tipo;
    }
    EXPECT_TRUE(rec_->prompts().isEmpty()) << rec_->prompts().join(s("|")).toStdString();
}

// A 3-D type drawn again in the same window shows on the screen what it
// showed the first time: the background, the grid and the labels too, not
// only the bars or ribbons.
TEST_F(GraficoTest, A3DTypeDrawnAgainShowsWhatItShowedTheFirstTime)
{
    ASSERT_TRUE(GraficoResumen::hayOpenGL()) << "the virtual screen offers no OpenGL";
    marca(v_->List1, {0, 1, 3});
    v_->resize(1000, 700);
    for (const char* tipo : {"Barras 3D", "Lineas 3D"}) {
        v_->Combo4->setEditText(s(tipo));
        v_->Command1->click();
        const QImage primera = enPantalla(v_->MSChart1);
        ASSERT_FALSE(primera.isNull()) << tipo;
        v_->Command1->click();
        const QImage segunda = enPantalla(v_->MSChart1);
        EXPECT_LT(diferencia(primera, segunda), 0.01) << tipo;
        testsupport::saveImage(segunda,
                               s("Form29-otra-vez-") + s(tipo).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    EXPECT_TRUE(rec_->prompts().isEmpty()) << rec_->prompts().join(s("|")).toStdString();
}

// The value axis of a 2-D and of a 3-D drawing: every amount in the
// regional number format, thousands grouped, no decimals for whole ones.
TEST(GraficoResumenTest, TheValueAxisReadsInTheRegionalNumberFormat)
{
    GraficoResumen grafico;
    grafico.resize(800, 500);
    grafico.show();
    const GraficoResumen::Datos datos{{s("Ene"), s("Feb")}, {{s("Ventas"), {120000.0, 250000.0}}}};
    for (int tipo : {int(GraficoResumen::Barras2D), int(GraficoResumen::Lineas2D),
                     int(GraficoResumen::Barras3D), int(GraficoResumen::Area3D)}) {
        if (GraficoResumen::es3D(tipo) && !GraficoResumen::hayOpenGL())
            ADD_FAILURE() << "the virtual screen offers no OpenGL";
        grafico.setTipo(tipo);
        grafico.dibuja(datos);
        EXPECT_FALSE(grafico.imagen().isNull()) << tipo;
        // The 3-D axes run up to the largest amount; the 2-D ones to a
        // round value above it.
        const QStringList valores = grafico.etiquetasValores();
        EXPECT_TRUE(GraficoResumen::es3D(tipo)
                        ? valores.contains(s("250.000"))
                        : !valores.filter(QRegularExpression(s("^\\d+\\.000$"))).isEmpty())
            << tipo << ": " << valores.join(s(" ")).toStdString();
        for (const QString& valor : valores)
            EXPECT_TRUE(CifraRegional.match(valor).hasMatch()) << tipo << ": " << valor.toStdString();
    }
}
