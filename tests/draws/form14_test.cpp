// The number-blocking window on the real server: its lists, the add for the
// marked lotteries or for all of them after asking, the delete of the
// grid's row, and the keys its boxes take.

#include "ventanascontrol.h"

#include "core/acceso.h"
#include "core/grillacatalogo.h"
#include "draws/form14.h"
#include "draws/registro.h"

#include "capturas.h"
#include "pegado.h"
#include "textosnumero.h"

#include "platform/messages.h"
#include "platform/ui/windowregistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace datossorteos;
using draws::Form14;
using platform::ui::windowRegistry;
namespace msg = platform::msg;

namespace {

class Form14Test : public ventanascontrol::ConVentanas {
protected:
    Form14* abre() { return abreVentana<Form14>(QStringLiteral("Form14")); }

    QStringList bloqueos()
    {
        return db_->rows(QStringLiteral("SELECT cod_lot, numero_bloq, monto_bloq::numeric(18,2), especial, "
                                        "jugada FROM bloqueos ORDER BY 1, 2, 4, 5"));
    }

    QStringList grilla(Form14* v)
    {
        QStringList filas;
        const QAbstractItemModel* m = v->DataGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celdas;
            for (int c = 0; c < m->columnCount(); ++c)
                celdas << m->index(r, c).data().toString();
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }

    static void elige(QComboBox* combo, const QString& inicio)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(inicio)) {
                combo->setCurrentIndex(i);
                return;
            }
        FAIL() << "no item " << inicio.toStdString();
    }
};

} // namespace

TEST_F(Form14Test, OpensWithItsListsAndNothingChosen)
{
    Form14* v = abre();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Bloqueo o Limitación de Números"));
    ASSERT_EQ(v->List1->count(), 4);
    EXPECT_EQ(v->List1->item(0)->text().left(4), QStringLiteral("001 "));
    EXPECT_EQ(v->Combo1->count(), 1);
    EXPECT_EQ(v->Combo1->itemText(0), QStringLiteral("T1 - TRIPLETAZO"));
    EXPECT_EQ(v->Combo2->itemText(v->Combo2->count() - 1), QStringLiteral("* - Todas"));
    EXPECT_EQ(v->Combo2->itemText(0), QStringLiteral("01 - ARIES"));
    EXPECT_EQ(v->Combo1->currentIndex(), -1);
    EXPECT_EQ(v->Combo2->currentIndex(), -1);
    EXPECT_EQ(v->DataGrid1->titulo(5), QStringLiteral("Especial"));
    EXPECT_EQ(rec_->prompts(), QStringList());
    EXPECT_FALSE(testsupport::saveScreenshot(v, QStringLiteral("Form14")).isEmpty());
}

TEST_F(Form14Test, AddsForTheMarkedLotteriesOrForAllAndDeletesTheGridRow)
{
    Form14* v = abre();
    // 014 and 001 marked, in that order: sent in list order.
    v->List1->item(1)->setSelected(true);
    v->List1->item(0)->setSelected(true);
    EXPECT_EQ(v->loteriasMarcadas(), QStringLiteral("001014"));
    v->Text1->setText(QStringLiteral("123"));
    v->Text2->setText(QStringLiteral("50"));
    v->Grabar->click();
    EXPECT_EQ(bloqueos(),
              (QStringList{QStringLiteral("001|123|50.00||"), QStringLiteral("014|123|50.00||")}));
    EXPECT_EQ(v->Text1->text(), QString());
    EXPECT_EQ(v->Text2->text(), QString());
    EXPECT_TRUE(v->List1->item(0)->isSelected()) << "the marks stay";

    // No lottery marked: asked, and Yes blocks every lottery; an empty
    // amount is 0.
    for (int i = 0; i < v->List1->count(); ++i)
        v->List1->item(i)->setSelected(false);
    elige(v->Combo1, QStringLiteral("T1"));
    elige(v->Combo2, QStringLiteral("*"));
    v->Text1->setText(QStringLiteral("45"));
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Desea bloquear 45 para todas las loterias?")});
    EXPECT_EQ(bloqueos().filter(QStringLiteral("|45|0.00|T1|*")).size(), 4);
    EXPECT_EQ(grilla(v).size(), 6);

    // The first row after the refresh is 001's block of 123: deleted alone.
    rec_->clear();
    v->Eliminar->click();
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("¿Deseas Eliminar la información Seleccionada?")});
    EXPECT_EQ(rec_->boxes().value(0).style, 276);
    EXPECT_EQ(bloqueos().size(), 5);
    EXPECT_FALSE(bloqueos().contains(QStringLiteral("001|123|50.00||")));

    // Next the grid's first row is 001's special block: the other
    // lotteries keep theirs.
    EXPECT_TRUE(grilla(v).value(0).startsWith(QStringLiteral("001|ZULIA 12M|45|")));
    v->Eliminar->click();
    EXPECT_EQ(bloqueos(),
              (QStringList{QStringLiteral("014|123|50.00||"), QStringLiteral("014|45|0.00|T1|*"),
                           QStringLiteral("020|45|0.00|T1|*"), QStringLiteral("030|45|0.00|T1|*")}));

    // No to the delete sends nothing.
    rec_->answerNext(msg::AnswerNo);
    v->Eliminar->click();
    EXPECT_EQ(bloqueos().size(), 4);
}

