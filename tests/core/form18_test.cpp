// The instant messages: DSPVEN mode 4 and mensajessp1 on the real server,
// and the window that lists the sellers and sends.

#include "form18prueba.h"

TEST_F(Form18Test, DspvenMode4ListsEverySellerByCode)
{
    // Mode 4 returns one row per seller in code order, and the seller's name comes back exactly as
    // stored, inner and outer blanks included.
    platform::db::RecordSet rs = core::sesion().conexion.execute(
        QStringLiteral("DSPVEn '4','00000', 'ADMIN'"));
    QStringList filas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        filas << rs.value(QStringLiteral("codvendedor")).toString() + QLatin1Char('|') +
                     rs.value(QStringLiteral("nombre_vend")).toString();
    EXPECT_EQ(filas, QStringList({QStringLiteral("00001|UNO"), QStringLiteral("00002|  DOS  "),
                                  QStringLiteral("00003|TRES")}));
    // A mode the procedure does not know is refused with an error rather than an empty result.
    EXPECT_THROW(core::sesion().conexion.execute(QStringLiteral("DSPVEn '9','00000', 'ADMIN'")), DbError);
    // The mode must be the digit alone: a value that only starts with 4 is refused and not read as
    // mode 4.
    EXPECT_THROW(core::sesion().conexion.execute(QStringLiteral("DSPVEn '4; x','00000', 'ADMIN'")), DbError);
}

TEST_F(Form18Test, Mensajessp1StoresOneRowPerAddressedSeller)
{
    // Each row that mensajes() returns reads code, message, sender and two further columns; the
    // quotes in the message are stored as typed.
    EXPECT_EQ(envia(QStringLiteral("00002"), QStringLiteral("Hola 'dos'")), QStringLiteral("0"));
    EXPECT_EQ(mensajes(), QStringLiteral("00002|Hola 'dos'|*****|0|N"));
    // The stored time is compared exactly, so this check holds only while the test runs against a
    // fixed time.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT fechahora FROM mensajes")),
              QStringLiteral("2026-03-04 10:11:12"));

    db_->exec(QStringLiteral("DELETE FROM mensajes"));
    // The all-sellers code fans out to one row per seller, and mensajes() lists them ordered by
    // seller code.
    EXPECT_EQ(envia(QStringLiteral("@@@@@"), QStringLiteral("A todos")), QStringLiteral("0"));
    EXPECT_EQ(mensajes(), QStringLiteral("00001|A todos|*****|0|N,00002|A todos|*****|0|N,"
                                         "00003|A todos|*****|0|N"));

    struct Caso {
        QString codigo;
        QString mensaje;
        const char* retorno;
        const char* porque;
    };
    // Each refusal returns its code and stores nothing: 6 for a code that matches no seller, even
    // as a prefix, 3 for an empty field, 4 for a field over its length.
    const Caso rechazos[] = {
        {QStringLiteral("99999"), QStringLiteral("x"), "6", "an unknown seller"},
        {QStringLiteral("0000"), QStringLiteral("x"), "6", "a code is compared whole"},
        {QString(), QStringLiteral("x"), "3", "no seller"},
        {QStringLiteral("00001"), QString(), "3", "no message"},
        {QStringLiteral("000011"), QStringLiteral("x"), "4", "a code longer than 5"},
        {QStringLiteral("00001"), QStringLiteral("m").repeated(301), "4", "a message longer than 300"},
    };
    db_->exec(QStringLiteral("DELETE FROM mensajes"));
    for (const Caso& c : rechazos) {
        EXPECT_EQ(envia(c.codigo, c.mensaje), QString::fromLatin1(c.retorno)) << c.porque;
        EXPECT_EQ(mensajes(), QString()) << c.porque;
    }
    // Exactly 300 characters is accepted, so the limit in the last refusal is inclusive.
    EXPECT_EQ(envia(QStringLiteral("00001"), QStringLiteral("m").repeated(300)), QStringLiteral("0"));

    // No seller at all: nobody to address.
    db_->exec(QStringLiteral("DELETE FROM mensajes; DELETE FROM vendedor"));
    // With the seller table empty, the all-sellers code finds no one and fails as an unknown
    // seller would.
    EXPECT_EQ(envia(QStringLiteral("@@@@@"), QStringLiteral("x")), QStringLiteral("6"));
}

