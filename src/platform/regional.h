#pragma once
// Regional settings: every conversion between numbers or dates and the text
// people read or type goes through here. The back office was built for
// workstations with decimal comma, thousands point and day/month/year dates,
// and its windows rely on that (their separator conversions assume it), so
// those settings are fixed in workstation() and never read from the
// machine's locale. Every function takes the settings as an argument,
// defaulting to workstation(), so nothing here is global state.

#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace platform::regional {

struct Settings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // QDate::toString letters
    QString timeFormat = QStringLiteral("HH:mm:ss");
    QString trueText = QStringLiteral("Verdadero");
    QString falseText = QStringLiteral("Falso");
};

// The settings the program runs with.
const Settings& workstation();

// --- Numbers to text, as the implicit conversion (CStr) writes them: no
// thousands grouping, no trailing zeros, the regional decimal separator.
QString numberText(long long value, const Settings& s = workstation());
inline QString numberText(int value, const Settings& s = workstation())
{
    return numberText(static_cast<long long>(value), s);
}
// Up to 15 significant digits (7 for single precision); exponent form
// ("1,5E+15", "1E-05") below 10^-4 or from 10^15 on. Width texts of the
// report pages use it: 100 / 7 -> "14,2857142857143".
QString numberText(double value, const Settings& s = workstation());
QString numberText(float value, const Settings& s = workstation());
// Every significant digit: 12.500 -> "12,5"; 0.00 -> "0".
QString numberText(const Decimal& value, const Settings& s = workstation());

// --- Text to numbers: the one reading of every number people type or
// paste and of every text sent where a number is expected, whatever the
// settings. It agrees with how the program writes numbers ("1.902,75",
// "0,5") and with a keypad's ".":
// - "." and "," are both marks; a mark is a thousands mark only where the
//   text cannot be read otherwise: with both marks the one that comes last
//   is the decimal mark and stands once ("1.234,56", "1,234.56"); a mark
//   that stands more than once is a thousands mark ("1.234.567"). Thousands
//   marks stand only between groups of three digits, after a first group of
//   one to three digits without a leading zero ("0.001,5", "1.23,4" are no
//   numbers);
// - a lone mark is a decimal mark ("12,5", "12.5", "0.500", "12,", ",5").
//   Followed by exactly three digits after a whole part that could be a
//   first thousands group ("1.500", "25,125") it could be read two ways;
//   how such a text is taken is the caller's (LoneMark);
// - digits are 0-9 only; a sign, where taken, only a leading "-"; nothing
//   else (no blank, no "+", no exponent).
enum class LoneMark {
    Decimal, // what a box the operator types in reads: the mark as typed
    Refused, // a text that could be read two ways is no number
};
// A number's text in its parts as written, also while it is being typed
// (thousands marks not yet grouped by three, a lone sign or mark); nullopt
// for a text no reading can make a number of.
struct NumberParts {
    bool negative = false;
    QString whole;            // the whole part's digits, thousands marks left out
    QString fraction;         // the digits after the decimal mark
    bool grouped = true;      // its thousands marks stand as they must
    bool twoReadings = false; // a lone mark that could be a thousands mark
    // The whole digits that take room: no leading zero.
    qsizetype wholeDigits() const;
};
std::optional<NumberParts> numberParts(const QString& text, bool sign);
// The number the text is (nullopt when it is none, blank included).
std::optional<Decimal> readNumber(const QString& text, LoneMark loneMark, bool sign = true);

// What a typed numeric parameter receives from a text (CDec, CDbl): the
// reading above with LoneMark::Refused, blanks around ignored, a leading
// "+" taken and an exponent after the number ("1,5E+15", as numberText
// writes large and small doubles). "12.5" is 12.5, "1.234,5" is 1234.5,
// "1.500" and "25,125" are no numbers. The settings do not change it.
// nullopt for any other text ("" too).
std::optional<Decimal> parseDecimal(const QString& text, const Settings& s = workstation());
std::optional<double> parseDouble(const QString& text, const Settings& s = workstation());

// --- Format(value, pattern) for numeric patterns made of "#", "0", "," and
// one ".": "," in the whole part groups thousands with the regional
// separator; the whole part shows at least as many digits as placeholders
// from its first "0" on ("###,###" shows nothing for 0); the fraction has as
// many digits as placeholders after ".", rounded half away from zero, then
// trailing zeros dropped back to the last "0"; a leading "-" unless the
// shown value is zero. Doubles are taken at 15 significant digits first.
// Throws std::invalid_argument for other pattern characters and
// std::overflow_error for doubles beyond Decimal (10^38, NaN, infinities).
QString format(const Decimal& value, const QString& pattern, const Settings& s = workstation());
QString format(double value, const QString& pattern, const Settings& s = workstation());

// The amount format of every report and amount box: grouped thousands, at
// least one whole digit, two decimals: 1234.5 -> "1.234,50", 0 -> "0,00",
// -1234567.891 -> "-1.234.567,89".
inline constexpr QLatin1String AmountPattern("###,###0.00");
QString formatAmount(const Decimal& value, const Settings& s = workstation());
QString formatAmount(double value, const Settings& s = workstation());

// --- Dates and times: "dd/mm/yyyy" and "HH:mm:ss"; an invalid value gives "".
QString dateText(const QDate& date, const Settings& s = workstation());
QString timeText(const QTime& time, const Settings& s = workstation());
// Date and time with a blank between; a midnight time is not shown.
QString dateTimeText(const QDateTime& dateTime, const Settings& s = workstation());
// "d/m/yyyy" with one or two digits for day and month, blanks around
// ignored; nullopt for anything else or an impossible date.
std::optional<QDate> parseDate(const QString& text);

// --- Field values. toText is the implicit conversion of a value to text:
// NULL -> "", Decimal/double/integers -> numberText, bool -> trueText /
// falseText, QDate/QTime/QDateTime -> the texts above, text as it is.
QString toText(const QVariant& value, const Settings& s = workstation());
// The value as an exact number (CDec): Decimal as it is, integers exactly,
// doubles at 15 significant digits, bool as -1 / 0, text through
// parseDecimal. nullopt for NULL, dates and what does not convert.
std::optional<Decimal> toDecimal(const QVariant& value, const Settings& s = workstation());

} // namespace platform::regional