TEST_F(Form14Test, RefusalsAndTheQuestionsNo)
{
    Form14* v = abre();
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Debe especificar un Número!")});
    EXPECT_EQ(v->Text2->text(), QString()) << "the amount box is left as it was";

    rec_->clear();
    v->Text1->setText(QStringLiteral("7"));
    rec_->answerNext(msg::AnswerNo);
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Desea bloquear 7 para todas las loterias?")});
    EXPECT_EQ(v->Text2->text(), QStringLiteral("0"));
    EXPECT_EQ(bloqueos(), QStringList());

    // An empty grid: "&Eliminar" does nothing at all.
    rec_->clear();
    v->Eliminar->click();
    EXPECT_EQ(rec_->prompts(), QStringList());

    // A text that is no number is refused by the window, naming the box,
    // and never sent (nor taken for a lost connection).
    v->List1->item(0)->setSelected(true);
    v->Text2->setText(QStringLiteral("1';DELETE"));
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Monto a Limitar no contiene un número válido")});
    EXPECT_EQ(bloqueos(), QStringList());
    // A paste beyond the amount's decimals is told the limit that holds in a
    // box of ten characters.
    rec_->clear();
    v->Text2->clear();
    testsupport::pega(v->Text2, QStringLiteral("1.2345"), testsupport::Pegado::Menu);
    EXPECT_EQ(v->Text2->text(), QString());
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral(
                  "El campo Monto a Limitar no puede tener más de 10 enteros ni más de 3 decimales")});
    // Longer than its box, it is refused by the window, naming the box,
    // before anything is sent.
    rec_->clear();
    v->Text1->setText(QStringLiteral("7"));
    v->Text2->setText(QStringLiteral("1'; DELETE FROM bloqueos; --"));
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Monto a Limitar no puede tener más de 10 caracteres")});
    EXPECT_EQ(bloqueos(), QStringList());
}

TEST_F(Form14Test, LabelClickInvertsTheMarks)
{
    Form14* v = abre();
    v->List1->item(2)->setSelected(true);
    QTest::mouseClick(v->Label6, Qt::LeftButton);
    EXPECT_EQ(v->loteriasMarcadas(), QStringLiteral("001014030"));
    v->Label6_Click();
    EXPECT_EQ(v->loteriasMarcadas(), QStringLiteral("020"));
}

TEST_F(Form14Test, TheBoxesTakeTheirKeys)
{
    Form14* v = abre();
    v->Text1->setFocus();
    QTest::keyClicks(v->Text1, QStringLiteral("s2"));
    EXPECT_EQ(v->Text1->text(), QStringLiteral("S2")) << "a typed s becomes S";
    v->Text1->clear();
    // The amount keeps every key as typed, letters too, for the save to
    // read or refuse naming the box.
    v->Text2->setFocus();
    QTest::keyClicks(v->Text2, QStringLiteral("12.5.x3"));
    EXPECT_EQ(v->Text2->text(), QStringLiteral("12.5.x3"));
    v->Text2->clear();
    QTest::keyClicks(v->Text2, QStringLiteral("123456789012"));
    EXPECT_EQ(v->Text2->text(), QStringLiteral("123456789012"));
    rec_->clear();
    v->Text1->setText(QStringLiteral("7"));
    v->List1->item(0)->setSelected(true);
    v->Grabar->click();
    EXPECT_EQ(rec_->prompts(),
              QStringList{QStringLiteral("El campo Monto a Limitar no puede tener más de 10 caracteres")});
    EXPECT_EQ(bloqueos(), QStringList());
}