TEST_F(Form18Test, Mensajessp1TakesTheHeadOfficeOrAnOperatorAsTheSender)
{
    db_->exec(
        QStringLiteral("INSERT INTO operador (operador, nombreope, claveope) VALUES ('OPE1', 'UNO', 'x')"));
    struct Caso {
        QString remitente;
        const char* retorno;
        const char* porque;
    };
    // Codes are checked in this order: characters outside plain text give 7 before any blank or
    // length test, blanks alone give 3, and an operator must match exactly, case included, or it
    // gives 6.
    const Caso casos[] = {
        {QStringLiteral("\U0001F600"), "7", "an emoji"},
        {QStringLiteral("OP\nE1"), "7", "a newline"},
        {QStringLiteral("\tOPE1"), "7", "a tab"},
        {QStringLiteral("OPE1\u202E"), "7", "a right-to-left override"},
        {QStringLiteral("\u0416"), "7", "a letter of another script"},
        {QStringLiteral("   "), "3", "a blank sender"},
        {QStringLiteral("OPE9"), "6", "a sender no operator has"},
        {QStringLiteral("ope1"), "6", "an operator is compared whole"},
        {QStringLiteral("OPE1X9"), "4", "longer than a code"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(envia(QStringLiteral("00001"), QStringLiteral("x"), c.remitente),
                  QString::fromLatin1(c.retorno))
            << c.porque;
        EXPECT_EQ(mensajes(), QString()) << c.porque;
    }
    // The head office, and an operator, taken without blanks around it.
    EXPECT_EQ(envia(QStringLiteral("00001"), QStringLiteral("x"), QStringLiteral(" OPE1 ")),
              QStringLiteral("0"));
    // Without a sender argument the row records "*****", while the operator given with blanks is
    // stored trimmed.
    EXPECT_EQ(envia(QStringLiteral("00002"), QStringLiteral("y")), QStringLiteral("0"));
    EXPECT_EQ(mensajes(), QStringLiteral("00001|x|OPE1|0|N,00002|y|*****|0|N"));
}

TEST_F(Form18Test, OpensWithEverySellerAndAllChosen)
{
    // Both values are set before opening so the checks below can show that opening replaces the
    // port and empties the edit mode.
    core::sesion().puerto = QStringLiteral("1756");
    core::sesion().modoedicion = QStringLiteral("A");
    Form18* w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vesk Mensajes - Envio de Mensajes Instantaneos"));
    // The list holds each seller as code, dash and trimmed name, with the all-sellers entry last;
    // that entry is chosen on opening.
    EXPECT_EQ(items(w->Combo1), QStringList({QStringLiteral("00001 - UNO"), QStringLiteral("00002 - DOS"),
                                             QStringLiteral("00003 - TRES"), Form18::TodosLosVendedores}));
    EXPECT_EQ(w->Combo1->currentText(), Form18::TodosLosVendedores);
    EXPECT_EQ(w->Text1->text(), Form18::MensajeInicial);
    const core::Sesion& s = core::sesion();
    EXPECT_EQ(s.puerto, TestDatabase::port()); // the configured port, not a literal
    EXPECT_TRUE(s.modoedicion.isEmpty());
    // Opening also sets the session's current date, in day/month/year form.
    EXPECT_EQ(s.fechaactual, QStringLiteral("04/03/2026"));
    // A normal opening shows no message box.
    EXPECT_TRUE(rec_.boxes().isEmpty());
}

TEST_F(Form18Test, WithNoSellersItWarnsAndNeedsATypedCode)
{
    db_->exec(QStringLiteral("DELETE FROM vendedor"));
    Form18* w = abre();
    ASSERT_NE(w, nullptr);
    // An empty seller table is reported as soon as the window opens, with a critical box, and
    // leaves the list empty.
    EXPECT_EQ(rec_.prompts(),
              QStringList{QStringLiteral("No hay vendedores registrados, para poder utilizar esta opción "
                                         "registre al menos un vendedor")});
    EXPECT_EQ(rec_.boxes().first().style, platform::msg::Critical);
    EXPECT_EQ(w->Combo1->count(), 0);
    rec_.clear();
    w->Text1->setText(QStringLiteral("Hola"));
    // With a message but no seller to choose, sending asks for the fields to be filled and does
    // not reach the server.
    w->enviar();
    EXPECT_EQ(rec_.prompts(), QStringList{Llenar});
}

TEST_F(Form18Test, SendsToOneSellerOrToAllAndStaysOnTheSameAddressee)
{
    Form18* w = abre();
    // Index 1 is the second seller, so the single row goes to 00002.
    w->Combo1->setCurrentIndex(1);
    w->Text1->setText(QStringLiteral("Cierre a las 7"));
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(rec_.boxes().first().style, platform::msg::Information);
    EXPECT_EQ(rec_.boxes().first().title, QStringLiteral("Atención!"));
    EXPECT_EQ(mensajes(), QStringLiteral("00002|Cierre a las 7|*****|0|N"));
    // After a send the message is cleared and focus returns to it, but the chosen seller stays, so
    // several messages can go to the same seller.
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->Text1);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("00002 - DOS"));

    db_->exec(QStringLiteral("DELETE FROM mensajes"));
    // The last entry is the all-sellers one, giving one row per seller, three here.
    w->Combo1->setCurrentIndex(w->Combo1->count() - 1);
    w->Text1->setText(QStringLiteral("Feliz dia"));
    w->Command1->click();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("3"));
    EXPECT_EQ(db_->scalar(QStringLiteral(
                  "SELECT count(DISTINCT codvendedor) FROM mensajes WHERE mensaje = 'Feliz dia'")),
              QStringLiteral("3"));

    // A typed code alone, or cut at its first blank.
    db_->exec(QStringLiteral("DELETE FROM mensajes"));
    // Only the text before the first blank is taken as the code, so the second entry sends to
    // 00001.
    for (const char* tecleado : {"00003", "00001 cualquier cosa"}) {
        w->Combo1->setEditText(QString::fromLatin1(tecleado));
        w->Text1->setText(QStringLiteral("x"));
        w->Command1->click();
    }
    EXPECT_EQ(mensajes(), QStringLiteral("00001|x|*****|0|N,00003|x|*****|0|N"));
}

