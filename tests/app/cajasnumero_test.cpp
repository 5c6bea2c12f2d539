// Every box of every window whose text the program reads as a number, found
// by the rule the boxes carry (an amount limit, or a key filter of
// numbers), on the demo data: the texts an operator pastes (from the menu
// or with Ctrl+V) or types key by key, the program's own figures among them
// ("25,125", "1.234,56"), are read as the text means and typed as pasted,
// or refused naming the box; never read as another number and never
// answered with the lost-connection message. Each window's real save of
// those boxes is tested beside its window.
#include "core/filtros.h"
#include "messagerecorder.h"
#include "pegado.h"
#include "textosnumero.h"
#include "ventanasdemo.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using platform::ui::Window;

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
        for (const testsupport::TextoNumero& t : testsupport::TextosNumero) {
            // What the box read of the pasted text: typed or pasted with
            // Ctrl+V, the same text is read the same.
            std::optional<platform::Decimal> pegado;
            for (const testsupport::Entrada como : testsupport::Entradas) {
                const QString texto = QString::fromUtf8(t.texto);
                const std::string caso = donde + ": \"" + t.texto + "\" " + testsupport::nombre(como);
                caja->setText(QString());
                rec().clear();
                testsupport::entra(caja, texto, como);
                const QString muestra = caja->text();
                for (const QString& m : rec().prompts())
                    EXPECT_FALSE(m.contains(PerdidaConexion)) << caso;
                if (como != testsupport::Entrada::Tecleada && !texto.isEmpty() && muestra != texto) {
                    // Refused whole, naming the box.
                    EXPECT_EQ(muestra, QString()) << caso;
                    ASSERT_FALSE(rec().prompts().isEmpty()) << caso << ": refused without a word";
                    EXPECT_TRUE(rec().prompts().constLast().startsWith(noEsNumero) ||
                                rec().prompts().constLast().startsWith(sinRoom))
                        << caso << ": " << rec().prompts().constLast().toStdString();
                }
                // The save's reading, against the text as the operator put
                // it in, not as the box shows it.
                rec().clear();
                const std::optional<platform::Decimal> leido = core::importeDe(caja);
                for (const QString& m : rec().prompts())
                    EXPECT_FALSE(m.contains(PerdidaConexion)) << caso;
                if (como == testsupport::Entrada::Pegada)
                    pegado = leido;
                else {
                    EXPECT_EQ(leido, pegado) << caso << ": read otherwise than pasted, the box shows \""
                                             << muestra.toStdString() << '"';
                }
                if (!leido) {
                    ASSERT_FALSE(rec().prompts().isEmpty()) << caso << ": refused without a word";
                    EXPECT_TRUE(rec().prompts().constLast().startsWith(noEsNumero) ||
                                rec().prompts().constLast().startsWith(sinRoom))
                        << caso << ": " << rec().prompts().constLast().toStdString();
                    continue;
                }
                EXPECT_TRUE(rec().prompts().isEmpty()) << caso;
                ASSERT_NE(t.numero, nullptr) << caso << ": read as " << leido->toString().toStdString();
                EXPECT_EQ(*leido, *platform::Decimal::parse(QString::fromLatin1(t.numero)))
                    << caso << ": read as " << leido->toString().toStdString();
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
