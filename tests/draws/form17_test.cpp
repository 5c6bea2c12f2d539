// The winning-number entry on the real server: what it derives from the
// first triple, the special plays it offers, and what the server keeps or
// refuses when it saves.

#include "ventanassorteos.h"

#include "capturas.h"
#include "pegado.h"

#include "platform/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace datossorteos;
using platform::ui::windowRegistry;

namespace {

class Form17Test : public ConVentanas {
protected:
    // A second special play on 001 (read after T1), with a detail; lottery
    // 020 takes the same two, 014 none, so that a window offering another
    // lottery's special plays shows.
    void especiales()
    {
        db_->exec(
            QStringLiteral("INSERT INTO jugadas (especial, desc_espec) VALUES ('Z2', 'ZODIACAL');"
                           "INSERT INTO jugadeta (especial, jugada, desc_jugada) VALUES ('Z2', '07', 'LEO');"
                           "INSERT INTO lotespec (cod_lot, especial) VALUES ('001', 'T1');"
                           "INSERT INTO lotespec (cod_lot, especial) VALUES ('001', 'Z2');"
                           "INSERT INTO lotespec (cod_lot, especial) VALUES ('020', 'T1'), ('020', 'Z2');"));
    }

    static draws::Form17* entrada() { return windowRegistry().get<draws::Form17>(QStringLiteral("Form17")); }

    // The columns of a recorded special play, as `premiar` lists them.
    static QString columnasEspeciales()
    {
        return QStringLiteral("pri_triple, especial, jugada, triple_especial, terminal_especial");
    }

    // Lottery 001's result recorded with special play T1, detail 02,
    // triple 345 and terminal 45 (the special plays of especiales()).
    void registraEspecial(Resultado r)
    {
        especiales();
        r.especial = QStringLiteral("T1");
        r.jugada = QStringLiteral("02");
        r.tripleEspecial = QStringLiteral("345");
        r.terminalEspecial = QStringLiteral("45");
        grabapremios(conexion(), r);
        ASSERT_EQ(premiar(QStringLiteral("001"), columnasEspeciales()), QStringLiteral("124|T1|02|345|45"));
    }

    static QStringList lista(const QListWidget* l)
    {
        QStringList textos;
        for (int i = 0; i < l->count(); ++i)
            textos << l->item(i)->text();
        return textos;
    }

    static void saleDe(QWidget* w)
    {
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &salida);
    }
};

} // namespace

TEST_F(Form17Test, TheFirstTripleDerivesTheTerminalsTheDigitAndTheGuides)
{
    struct Caso {
        const char* triple;
        const char* terminales; // first, second, digit
        const char* anterior;
        const char* siguiente;
    };
    const Caso casos[] = {
        {"123", "23|12|3", "22", "24"},  {"107", "07|10|7", "6", "8"},   {"100", "00|10|0", "-1", "1"},
        {"199", "99|19|9", "98", "100"}, {"*23", "23|*2|3", "22", "24"}, {"1*3", "*3|1*|3", "-1", "1"},
        {"12*", "2*|12|*", "1", "3"},
    };
    draws::Form17* e = entrada();
    ASSERT_TRUE(e);
    for (const Caso& c : casos) {
        e->Text2->setText(QLatin1String(c.triple));
        EXPECT_EQ(QStringList({e->Text5->text(), e->Text6->text(), e->Text1->text()}).join(u'|'),
                  QLatin1String(c.terminales))
            << c.triple;
        EXPECT_EQ(lista(e->List1), QStringList({e->Text5->text() + QStringLiteral(" -> Punta "),
                                                e->Text6->text() + QStringLiteral(" -> Cola ")}));
        EXPECT_EQ(lista(e->List2),
                  QStringList({e->Text5->text() + QStringLiteral(" -> 1er Premio"),
                               QLatin1String(c.anterior) + QStringLiteral(" -> Aproximado Anterior "),
                               QLatin1String(c.siguiente) + QStringLiteral(" -> Aproximado Siguiente ")}))
            << c.triple;
    }
    // Shortened, it derives nothing.
    e->Text2->setText(QStringLiteral("12"));
    EXPECT_EQ(e->Text5->text(), QStringLiteral("2*"));
    EXPECT_EQ(e->List1->count(), 2);
    e->Text8->setText(QStringLiteral("456"));
    EXPECT_EQ(e->Text10->text(), QStringLiteral("56"));

    // Typed, every box keeps every key as typed, for the save to refuse
    // naming the box: none is dropped so that the rest forms another number.
    for (QLineEdit* caja : {e->Text2, e->Text5, e->Text3, e->Text7, e->Text1}) {
        caja->clear();
        QTest::keyClicks(caja, QStringLiteral("1a*-*2,5"));
        EXPECT_EQ(caja->text(), QStringLiteral("1a*-*2,5")) << caja->objectName().toStdString();
    }
}