TEST_F(Form18Test, WhatCannotBeSentIsToldAndNothingIsStored)
{
    Form18* w = abre();
    struct Caso {
        QString vendedor;
        QString mensaje;
        QString aviso;
    };
    // The initial message counts as no message; "000012 - OTRO" is cut to a six-character code and
    // refused on length before the server is asked; blanks alone pass the window's checks and the
    // server's code 3 is shown.
    const Caso casos[] = {
        {Form18::TodosLosVendedores, Form18::MensajeInicial, Llenar},
        {Form18::TodosLosVendedores, QString(), Llenar},
        {QString(), QStringLiteral("Hola"), Llenar},
        {QStringLiteral("99999"), QStringLiteral("Hola"),
         QStringLiteral("El vendedor 99999 no está registrado")},
        {QStringLiteral("000012 - OTRO"), QStringLiteral("Hola"),
         QStringLiteral("El código del vendedor no puede tener más de 5 caracteres")},
        {QStringLiteral("00001"), QStringLiteral("m").repeated(301),
         QStringLiteral("El mensaje no puede tener más de 300 caracteres")},
        // Blanks only: no code, which the server refuses.
        {QStringLiteral("   "), QStringLiteral("Hola"),
         QStringLiteral("El mensaje no fue enviado, el servidor lo rechazó: código 3")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString());
        rec_.clear();
        w->Combo1->setEditText(c.vendedor);
        w->Text1->setText(c.mensaje);
        w->Command1->click();
        EXPECT_EQ(rec_.prompts(), QStringList{c.aviso});
        EXPECT_EQ(rec_.boxes().first().style, platform::msg::Critical);
        EXPECT_EQ(rec_.boxes().first().title, QStringLiteral("Atencion!"));
        // A refused message is left in place so it can be corrected and sent again.
        EXPECT_EQ(w->Text1->text(), c.mensaje); // kept for another try
    }
    EXPECT_EQ(mensajes(), QString());
    // None of these refusals ends the program.
    EXPECT_EQ(rec_.programEnds(), 0);
}

