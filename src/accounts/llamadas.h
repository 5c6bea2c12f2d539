#pragma once
// The typed calls of the seller-money procedures, built once for every
// window that sends them: the movements' list and delete (dspmov) and save
// (ACTMOV), the accounts' save and delete (ACTcuentas), the expenses' list
// (dspgastos) and save and delete (ACTGastos).
//
// A movement's amount travels as a decimal with three places; an expense's
// as a whole number of up to nine figures, as its editor takes it (the
// data layer refuses decimals there rather than dropping them). The account
// code travels five wide, the width of the account codes, so a code is
// never cut and booked on another account.

#include "core/filtros.h"
#include "platform/db/command.h"

#include <QString>
#include <QVariant>

namespace accounts {

// The room of the amount ACTMOV takes (decimal 18,3), which the movement
// editors' amount boxes are limited by.
inline constexpr core::EscalaNumero EscalaImporte{18, 3};
// The room of the amount ACTGastos takes (numeric 9,0): whole numbers, as
// the expenses are kept; the expense editor's amount box is limited by it.
inline constexpr core::EscalaNumero EscalaGasto{9, 0};

// dspmov: mode "0" lists, "1" deletes document `documento` first. No
// command time-out (the data-access default).
platform::db::Command comandodspmov(const QString& modo, const QString& fecha, const QString& vendedor,
                                    const QString& documento);

// The five totals dspmov answers, read after its rows (NULL counts as 0).
struct TotalesMovimientos {
    QVariant pagoabanca;
    QVariant pagoavendedor;
    QVariant prestamo;
    QVariant pagocuota;
    QVariant saldoloteria;
};
TotalesMovimientos totales(const platform::db::Command& dspmov);

// A movement as the editors send it to ACTMOV.
struct Movimiento {
    QString modo; // "0" add, "1" modify
    QString documento;
    QString tipo;   // the type item, "0.- Pago Vendedor a Duroz"
    QVariant monto; // text in the regional format, or a number
    QString fecha;  // "dd/mm/yyyy"
    QString hora;   // "HH:mm:ss "
    QString vendedor;
    QString observaciones;
    QString cuenta;
    QString tipopago;
};
// ACTMOV with the editors' time-out of 900 seconds.
platform::db::Command comandoactmov(const Movimiento& m);

// ACTcuentas mode "1" add, "2" modify, "3" delete; `tiempoEspera` 900 for
// the editor's save, none (-1) for the list's delete.
platform::db::Command comandoactcuentas(const QString& modo, const QString& codigo, const QString& banco,
                                        const QString& numero, int tiempoEspera = -1);

// dspgastos of a seller and date (discount kind "0"); no return value.
platform::db::Command comandodspgastos(const QString& fecha, const QString& vendedor);

// An expense as ACTGastos takes it.
struct Gasto {
    QString modo; // "0" add, "1" modify, "2" delete
    QString numero;
    QString descripcion;
    QVariant monto;
    QString fecha;
    QString vendedor;
    QString observaciones;
};
platform::db::Command comandoactgastos(const Gasto& g, int tiempoEspera = -1);

} // namespace accounts
