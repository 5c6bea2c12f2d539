// Every box of every window whose text the program reads as a number, found
// by the rule the boxes carry (an amount limit, or a key filter of
// numbers), on the demo data: the texts an operator pastes or types, the
// program's own figures among them ("25,125", "1.234,56"), are read one way
// or refused naming the box, never read as another number and never
// answered with the lost-connection message. Each window's real save of
// those boxes is tested beside its window.
#include "core/filtros.h"
#include "messagerecorder.h"
#include "pegado.h"
#include "ventanasdemo.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using platform::ui::Window;

// A text and the number it is (nullptr: no number, refused).
struct Texto {
    const char* texto;
    const char* numero;
};
const Texto Textos[] = {
    {"25,125", "25.125"},
    {"0,500", "0.5"},
    {"0.500", "0.5"},
    {"1,234", "1.234"},
    {"1.234", "1.234"},
    {"00.001", "0.001"},
    {"0.001,5", nullptr},
    {"1.234,56", "1234.56"},
    {"12,5", "12.5"},
    {"12.5", "12.5"},
    {"", nullptr},
    {"-5", "-5"},
    {"\u0661\u0662", nullptr}, // Arabic-Indic twelve
    {"\uff11\uff12", nullptr}, // fullwidth twelve
    {"240,00", "240"},
    {"1,2,3.4", nullptr},
    {"1.234.567", "1234567"},
    {"12,", "12"},
};

const QString PerdidaConexion = QStringLiteral("perdida de conexión");

class CajasNumeroTest : public ventanasdemo::VentanasDemoTest {
protected:
    // Every way a table text reaches the box, and what the box and its
    // save make of it.
    void pruebaCaja(QLineEdit* caja, const QString& ventana)
    {
        const QString nombre = core::nombreCaja(caja);
        const std::string donde = QString(ventana + QStringLiteral(" / ") + caja->objectName() +
                                          QStringLiteral(" \"") + nombre + QLatin1Char('"'))
                                      .toStdString();
        EXPECT_FALSE(nombre.isEmpty()) << donde << ": a number box without a name";
        const QString noEsNumero = QStringLiteral("El campo %1 no contiene un número válido").arg(nombre);
        const QString sinRoom = QStringLiteral("El campo %1 no puede tener más de").arg(nombre);
        const QString original = caja->text();
        for (const Texto& t : Textos) {
            for (const testsupport::Entrada como :
                 {testsupport::Entrada::Pegada, testsupport::Entrada::Tecleada}) {
                const QString texto = QString::fromUtf8(t.texto);
                const std::string caso = donde + ": \"" + t.texto + "\" " + testsupport::nombre(como);
                caja->setText(QString());
                rec().clear();
                testsupport::entra(caja, texto, como);
                const QString muestra = caja->text();
                for (const QString& m : rec().prompts())
                    EXPECT_FALSE(m.contains(PerdidaConexion)) << caso;
                if (como == testsupport::Entrada::Pegada && !texto.isEmpty() && muestra != texto) {
                    // Refused whole, naming the box.
                    EXPECT_EQ(muestra, QString()) << caso;
                    ASSERT_FALSE(rec().prompts().isEmpty()) << caso << ": refused without a word";
                    EXPECT_TRUE(rec().prompts().constLast().startsWith(noEsNumero) ||
                                rec().prompts().constLast().startsWith(sinRoom))
                        << caso << ": " << rec().prompts().constLast().toStdString();
                }
                // The save's reading of what the box shows.
                rec().clear();
                const std::optional<platform::Decimal> leido = core::importeDe(caja);
                for (const QString& m : rec().prompts())
                    EXPECT_FALSE(m.contains(PerdidaConexion)) << caso;
                if (!leido) {
                    ASSERT_FALSE(rec().prompts().isEmpty()) << caso << ": refused without a word";
                    EXPECT_TRUE(rec().prompts().constLast().startsWith(noEsNumero) ||
                                rec().prompts().constLast().startsWith(sinRoom))
                        << caso << ": " << rec().prompts().constLast().toStdString();
                    continue;
                }
                EXPECT_TRUE(rec().prompts().isEmpty()) << caso;
                if (muestra == texto) {
                    ASSERT_NE(t.numero, nullptr) << caso << ": read as " << leido->toString().toStdString();
                    EXPECT_EQ(*leido, *platform::Decimal::parse(QString::fromLatin1(t.numero)))
                        << caso << ": read as " << leido->toString().toStdString();
                }
            }
        }
        caja->setText(original);
    }
};

} // namespace

TEST_F(CajasNumeroTest, EveryNumberBoxReadsATextOneWayOrRefusesItNamingTheBox)
{
    int cajas = 0;
    QStringList conCajas;
    QStringList sinLectura; // boxes with a key filter of numbers and no reading
    recorre([&](const QString& nombre, Window* ventana, QWidget*) {
        const QPointer<Window> viva(ventana);
        for (QLineEdit* caja : ventana->findChildren<QLineEdit*>()) {
            if (!viva)
                break;
            if (!core::escalaDe(caja)) {
                if (core::filtraNumero(caja))
                    sinLectura << nombre + QLatin1Char('.') + caja->objectName();
                continue;
            }
            if (caja->isReadOnly() || !caja->isEnabled())
                continue;
            pruebaCaja(caja, nombre);
            ++cajas;
            if (!conCajas.contains(nombre))
                conCajas << nombre;
        }
    });
    // The windows where amounts are typed most are among them.
    for (const char* ventana :
         {"editagasto", "Form52", "Form28", "Form43", "Form14", "Form33", "Form48", "editaimpuestovend"})
        EXPECT_TRUE(conCajas.contains(QLatin1String(ventana), Qt::CaseInsensitive))
            << ventana << " among " << conCajas.join(u' ').toStdString();
    EXPECT_GE(cajas, 30) << conCajas.join(u' ').toStdString();
    // Only the prize results' boxes that may hold a "*" (a figure not
    // drawn) take digits without a number's reading: the first triple, the
    // two terminals and the digit taken from it.
    const QStringList conAsterisco = {QStringLiteral("Form17.Text2"), QStringLiteral("Form17.Text5"),
                                      QStringLiteral("Form17.Text6"), QStringLiteral("Form17.Text1")};
    for (const QString& caja : std::as_const(sinLectura))
        EXPECT_TRUE(conAsterisco.contains(caja, Qt::CaseInsensitive)) << caja.toStdString();
}