TEST_F(Form18Test, ALostConnectionIsToldAndNothingIsSent)
{
    Form18* w = abre();
    w->Text1->setText(QStringLiteral("Hola"));
    testsupport::EsperaCorta corta;
    // Port 1 makes every reconnection attempt fail once the live connection is lost.
    core::sesion().puerto = QStringLiteral("1"); // the server is gone

    // The connection broke under the window.
    db_->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                             "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    w->Command1->click();
    // The failed reconnection is told, then the trap's own message.
    ASSERT_GE(rec_.boxes().size(), 2);
    EXPECT_EQ(rec_.prompts()[0],
              testsupport::noConecta(testsupport::nadieEscuchaEn(QStringLiteral("1"), TestDatabase::host())));
    EXPECT_FALSE(rec_.prompts().contains(Enviado));
    EXPECT_EQ(mensajes(), QString());

    // A closed connection that cannot be opened again.
    rec_.clear();
    // A connection closed outright, with the bad port still set, gives the general connection
    // error; the window stays registered and the program keeps running.
    core::sesion().conexion.close();
    w->Command1->click();
    EXPECT_TRUE(rec_.prompts().contains(QStringLiteral("Ocurrieron Errores al Intentar Conectarse!...")));
    EXPECT_FALSE(rec_.prompts().contains(Enviado));
    EXPECT_EQ(rec_.programEnds(), 0);
    EXPECT_EQ(windowRegistry().find(QStringLiteral("Form18")), w);
    EXPECT_EQ(mensajes(), QString());

    // Back again: a closed connection reconnects and the message goes once.
    rec_.clear();
    // With the port restored, the closed connection is opened again and the send goes through
    // once: three rows, because the all-sellers entry chosen on opening is still selected.
    core::sesion().puerto = TestDatabase::port();
    core::sesion().conexion.close();
    w->Command1->click();
    EXPECT_EQ(rec_.prompts(), QStringList{Enviado});
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT count(*) FROM mensajes")), QStringLiteral("3"));
}

TEST_F(Form18Test, OpeningWithoutAServerEndsTheProgram)
{
    core::sesion().basedatos = QStringLiteral("no_existe");
    // Failing to connect while the window is being built ends the program, recorded once, with a
    // critical box as the last one shown.
    EXPECT_THROW(windowRegistry().get(QStringLiteral("Form18")), platform::ProgramEnded);
    EXPECT_EQ(rec_.programEnds(), 1);
    ASSERT_FALSE(rec_.boxes().isEmpty());
    EXPECT_EQ(rec_.boxes().last().prompt,
              QStringLiteral("Ocurrieron Errores al Intentar Conectarse!... Finalizando el Sistema"));
    EXPECT_EQ(rec_.boxes().last().title, QStringLiteral("Quorvelin 2007 - BACK OFFICE"));
    EXPECT_EQ(rec_.boxes().last().style, platform::msg::Critical);
}

TEST_F(Form18Test, EscAndRegresarClose)
{
    Form18* w = abre();
    // Escape unloads the window just as the second button does, and neither stores a message.
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(w->isUnloaded());
    w = abre();
    w->Command2->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(mensajes(), QString());
}
