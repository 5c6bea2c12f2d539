/*
 * DbError carries a number, description, source and SQLSTATE, and uses "number: description" as
 * its std::runtime_error text. Its static factories give the layer's own failures fixed numbers
 * and Spanish descriptions, and some of them set flags. The copy-and-flag methods return a changed
 * copy and leave the original as it was. refusal(), connectionLost() and lostWork() classify an
 * error from its number and these flags.
 */
#include "platform/db/dberror.h"

namespace platform::db {

const QString DbError::ServerSource = QStringLiteral("duroz base de datos");
const QString DbError::ClientSource = QStringLiteral("duroz acceso a datos");

// For example, closed() yields what() "3704: La operación no está permitida: el objeto está
// cerrado."
DbError::DbError(int number, const QString& description, const QString& source, const QString& sqlState)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString())
    , number_(number)
    , description_(description)
    , source_(source)
    , sqlState_(sqlState)
{
}

bool DbError::refusal() const
{
    if (number_ == err::TooLong || number_ == err::WrongType)
        return true;
    if (number_ != err::ServerError)
        return false;
    // The class is the first two characters of the SQLSTATE: "P0001" gives "P0" and "23505" gives
    // "23", both refusals. An empty SQLSTATE gives an empty class, which is not one.
    const QStringView clase = QStringView(sqlState_).left(2);
    return clase == u"22" || clase == u"23" || clase == u"P0";
}

bool DbError::connectionLost() const
{
    // CannotConnect from a session refused at its opening is not a loss, and neither is 3704 from
    // a closed record set.
    return (number_ == err::CannotConnect && !refusedAtOpening_) ||
           (number_ == err::ConnectionClosed && !recordSetClosed_);
}

LostWork DbError::lostWork() const
{
    // Work on a closed connection was never sent, so it is NotSent whatever the stored value
    // holds.
    return number_ == err::ConnectionClosed ? LostWork::NotSent : lostWork_;
}

DbError DbError::withLostWork(LostWork work) const
{
    DbError error(*this);
    error.lostWork_ = work;
    return error;
}

DbError DbError::closed()
{
    return {err::ConnectionClosed, QStringLiteral("La operación no está permitida: el objeto está cerrado.")};
}

DbError DbError::recordSetClosed()
{
    DbError error(err::ConnectionClosed,
                  QStringLiteral("La operación no está permitida: el conjunto de registros está cerrado."));
    // It has the same number as closed(); only this flag lets connectionLost() tell the two apart.
    error.recordSetClosed_ = true;
    return error;
}

DbError DbError::noCurrentRecord()
{
    return {err::NoCurrentRecord,
            QStringLiteral("No hay registro actual: BOF o EOF es verdadero, o el registro "
                           "actual fue eliminado.")};
}

DbError DbError::itemNotFound(const QString& name)
{
    return {err::ItemNotFound,
            QStringLiteral("No se encontró el elemento \"%1\" en la colección.").arg(name)};
}

DbError DbError::wrongType(const QString& what)
{
    return {err::WrongType, QStringLiteral("Valor de tipo incorrecto: %1").arg(what)};
}

DbError DbError::tooLong(const QString& value, const QString& parameter, int size)
{
    return {err::TooLong,
            QStringLiteral("Valor demasiado largo: \"%1\" para el parámetro %2, que admite %3 caracteres.")
                .arg(value, parameter, QString::number(size))};
}

DbError DbError::tooManyDecimals(const QString& value, const QString& parameter, int scale)
{
    // It uses the TooLong number, the same as a text that is too long.
    return {
        err::TooLong,
        QStringLiteral("Valor con demasiados decimales: %1 para el parámetro %2, que admite %3 decimales.")
            .arg(value, parameter, QString::number(scale))};
}

DbError DbError::badArgument(const QString& what)
{
    return {err::BadArgument, QStringLiteral("Argumentos fuera del intervalo o en conflicto: %1").arg(what)};
}

DbError DbError::refusedAtOpening(const QString& reason, const QString& sqlState)
{
    DbError error(err::LoginFailed, reason, ServerSource, sqlState);
    error.refusedAtOpening_ = true;
    return error;
}

DbError DbError::badSetting(const QString& what)
{
    // The source is ServerSource even though no server was asked.
    DbError error(err::CannotConnect, what, ServerSource);
    error.badSetting_ = true;
    return error;
}

DbError DbError::noServerComing() const
{
    DbError error = *this;
    error.noServerComing_ = true;
    return error;
}

DbError DbError::toldByPooler() const
{
    DbError error = *this;
    error.toldByPooler_ = true;
    return error;
}

DbError DbError::roleSettings(const QStringList& names)
{
    // The error goes through refusedAtOpening with no SQLSTATE, and the names are joined with ",
    // ": {"a","b"} gives "a, b".
    return refusedAtOpening(QStringLiteral("El usuario de la base de datos lleva ajustes propios que no se "
                                           "pueden deshacer: %1. El administrador los quita con server/load.")
                                .arg(names.join(QStringLiteral(", "))));
}

DbError DbError::serverRule(const QString& what, const QString& sqlState)
{
    return {err::ServerError, what, ServerSource, sqlState};
}

} // namespace platform::db