TEST_F(Form17Test, OffersTheLotterysSpecialPlaysAndSavesTheChosenDetail)
{
    especiales();
    draws::Form38* v = abreCatalogo();
    ASSERT_TRUE(v);
    const bool visto = enLaEntrada(*v, 0, [this](draws::Form17& e) {
        EXPECT_TRUE(e.Combo2->isEnabled());
        EXPECT_EQ(e.Combo2->count(), 2);
        EXPECT_EQ(e.Combo2->currentText(), QStringLiteral("Z2 - ZODIACAL")) << "the last one read";
        EXPECT_EQ(e.Combo3->currentText(), QStringLiteral("07 - LEO"));

        // Leaving the special-play box lists its details; the detail is
        // left to choose.
        e.Combo2->setEditText(QStringLiteral("T1 - TRIPLETAZO"));
        saleDe(e.Combo2);
        EXPECT_EQ(e.Combo3->count(), 2);
        EXPECT_EQ(e.Combo3->currentText(), QString());
        // A typed text reaches the server as a value, never as SQL.
        e.Combo2->setEditText(QStringLiteral("T'1"));
        saleDe(e.Combo2);
        EXPECT_EQ(e.Combo3->count(), 0);
        EXPECT_TRUE(rec_->prompts().isEmpty());

        e.Combo2->setEditText(QStringLiteral("T1 - TRIPLETAZO"));
        saleDe(e.Combo2);
        e.Combo3->setCurrentIndex(1);
        e.Text2->setText(QStringLiteral("123"));
        e.Text8->setText(QStringLiteral("456"));
        e.Text13->setText(QStringLiteral("12"));
        QTest::keyClick(e.windowHandle(), Qt::Key_Return);
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Premios registrados sin problemas")}));
    EXPECT_EQ(
        premiar(QStringLiteral("001"), QStringLiteral("pri_triple, pri_terminal, seg_terminal, prem_digito,"
                                                      " especial, jugada, triple_especial, terminal_especial,"
                                                      " premio_para")),
        QStringLiteral("123|23|12|3|T1|02|456|56|12"));
}

// Nothing typed for the special play or the pairs keeps what was recorded;
// a lottery without special plays sends the four values empty.
TEST_F(Form17Test, EmptyValuesKeepTheRecordedPairsAndSpecialPlay)
{
    especiales();
    Resultado r{QStringLiteral("014"), {QStringLiteral("100")}, {QStringLiteral("00")}};
    r.tripleEspecial = QStringLiteral("345");
    r.terminalEspecial = QStringLiteral("45");
    r.especial = QStringLiteral("T1");
    r.jugada = QStringLiteral("01");
    r.pares[0] = QStringLiteral("111");
    r.pares[1] = QStringLiteral("222");
    r.pares[2] = QStringLiteral("333");
    grabapremios(conexion(), r);
    draws::Form38* v = abreCatalogo();
    ASSERT_TRUE(v);
    const bool visto = enLaEntrada(*v, 1, [](draws::Form17& e) {
        EXPECT_EQ(e.Text2->text(), QStringLiteral("100"));
        EXPECT_TRUE(e.Text13->text().isEmpty()) << "the pairs are not carried";
        for (QWidget* w : std::initializer_list<QWidget*>{e.Combo2, e.Combo3, e.Text8, e.Text10})
            EXPECT_FALSE(w->isEnabled());
        e.Text2->setText(QStringLiteral("555"));
        e.Premiar->click();
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(premiar(QStringLiteral("014"), QStringLiteral("pri_triple, especial, jugada, triple_especial,"
                                                            " terminal_especial, premio_para, premio_parb,"
                                                            " premio_simple")),
              QStringLiteral("555|T1|01|345|45|111|222|333"));
}

TEST_F(Form17Test, AMalformedNumberIsRefusedAndTheWindowKeepsWhatWasTyped)
{
    draws::Form38* v = abreCatalogo();
    ASSERT_TRUE(v);
    const bool visto = enLaEntrada(*v, 1, [this](draws::Form17& e) {
        e.Text2->setText(QStringLiteral("100"));
        e.Text3->setText(QStringLiteral("20"));
        e.Premiar->click();
        EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("El campo 2do Triple debe tener 3 cifras")});
        EXPECT_FALSE(e.isUnloaded());
        EXPECT_EQ(e.Text3->text(), QStringLiteral("20"));
        // The first triple is missing: refused too.
        rec_->clear();
        e.Text2->clear();
        e.Text3->setText(QStringLiteral("200"));
        e.Premiar->click();
        EXPECT_EQ(rec_->prompts(),
                  QStringList{QStringLiteral("El campo 1er Triple no contiene un número válido")});
        EXPECT_FALSE(e.isUnloaded());
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar")), QStringLiteral("0"));
}

// A correction keeps the recorded special play: the entry window shows the
// recorded play, detail, triple and terminal (not the lottery's last play
// and its first detail, nor the terminal the triple derives), and a result
// recorded without a special play shows the boxes empty, on a lottery that
// takes two special plays.
TEST_F(Form17Test, ACorrectionShowsAndKeepsTheRecordedSpecialPlay)
{
    especiales();
    struct Caso {
        const char* especial;
        const char* jugada;
        const char* triple;
        const char* terminal;
        const char* combo2;
        const char* combo3;
        const char* guardado; // pri_triple, seg_triple, especial, jugada, special triple and terminal
    };
    const Caso casos[] = {
        {"T1", "02", "345", "99", "T1 - TRIPLETAZO", "02 - TAURO", "555|456|T1|02|345|99"},
        {"Z2", "07", "888", "88", "Z2 - ZODIACAL", "07 - LEO", "555|456|Z2|07|888|88"},
        {"", "", "", "", "", "", "555|456"}, // nothing recorded stays NULL
    };
    for (const Caso& c : casos) {
        db_->exec(QStringLiteral("DELETE FROM premiar"));
        Resultado r{QStringLiteral("001"),
                    {QStringLiteral("124"), QStringLiteral("456"), QStringLiteral("789")},
                    {QStringLiteral("24"), QStringLiteral("12"), QStringLiteral("89")},
                    QStringLiteral("4")};
        r.especial = QLatin1String(c.especial);
        r.jugada = QLatin1String(c.jugada);
        r.tripleEspecial = QLatin1String(c.triple);
        r.terminalEspecial = QLatin1String(c.terminal);
        grabapremios(conexion(), r);
        rec_->clear();
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        const bool visto = enLaEntrada(*v, 0, [&](draws::Form17& e) {
            EXPECT_EQ(e.Combo2->count(), 2) << c.especial;
            EXPECT_EQ(e.Combo2->currentText(), QLatin1String(c.combo2));
            EXPECT_EQ(e.Combo3->currentText(), QLatin1String(c.combo3));
            EXPECT_EQ(e.Text8->text(), QLatin1String(c.triple));
            EXPECT_EQ(e.Text10->text(), QLatin1String(c.terminal));
            if (QLatin1String(c.especial) == u"T1") {
                EXPECT_FALSE(testsupport::saveScreenshot(&e, QStringLiteral("Form17-correccion")).isEmpty());
            }
            // Only the first triple changes.
            e.Text2->clear();
            QTest::keyClicks(e.Text2, QStringLiteral("555"));
            e.Premiar->click();
        });
        ASSERT_TRUE(visto) << c.especial;
        EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Premios registrados sin problemas")}));
        EXPECT_EQ(premiar(QStringLiteral("001"), QStringLiteral("pri_triple, seg_triple, especial, jugada,"
                                                                " triple_especial, terminal_especial")),
                  QLatin1String(c.guardado))
            << c.especial;
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A "*" in each position of the first triple: the window derives the
// terminals and the digit holding it where their figures do, and the
// server records them as derived.
TEST_F(Form17Test, AStarInEachPositionOfTheFirstTripleIsSavedAsDerived)
{
    const char* const casos[][2] = {
        {"*23", "*23|23|*2|3"},
        {"1*3", "1*3|*3|1*|3"},
        {"12*", "12*|2*|12|*"},
    };
    for (const auto& c : casos) {
        rec_->clear();
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        const bool visto = enLaEntrada(*v, 1, [&](draws::Form17& e) {
            e.Text2->clear();
            QTest::keyClicks(e.Text2, QLatin1String(c[0]));
            EXPECT_EQ(
                QStringList({e.Text2->text(), e.Text5->text(), e.Text6->text(), e.Text1->text()}).join(u'|'),
                QLatin1String(c[1]));
            e.Premiar->click();
            EXPECT_TRUE(e.isUnloaded()) << c[0];
        });
        ASSERT_TRUE(visto) << c[0];
        EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Premios registrados sin problemas")}))
            << c[0];
        EXPECT_EQ(premiar(QStringLiteral("014"), QStringLiteral("pri_triple, pri_terminal, seg_terminal,"
                                                                " prem_digito")),
                  QLatin1String(c[1]));
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A special triple retyped after the detail list was refilled (leaving the
// special-play box empties the detail) is refused naming the empty box,
// with nothing written; chosen again, the detail goes with the new triple.
// The same for an emptied special-play box.
TEST_F(Form17Test, ASpecialTripleTypedWithoutItsDetailIsRefusedNeverDropped)
{
    ASSERT_NO_FATAL_FAILURE(registraEspecial(Resultado{QStringLiteral("001"),
                                                       {QStringLiteral("124")},
                                                       {QStringLiteral("24"), QStringLiteral("12")},
                                                       QStringLiteral("4")}));
    const QString columnas = columnasEspeciales();
    const QString registrado = premiar(QStringLiteral("001"), columnas);

    struct Caso {
        const char* caja; // the box the message names
        std::function<void(draws::Form17&)> vacia;
    };
    const Caso casos[] = {
        {"Detalle Especial", [](draws::Form17& e) { saleDe(e.Combo2); }},
        {"Jugada Especial",
         [](draws::Form17& e) {
             e.Combo2->setEditText(QString());
             saleDe(e.Combo2);
         }},
    };
    draws::Form38* v = abreCatalogo();
    ASSERT_TRUE(v);
    for (const Caso& c : casos) {
        rec_->clear();
        const bool visto = enLaEntrada(*v, 0, [&](draws::Form17& e) {
            ASSERT_EQ(e.Combo3->currentText(), QStringLiteral("02 - TAURO"));
            c.vacia(e);
            e.Text8->clear();
            QTest::keyClicks(e.Text8, QStringLiteral("678"));
            EXPECT_EQ(e.Text10->text(), QStringLiteral("78"));
            e.Premiar->click();
            EXPECT_EQ(
                rec_->prompts(),
                QStringList{QStringLiteral("Debe llenar el campo %1 para guardar el Triple y el Terminal "
                                           "Ganador de la jugada especial")
                                .arg(QLatin1String(c.caja))});
            ASSERT_FALSE(e.isUnloaded()) << "the window keeps what was typed";
            EXPECT_EQ(e.Text8->text(), QStringLiteral("678"));
            // Enter saves the same way.
            QTest::keyClick(e.windowHandle(), Qt::Key_Return);
            EXPECT_EQ(rec_->prompts().size(), 2);
            EXPECT_FALSE(e.isUnloaded());
        });
        ASSERT_TRUE(visto) << c.caja;
        EXPECT_EQ(premiar(QStringLiteral("001"), columnas), registrado) << c.caja << ": nothing written";
    }

    rec_->clear();
    const bool visto = enLaEntrada(*v, 0, [](draws::Form17& e) {
        saleDe(e.Combo2);
        e.Text8->clear();
        QTest::keyClicks(e.Text8, QStringLiteral("678"));
        e.Combo3->setCurrentIndex(0);
        e.Premiar->click();
        EXPECT_TRUE(e.isUnloaded());
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(rec_->prompts(), (QStringList{QStringLiteral("Premios registrados sin problemas")}));
    EXPECT_EQ(premiar(QStringLiteral("001"), columnas), QStringLiteral("124|T1|01|678|78"));
}

// A special play or detail typed longer than its code is refused, naming
// the box, instead of being stored as another one (detail 012 as 01): the
// window stays open with what was typed and the recorded result is kept.
TEST_F(Form17Test, ASpecialPlayOrDetailLongerThanItsCodeIsRefusedAndNothingIsStored)
{
    struct Caso {
        const char* especial;
        const char* jugada;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"T1 - TRIPLETAZO", "012", "El campo Detalle Especial no puede tener más de 2 caracteres"},
        {"T1XX", "01", "El campo Jugada Especial no puede tener más de 3 caracteres"},
    };
    ASSERT_NO_FATAL_FAILURE(
        registraEspecial(Resultado{QStringLiteral("001"), {QStringLiteral("124")}, {QStringLiteral("24")}}));
    const QString columnas = columnasEspeciales();
    const QString antes = premiar(QStringLiteral("001"), columnas);
    for (const Caso& c : casos) {
        rec_->clear();
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        const bool visto = enLaEntrada(*v, 0, [&](draws::Form17& e) {
            e.Combo2->setEditText(QLatin1String(c.especial));
            saleDe(e.Combo2);
            e.Combo3->lineEdit()->clear();
            QTest::keyClicks(e.Combo3->lineEdit(), QLatin1String(c.jugada));
            ASSERT_EQ(e.Combo3->currentText(), QLatin1String(c.jugada));
            e.Text2->clear();
            QTest::keyClicks(e.Text2, QStringLiteral("555"));
            e.Text8->setText(QStringLiteral("678"));
            e.Premiar->click();
            EXPECT_EQ(rec_->prompts(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_FALSE(e.isUnloaded()) << "the window stays open";
            EXPECT_EQ(e.Combo3->currentText(), QLatin1String(c.jugada));
        });
        ASSERT_TRUE(visto) << c.jugada;
        EXPECT_EQ(premiar(QStringLiteral("001"), columnas), antes) << c.jugada;
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Type 123 in the first triple (the window derives 23 / 12 / 3) and put a
// "*" in a terminal or the digit where the figure of the triple it comes
// from is no "*": refused whole at the paste or the key, naming the box,
// and the result saved is the drawn one, so processing pays what it paid.
// A "*" where the triple has one is taken.
TEST_F(Form17Test, AStarWhereTheFirstTripleHasNoneIsRefusedNamingTheBoxAndNoPrizeIsLost)
{
    // Plays of 014 that the result 123 / 456 / 789 / 23 12 89 / 3 pays.
    int n = 0;
    for (const char* numero : {"123", "23", "12", "3", "22", "24", "13"})
        for (const char* vendedor : {"00000", "00001", "00003"})
            ticket(*db_, QLatin1String(vendedor), QString::number(++n),
                   {Jugada{QStringLiteral("014"), QLatin1String(numero)}});
    const auto premios = [this] {
        EXPECT_EQ(procesa(conexion(), Fecha, QStringLiteral("014")), QStringLiteral("0"));
        return db_->scalar(QStringLiteral("SELECT sum(montopremio) FROM tickets"));
    };
    const auto guarda = [&](const std::function<void(draws::Form17&)>& antes) {
        rec_->clear();
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        const bool visto = enLaEntrada(*v, 1, [&](draws::Form17& e) {
            antes(e);
            rec_->clear();
            e.Premiar->click();
            EXPECT_TRUE(e.isUnloaded());
        });
        EXPECT_TRUE(visto);
        EXPECT_EQ(rec_->prompts(), QStringList{QStringLiteral("Premios registrados sin problemas")});
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    guarda([](draws::Form17& e) {
        e.Text2->clear();
        QTest::keyClicks(e.Text2, QStringLiteral("123"));
        e.Text3->setText(QStringLiteral("456"));
        e.Text4->setText(QStringLiteral("789"));
        e.Text7->setText(QStringLiteral("89"));
        e.Text13->setText(QStringLiteral("11"));
        e.Text12->setText(QStringLiteral("22"));
        e.Text11->setText(QStringLiteral("33"));
    });
    const QString pagado = premios();
    const QString pares = QStringLiteral("premio_para, premio_parb, premio_simple");
    ASSERT_EQ(premiar(QStringLiteral("014"), pares), QStringLiteral("11|22|33"));
    ASSERT_NE(pagado.toDouble(), 0.0);
    const QString resultado = QStringLiteral("123|23|12|3");
    const QString columnas = QStringLiteral("pri_triple, pri_terminal, seg_terminal, prem_digito");
    ASSERT_EQ(premiar(QStringLiteral("014"), columnas), resultado);

    struct Caso {
        const char* caja;
        const char* campo;
        const char* texto;
        testsupport::Entrada como;
    };
    using testsupport::Entrada;
    const Caso casos[] = {
        {"Text5", "1er Terminal", "*5", Entrada::Pegada}, {"Text5", "1er Terminal", "1*", Entrada::Pegada},
        {"Text6", "2do Terminal", "1*", Entrada::Pegada}, {"Text6", "2do Terminal", "*2", Entrada::Pegada},
        {"Text1", "Digito", "*", Entrada::Pegada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caja) + " " + c.texto + " " + testsupport::nombre(c.como));
        guarda([&](draws::Form17& e) {
            auto* caja = e.findChild<QLineEdit*>(QLatin1String(c.caja));
            ASSERT_TRUE(caja);
            const QString antes = caja->text();
            rec_->clear();
            testsupport::entra(caja, QLatin1String(c.texto), c.como);
            EXPECT_FALSE(caja->text().contains(u'*')) << caja->text().toStdString();
            ASSERT_FALSE(rec_->prompts().isEmpty()) << "refused without a word";
            EXPECT_EQ(rec_->prompts().constLast(),
                      QStringLiteral("El campo %1 solo puede llevar un \"*\" donde lo lleva el 1er Triple")
                          .arg(QString::fromUtf8(c.campo)));
            caja->setText(antes);
        });
        EXPECT_EQ(premiar(QStringLiteral("014"), columnas), resultado);
        EXPECT_EQ(premios(), pagado);
    }

    // Typed as an operator types (Ctrl+A over the box, then the keys),
    // every key stays: the save refuses a box that holds no winning number
    // of its kind, naming the box; the window stays open with what was
    // typed, and nothing is stored, so processing pays what it paid.
    // Blanks typed are no figures (never "no terminal"), and a pair value
    // holds figures alone, as the server reads it.
    using Caja = QLineEdit* draws::Form17::*;
    const struct {
        Caja caja;
        const char* campo;
        const char* texto;
    } tecleados[] = {
        {&draws::Form17::Text5, "1er Terminal", "1,5"},
        {&draws::Form17::Text5, "1er Terminal", "4-5"},
        {&draws::Form17::Text5, "1er Terminal", "2.3"},
        {&draws::Form17::Text5, "1er Terminal", "*5"},
        {&draws::Form17::Text5, "1er Terminal", "2a"},
        {&draws::Form17::Text5, "1er Terminal", "\u22125"},
        {&draws::Form17::Text6, "2do Terminal", "1*"},
        {&draws::Form17::Text7, "3er Terminal", "1*5"},
        {&draws::Form17::Text7, "3er Terminal", "1 5"},
        {&draws::Form17::Text3, "2do Triple", "4*56"},
        {&draws::Form17::Text4, "3er Triple", "7890"},
        {&draws::Form17::Text2, "1er Triple", "*1*3"},
        {&draws::Form17::Text1, "Digito", "23"},
        {&draws::Form17::Text1, "Digito", "*"},
        {&draws::Form17::Text5, "1er Terminal", "   "},
        {&draws::Form17::Text5, "1er Terminal", "23 "},
        {&draws::Form17::Text6, "2do Terminal", "   "},
        {&draws::Form17::Text1, "Digito", " "},
        {&draws::Form17::Text3, "2do Triple", "   "},
        {&draws::Form17::Text13, "Sorteo A", "12,"},
        {&draws::Form17::Text12, "Sorteo B", "1."},
        {&draws::Form17::Text11, "Premio Sencillo", "   "},
        {&draws::Form17::Text11, "Premio Sencillo", "12,"},
    };
    for (const auto& c : tecleados) {
        SCOPED_TRACE(std::string(c.campo) + " \"" + c.texto + "\" typed");
        rec_->clear();
        draws::Form38* v = abreCatalogo();
        ASSERT_TRUE(v);
        const bool visto = enLaEntrada(*v, 1, [&](draws::Form17& e) {
            e.Text2->clear();
            QTest::keyClicks(e.Text2, QStringLiteral("123"));
            e.Text3->setText(QStringLiteral("456"));
            e.Text4->setText(QStringLiteral("789"));
            e.Text7->setText(QStringLiteral("89"));
            QLineEdit* caja = e.*c.caja;
            testsupport::entra(caja, QString::fromUtf8(c.texto), Entrada::Tecleada);
            EXPECT_EQ(caja->text(), QString::fromUtf8(c.texto));
            rec_->clear();
            e.Premiar->click();
            EXPECT_FALSE(e.isUnloaded());
            ASSERT_EQ(rec_->prompts().size(), 1) << rec_->prompts().join(u'/').toStdString();
            EXPECT_TRUE(rec_->prompts().constFirst().startsWith(
                QStringLiteral("El campo %1 ").arg(QString::fromUtf8(c.campo))))
                << rec_->prompts().constFirst().toStdString();
            EXPECT_EQ(caja->text(), QString::fromUtf8(c.texto));
        });
        EXPECT_TRUE(visto);
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(premiar(QStringLiteral("014"), columnas), resultado);
        EXPECT_EQ(premiar(QStringLiteral("014"), pares), QStringLiteral("11|22|33"));
        EXPECT_EQ(premios(), pagado);
    }

    // Where the first triple has the "*", the terminal takes it, typed or
    // pasted.
    for (const Entrada como : {Entrada::Pegada, Entrada::Tecleada}) {
        guarda([&](draws::Form17& e) {
            e.Text2->clear();
            QTest::keyClicks(e.Text2, QStringLiteral("12*"));
            rec_->clear();
            testsupport::entra(e.Text5, QStringLiteral("2*"), como);
            EXPECT_EQ(e.Text5->text(), QStringLiteral("2*"));
            EXPECT_EQ(rec_->prompts(), QStringList());
        });
        EXPECT_EQ(premiar(QStringLiteral("014"), columnas), QStringLiteral("12*|2*|12|*"));
    }
}

// A refusal of the server's own checks is shown with its own text (here a
// detail the special play does not have), never as a lost connection, and
// the window keeps what was typed.
TEST_F(Form17Test, AServerRefusalIsShownWithItsOwnText)
{
    especiales();
    draws::Form38* v = abreCatalogo();
    ASSERT_TRUE(v);
    const bool visto = enLaEntrada(*v, 0, [this](draws::Form17& e) {
        e.Text2->setText(QStringLiteral("123"));
        e.Combo2->setEditText(QStringLiteral("T1 - TRIPLETAZO"));
        e.Combo3->setEditText(QStringLiteral("09 - NINGUNO"));
        e.Text8->setText(QStringLiteral("345"));
        rec_->clear();
        e.Premiar->click();
        EXPECT_EQ(rec_->prompts(),
                  QStringList{QStringLiteral("Grabapremios: la jugada especial \"T1\" no tiene el "
                                             "detalle \"09\"") +
                              QChar(13) + QStringLiteral("La operación no se realizó.")});
        EXPECT_FALSE(e.isUnloaded());
        EXPECT_EQ(e.Text8->text(), QStringLiteral("345"));
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM premiar")), QStringLiteral("0"));
}
