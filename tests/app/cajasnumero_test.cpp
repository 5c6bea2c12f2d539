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

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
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
                // Typed, over an old value the operator selects with
                // Ctrl+A; pasted, into an empty box, which a refused
                // paste leaves empty.
                caja->setText(como == testsupport::Entrada::Tecleada ? QStringLiteral("9") : QString());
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
        pruebaAtajos(caja, donde);
        caja->setText(original);
    }

    // The shortcuts and editing keys of a text box do in a number box what
    // they do in a text box, and the save reads what they leave.
    void pruebaAtajos(QLineEdit* caja, const std::string& donde)
    {
        using K = QKeyCombination;
        const K ctrlA(Qt::ControlModifier, Qt::Key_A);
        const K ctrlC(Qt::ControlModifier, Qt::Key_C);
        const K ctrlX(Qt::ControlModifier, Qt::Key_X);
        const K ctrlV(Qt::ControlModifier, Qt::Key_V);
        const K ctrlZ(Qt::ControlModifier, Qt::Key_Z);
        const K shiftHome(Qt::ShiftModifier, Qt::Key_Home);
        const K home(Qt::Key_Home);
        const K supr(Qt::Key_Delete);
        const K siete(Qt::Key_7);
        struct Caso {
            const char* nombre;
            QList<K> teclas;
            const char* queda;
            const char* portapapeles; // nullptr: left as it was
        };
        const Caso casos[] = {
            {"Ctrl+A, 7", {ctrlA, siete}, "7", nullptr},
            {"Ctrl+A, Ctrl+C, 7", {ctrlA, ctrlC, siete}, "7", "5"},
            {"Ctrl+A, Ctrl+X", {ctrlA, ctrlX}, "", "5"},
            {"Ctrl+A, Ctrl+X, Ctrl+V", {ctrlA, ctrlX, ctrlV}, "5", "5"},
            {"Ctrl+A, 7, Ctrl+Z", {ctrlA, siete, ctrlZ}, "5", nullptr},
            {"Shift+Home, 7", {shiftHome, siete}, "7", nullptr},
            {"Home, Delete, 7", {home, supr, siete}, "7", nullptr},
        };
        for (const Caso& c : casos) {
            const std::string caso = donde + ": \"5\", " + c.nombre;
            caja->setText(QStringLiteral("5"));
            caja->setFocus();
            caja->end(false);
            QApplication::clipboard()->setText(QStringLiteral("x"));
            rec().clear();
            for (const K tecla : c.teclas)
                QTest::keyClick(caja, tecla.key(), tecla.keyboardModifiers());
            QCoreApplication::processEvents();
            EXPECT_EQ(caja->text(), QLatin1String(c.queda)) << caso;
            EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String(c.portapapeles ? c.portapapeles : "x"))
                << caso;
            if (*c.queda == 0)
                continue;
            EXPECT_EQ(core::importeDe(caja), platform::Decimal::parse(QLatin1String(c.queda)))
                << caso << ": " << rec().prompts().join(u'/').toStdString();
        }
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