// Keys typed into "Número" as the operator presses them, Ctrl+A over the
// number it held first, then "&Grabar" on the real server: the box keeps
// every key, and the block stored is the number the whole text means, or
// the save refuses it naming the box and stores nothing.
TEST_F(Form14Test, TheNumberKeepsEveryKeyAndTheSaveStoresWhatItMeansOrRefusesNamingTheBox)
{
    const QString noEsNumero = QStringLiteral("El campo Número no contiene un número válido");
    struct Caso {
        const char* teclas;
        const char* muestra;
        const char* guardado; // nullptr: refused, nothing stored
    };
    const Caso casos[] = {
        {"45", "45", "45"},      {"s12", "S12", "S12"},   {"1S", "1S", "1S"},      {"1.5", "1.5", nullptr},
        {"1a", "1A", nullptr},   {"1-5", "1-5", nullptr}, {"1SS", "1SS", nullptr}, {"1 5", "1 5", nullptr},
        {"   ", "   ", nullptr}, {"-5", "-5", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        db_->exec(QStringLiteral("DELETE FROM bloqueos"));
        Form14* v = abre();
        ASSERT_TRUE(v);
        v->List1->item(0)->setSelected(true);
        v->Text1->setText(QStringLiteral("123"));
        v->Text2->setText(QStringLiteral("50"));
        rec_->clear();
        testsupport::entra(v->Text1, QLatin1String(c.teclas), testsupport::Entrada::Tecleada);
        EXPECT_EQ(v->Text1->text(), QLatin1String(c.muestra));
        EXPECT_EQ(rec_->prompts(), QStringList()) << "no key is refused while typing";
        v->Grabar->click();
        if (c.guardado) {
            EXPECT_EQ(rec_->prompts(), QStringList());
            EXPECT_EQ(bloqueos(),
                      QStringList{QStringLiteral("001|%1|50.00||").arg(QLatin1String(c.guardado))});
        } else {
            EXPECT_EQ(rec_->prompts(), QStringList{noEsNumero});
            EXPECT_EQ(bloqueos(), QStringList());
            EXPECT_EQ(v->Text1->text(), QLatin1String(c.muestra)) << "the window keeps what was typed";
        }
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each text of the table, pasted from the menu, pasted with Ctrl+V or typed
// key by key into "Monto a Limitar" and saved on the real server: what is
// stored is the number the text means, or the box is refused naming it;
// never another number, never the lost-connection message.
TEST_F(Form14Test, TheAmountIsStoredAsTheTextMeansOrRefusedNamingTheBox)
{
    for (const testsupport::TextoNumero& t : testsupport::TextosNumero) {
        testsupport::JuezGrabacion juez(QStringLiteral("Monto a Limitar"));
        const auto esperado = testsupport::significa(t, {18, 3}, false);
        for (const testsupport::Entrada como : testsupport::Entradas) {
            db_->exec(QStringLiteral("DELETE FROM bloqueos"));
            Form14* v = abre();
            ASSERT_TRUE(v);
            v->List1->item(0)->setSelected(true);
            v->Text1->setText(QStringLiteral("123"));
            v->Text2->clear();
            rec_->clear();
            const QString texto = QString::fromUtf8(t.texto);
            testsupport::entra(v->Text2, texto, como);
            if (como == testsupport::Entrada::Tecleada || v->Text2->text() == texto)
                v->Grabar->click();
            const QString guardado = db_->scalar(QStringLiteral(
                "SELECT coalesce(max(monto_bloq)::text, '') FROM bloqueos WHERE numero_bloq = '123'"));
            juez.juzga(t, como, {platform::Decimal::parse(guardado), rec_->prompts()}, esperado);
            v->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
