#pragma once
// Form18, the instant messages: a text message to one seller or, with the
// item "@@@@@ - TODOS LOS VENDEDORES", to every seller, handed to the
// server procedure mensajessp1. Opening it always opens a fresh shared
// connection, and a failure of that connection ends the program.
//
// The send runs under the shared trap and reads the procedure's answer: a
// seller code or a message longer than its parameter is refused here (the
// call would cut it and might reach another seller), and a code the server
// does not know is reported; only a stored message is "sent".
//
// A send cut when the program cannot learn whether it was stored (the
// server out of reach, platform::db::OutcomeUnknown) is kept in doubt
// (enduda.h: beside DUROZ.INI, for the next session of this workstation
// too, under the database's own identity), and the operator is told that
// the next press, once the server answers, finds out first and never sends
// it twice: no window shows sent messages, so the program asks after it
// itself. The next press first learns what became of this run's doubts,
// and of a doubt of the same message an ended copy of the program left
// (Connection::fateOf), and says so: stored, the same message is not sent
// again (another one goes); not stored, the message goes as asked; still
// unknown, nothing goes; never to be known (its mark removed with the old
// ones), nothing goes, and the operator is told to ask the sellers before
// pressing again, which sends it. A doubt decided is named when it is not
// the message typed. A doubt met in a copy of its database (or in the
// database its own was copied from), where its fate cannot be learnt, is
// never decided there: the same message sends nothing and is told once in
// that database, and goes at the next press. Where the decision cannot be
// taken out of the file, or whether the copy that left the same message in
// doubt still runs cannot be told (this user's rights on the program
// folder's files, a full disk), the window says so, naming the files and
// what the administrator does, and nothing goes.

#include "platform/ui/window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {

class Form18 : public platform::ui::Window {
    Q_OBJECT
public:
    // The message box's text until the operator writes.
    static const QString MensajeInicial;
    static const QString TodosLosVendedores;
    // The parameters' sizes of mensajessp1.
    static constexpr int LargoCodigo = 5;
    static constexpr int LargoMensaje = 300;

    Form18();

    // "Enviar Mensaje" and "Regresar".
    void enviar();
    void regresar();

    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    void onLoad() override;
    bool onKeyPreview(QKeyEvent* evento) override;

private:
    void carga();
    // The reason the texts cannot go, or "" when they can.
    QString rechazo(const QString& codigo) const;
    void envia(const QString& codigo);
    // What became of the message in doubt, if any, told; whether the
    // message to `codigo` is to go now.
    bool averiguaEnDuda(const QString& codigo);
};

} // namespace core
