#pragma once
// A winning number as the entry window (Form17) takes it: exactly its count
// of figures 0-9 (blank: none recorded). A "*" (a figure not drawn) stands
// in the first triple, in any one position, and in a number derived from it
// (the first terminal is the triple's figures 2-3, the second 1-2, the digit
// 3) only where the triple's figure it comes from is "*": anywhere else it
// would record a result that pays nobody where the draw paid. The server
// (numero_ganador) keeps the same rule; the window tells the operator first,
// naming the box.

#include <QString>
#include <functional>

class QLineEdit;

namespace draws {

struct NumeroGanador {
    // What the messages call the box ("1er Terminal").
    QString campo;
    int cifras = 0;
    // Blank is refused by the save too (the first triple).
    bool obligatorio = false;
    // The figures of the first triple the number is made of, position by
    // position (a "*" may stand where they hold one): "***" for the first
    // triple itself; none for a number of figures only.
    std::function<QString()> origen = {};

    // Why `texto` may not stand in the box ("" when it may): while the
    // operator edits, fewer figures than the box's are on their way; a
    // `completo` text (the save's) has all of them, or is blank.
    QString falla(const QString& texto, bool completo) const;
};

// The rule on the box: the box takes every key and shortcut a text box
// takes, and what is typed stays as typed (a letter, a mark, a second "*",
// a figure beyond its room), for the save to judge, so the keys after it
// never form another number; a pasted text that breaks the rule is
// refused whole and the operator is told why, naming the box. A text the
// window itself puts in stays, for the save to judge.
void conectaNumeroGanador(QLineEdit* caja, const NumeroGanador& numero);

// The save's check of a box: false, after telling the operator naming the
// box and giving it the focus, when its text breaks the rule or lacks
// figures. Blanks the operator typed are no figures ("   " typed is
// refused, never taken for no number); a text the window put in is judged
// without the blanks around it, and its blanks alone are an empty box.
bool numeroGanadorCabe(QLineEdit* caja, const NumeroGanador& numero);

} // namespace draws
