/*
 * Tests for platform::regional, which writes and reads numbers, dates and field values with the
 * separators of a Settings value, by default ',' for decimals and '.' for thousands. numberText
 * and toText write doubles at 15 significant digits, switching to E notation for very large or
 * very small values. parseDecimal and parseDouble refuse any text that could be read two ways.
 * readNumber reads what an operator types, and its LoneMark argument decides what happens to a
 * single mark. format applies digit patterns, and the last test shows that the process-wide
 * QLocale default changes none of these results.
 */
#include "lecturasnumero.h"
#include "platform/regional.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using platform::Decimal;
using namespace platform::regional;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds a Decimal from point-decimal text. Text that does not parse throws std::invalid_argument,
// so a bad literal fails the test at once.
Decimal dec(const char* text)
{
    const auto d = Decimal::parse(s(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

// Settings of a point-decimal workstation, to show that the separators come
// from the settings given and nowhere else.
Settings pointDecimal()
{
    // Only the two separators are changed; every other member keeps its default.
    Settings st;
    st.decimalSeparator = QLatin1Char('.');
    st.thousandsSeparator = QLatin1Char(',');
    return st;
}

} // namespace

TEST(RegionalTest, NumbersAsTheImplicitConversionWritesThem)
{
    struct Case {
        QString got;
        const char* want;
    };
    // A double is written with at most 15 significant digits and no trailing zeros. From 1e15
    // upward, or below 1e-4, it switches to E notation with a signed exponent of at least two
    // digits, as in "1E-05". 1234567890123456.0 has 16 digits, so it becomes
    // "1,23456789012346E+15", while the 15-digit 123456789012345 stays plain. A Decimal prints
    // without trailing zeros, and an integer prints all its digits.
    const Case cases[] = {
        {numberText(12.5), "12,5"},
        {numberText(-3.75), "-3,75"},
        {numberText(100.0 / 4), "25"},
        {numberText(100.0 / 7), "14,2857142857143"},
        {numberText(100.0 / 6 - 1), "15,6666666666667"},
        {numberText(0.1 + 0.2), "0,3"},
        {numberText(-0.0), "0"},
        {numberText(123456789012345.0), "123456789012345"},
        {numberText(1234567890123456.0), "1,23456789012346E+15"},
        {numberText(1e15), "1E+15"},
        {numberText(0.0001), "0,0001"},
        {numberText(0.00001), "1E-05"},
        {numberText(0.1f), "0,1"},
        {numberText(dec("12.500")), "12,5"},
        {numberText(dec("0.00")), "0"},
        {numberText(dec("-1234.50")), "-1234,5"},
        {numberText(dec("1200")), "1200"},
        {numberText(-5), "-5"},
        {numberText(9007199254740993LL), "9007199254740993"},
        {numberText(12.5, pointDecimal()), "12.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, s(c.want));
}

// What a numeric parameter receives from a text: the one reading, where a
// text that could be read two ways is no number rather than a guess.
TEST(RegionalTest, TextToNumbersReadsOneWayOrRefuses)
{
    struct Case {
        const char* in;
        const char* want; // nullptr: not a number
    };
    // A text with both marks reads its last mark as the decimal one. A lone mark followed by
    // exactly three digits is refused when the whole part could be a thousands group: 1 to 3
    // digits, not led by a 0, as in "1.500". If the whole part is "0" or "00", has four digits, or
    // the fraction has other than three digits, the mark can only be decimal, so "0.500",
    // "1234.567" and "1.2345" are accepted. A 0 cannot lead a group, so "01.234,5" is refused.
    const Case cases[] = {
        {"1.234,5", "1234.5"},
        {"12.5", "12.5"},
        {"12,5", "12.5"},
        {"  -0,50 ", "-0.50"},
        {",5", "0.5"},
        {"+7", "7"},
        {"1,5E2", "150"},
        {"1,5e-1", "0.15"},
        {"1,5E+15", "1500000000000000"},
        {"1.234.567", "1234567"},
        {"1,234,567", "1234567"},
        {"1,234.5", "1234.5"},
        {"1.234,567", "1234.567"},
        {"0.500", "0.500"},
        {"0,500", "0.500"},
        {"00.001", "0.001"},
        {"1234.567", "1234.567"},
        {"12,", "12"},
        {"1.2345", "1.2345"},
        // Could be read two ways, or no way: refused.
        {"1.500", nullptr},
        {"25,125", nullptr},
        {"1,234", nullptr},
        {"-1.234", nullptr},
        {"0.001,5", nullptr},
        {"1.2.3", nullptr},
        {"1,2,3", nullptr},
        {"1,2.3", nullptr},
        {"1.23,4", nullptr},
        {"01.234,5", nullptr},
        {"1.234.56", nullptr},
        {"1.2,3.4", nullptr},
        {"12a", nullptr},
        {"1E", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"\t5", nullptr},
        {"+-5", nullptr},
        {"--5", nullptr},
        {"\u0665", nullptr},
        {"\u0661\u0662", nullptr},
        {"\uff11\uff12", nullptr},
    };
    for (const Case& c : cases) {
        // Both readers are given each text, and the table requires the two to accept or refuse it
        // alike.
        const auto d = parseDecimal(QString::fromUtf8(c.in));
        const auto x = parseDouble(QString::fromUtf8(c.in));
        if (c.want == nullptr) {
            EXPECT_FALSE(d.has_value()) << c.in;
            EXPECT_FALSE(x.has_value()) << c.in;
        } else {
            ASSERT_TRUE(d.has_value()) << c.in;
            EXPECT_EQ(d->toString(), s(c.want)) << c.in;
            ASSERT_TRUE(x.has_value()) << c.in;
            EXPECT_DOUBLE_EQ(*x, s(c.want).toDouble()) << c.in;
        }
    }
    EXPECT_DOUBLE_EQ(parseDouble(s("1E300")).value(), 1e300);
    // With the separators swapped, "1,234.5" reads as thousands then decimals. "12.5" is a plain
    // decimal, because only two digits follow the mark.
    EXPECT_EQ(parseDecimal(s("1,234.5"), pointDecimal()).value(), dec("1234.5"));
    EXPECT_EQ(parseDecimal(s("12.5"), pointDecimal()).value(), dec("12.5"));
}

// What a box the operator types in reads: a lone mark before three digits
// is the decimal mark it was typed as; the rest as a parameter reads it,
// with no blank, "+" or exponent, and a sign only where the box takes one.
TEST(RegionalTest, ATypedNumberIsReadOneWay)
{
    // Each table row gives a typed text and, in numero, either the value wanted or nullptr when
    // the text must be refused.
    for (const testsupport::TextoNumero& t : testsupport::TextosNumero) {
        const auto d = readNumber(QString::fromUtf8(t.texto), LoneMark::Decimal);
        EXPECT_EQ(d.has_value(), t.numero != nullptr) << t.texto;
        if (d && t.numero) {
            EXPECT_EQ(*d, dec(t.numero)) << t.texto;
        }
    }
    // The number keeps the decimals as typed; what the table has not.
    struct Case {
        const char* in;
        const char* want; // nullptr: not a number
    };
    // Unlike the parameter readers, a typed box refuses a leading blank, a '+', an exponent, and a
    // mark with no digits.
    const Case cases[] = {
        {"0,500", "0.500"}, {"0.500", "0.500"}, {" 12", nullptr}, {"+5", nullptr},
        {"1e3", nullptr},   {"-", nullptr},     {",", nullptr},
    };
    for (const Case& c : cases) {
        const auto d = readNumber(QString::fromUtf8(c.in), LoneMark::Decimal);
        EXPECT_EQ(d ? d->toString() : s("none"), c.want ? s(c.want) : s("none")) << c.in;
    }
    // With the third argument false, a minus sign makes the text no number.
    EXPECT_FALSE(readNumber(s("-5"), LoneMark::Decimal, false).has_value());
    // LoneMark::Refused turns away "25,125", whose whole part could be a thousands group. It
    // accepts "0,125", because a 0 cannot lead one.
    EXPECT_FALSE(readNumber(s("25,125"), LoneMark::Refused).has_value());
    EXPECT_EQ(readNumber(s("0,125"), LoneMark::Refused).value(), dec("0.125"));
}

TEST(RegionalTest, FormatsNumbersByPattern)
{
    struct Case {
        const char* value;
        const char* pattern;
        const char* want;
    };
    // Digits are grouped with '.' every three and written with a ',' decimal, rounding half away
    // from zero: 2.675 becomes 2,68 and 0.005 becomes 0,01. A value that rounds to zero loses its
    // sign, so -0.004 gives "0,00". A pattern with no '0' writes nothing for a value that rounds
    // to zero, as with 0.4 under "###,###". "00" pads 5 to "05". Under "0.##", 1 keeps its decimal
    // mark with no digits after it, giving "1,".
    const Case cases[] = {
        {"1234.5", "###,###0.00", "1.234,50"},
        {"0", "###,###0.00", "0,00"},
        {"-1234567.891", "###,###0.00", "-1.234.567,89"},
        {"123", "###,###0.00", "123,00"},
        {"123456", "###,###0.00", "123.456,00"},
        {"0.5", "###,###0.00", "0,50"},
        {"0.005", "###,###0.00", "0,01"},
        {"-0.005", "###,###0.00", "-0,01"},
        {"-0.004", "###,###0.00", "0,00"},
        {"2.675", "###,###0.00", "2,68"},
        {"999999.995", "###,###0.00", "1.000.000,00"},
        {"1234567", "###,###,###0.00", "1.234.567,00"},
        {"3", "###,###,###0.00", "3,00"},
        {"0", "###,###", ""},
        {"0.4", "###,###", ""},
        {"-0.4", "###,###", ""},
        {"0.5", "###,###", "1"},
        {"1234.5", "###,###", "1.235"},
        {"999", "###,###", "999"},
        {"0", "#########", ""},
        {"1234567.5", "#########", "1234568"},
        {"-2.5", "#########", "-3"},
        {"5", "00", "05"},
        {"123", "000", "123"},
        {"1.5", "0.##", "1,5"},
        {"1", "0.#0", "1,00"},
        {"1", "0.##", "1,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(dec(c.value), s(c.pattern)), s(c.want)) << c.value << " " << c.pattern;

    // formatAmount gives two decimals with grouping, taking its separators from the Settings
    // passed and otherwise the defaults. A double is first taken at 15 significant digits, so
    // 0.1+0.2 shows as 0,30.
    EXPECT_EQ(formatAmount(dec("-1234567.891")), s("-1.234.567,89"));
    EXPECT_EQ(formatAmount(dec("1234.5"), pointDecimal()), s("1,234.50"));
    EXPECT_EQ(formatAmount(1234.5), s("1.234,50"));
    EXPECT_EQ(formatAmount(0.1 + 0.2), s("0,30"));
    EXPECT_EQ(formatAmount(1.005), s("1,01")); // taken at 15 digits, then rounded
    EXPECT_EQ(format(0.0, s("###,###")), QString());
    // NaN and 1e40 have no Decimal to format, so each throws overflow_error.
    EXPECT_THROW(formatAmount(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(formatAmount(1e40), std::overflow_error);
    // A pattern with characters it does not know, or with two decimal points, throws
    // invalid_argument.
    EXPECT_THROW(format(dec("1"), s("0.00 Bs")), std::invalid_argument);
    EXPECT_THROW(format(dec("1"), s("0.0.0")), std::invalid_argument);
}

TEST(RegionalTest, DatesAndTimes)
{
    const QDate day(2007, 3, 5);
    // Dates are written dd/MM/yyyy with leading zeros. A time keeps whole seconds only, so 999 ms
    // is dropped. A date-time at exactly midnight shows the date alone, and an invalid date or
    // date-time gives empty text.
    EXPECT_EQ(dateText(day), s("05/03/2007"));
    EXPECT_EQ(dateText(QDate()), QString());
    EXPECT_EQ(timeText(QTime(7, 5, 9)), s("07:05:09"));
    EXPECT_EQ(timeText(QTime(23, 59, 59, 999)), s("23:59:59"));
    EXPECT_EQ(dateTimeText(QDateTime(day, QTime(0, 0))), s("05/03/2007"));
    EXPECT_EQ(dateTimeText(QDateTime(day, QTime(13, 4, 5))), s("05/03/2007 13:04:05"));
    EXPECT_EQ(dateTimeText(QDateTime()), QString());

    struct Case {
        const char* in;
        QDate want; // invalid: not a date
    };
    // Day and month may have one or two digits, and blanks around the text are trimmed. A year
    // needs four digits. A day that is not in the calendar, such as 29/02/2007, is refused, as is
    // any other layout or trailing text.
    const Case cases[] = {
        {"05/03/2007", day},
        {"5/3/2007", day},
        {" 31/12/1999 ", QDate(1999, 12, 31)},
        {"29/02/2008", QDate(2008, 2, 29)},
        {"29/02/2007", QDate()},
        {"31/04/2007", QDate()},
        {"2007-03-05", QDate()},
        {"05/03/07", QDate()},
        {"", QDate()},
        {"a5/03/2007", QDate()},
        {"+5/03/2007", QDate()},
        {"05//2007", QDate()},
        {"05/03/2007 10:00", QDate()},
        {"005/03/2007", QDate()},
    };
    for (const Case& c : cases) {
        const auto d = parseDate(s(c.in));
        EXPECT_EQ(d.value_or(QDate()), c.want) << c.in;
        // Both checks together require an empty optional for every refused text, not merely an
        // invalid QDate inside a filled one.
        EXPECT_EQ(d.has_value(), c.want.isValid()) << c.in;
    }
}

TEST(RegionalTest, FieldValuesToText)
{
    struct Case {
        QVariant value;
        const char* want;
    };
    // A null QVariant of any type gives empty text. A double is written as numberText writes it, a
    // Decimal without trailing zeros, and a date-time at midnight as the date alone. A string
    // comes back unchanged, markup characters and trailing blank included.
    const Case cases[] = {
        {QVariant(), ""},
        {QVariant(QMetaType::fromType<QString>()), ""},
        {QVariant(QMetaType::fromType<int>()), ""},
        {QVariant(QMetaType::fromType<Decimal>()), ""},
        {QVariant::fromValue(dec("12.500")), "12,5"},
        {QVariant(12.5), "12,5"},
        {QVariant(100.0 / 3), "33,3333333333333"},
        {QVariant(42), "42"},
        {QVariant(qlonglong(-7)), "-7"},
        {QVariant(5U), "5"},
        {QVariant(true), "Verdadero"},
        {QVariant(false), "Falso"},
        {QVariant(QDate(2007, 3, 5)), "05/03/2007"},
        {QVariant(QDateTime(QDate(2007, 3, 5), QTime(0, 0))), "05/03/2007"},
        {QVariant(QDateTime(QDate(2007, 3, 5), QTime(8, 30))), "05/03/2007 08:30:00"},
        {QVariant(QTime(8, 30)), "08:30:00"},
        {QVariant(s("Pérez <&> ")), "Pérez <&> "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toText(c.value), s(c.want)) << c.want;
}

TEST(RegionalTest, FieldValuesToDecimal)
{
    // A null QVariant, even one typed as Decimal, gives no value instead of zero.
    EXPECT_FALSE(toDecimal(QVariant()).has_value());
    EXPECT_FALSE(toDecimal(QVariant(QMetaType::fromType<Decimal>())).has_value());
    EXPECT_EQ(toDecimal(QVariant::fromValue(dec("1.50"))).value().toString(), s("1.50"));
    EXPECT_EQ(toDecimal(QVariant(3)).value(), Decimal(3));
    // The largest unsigned 64-bit value converts exactly, with no pass through double.
    EXPECT_EQ(toDecimal(QVariant(18446744073709551615ULL)).value().toString(), s("18446744073709551615"));
    // Doubles and floats are read at their significant digits, so 0.1+0.2 gives 0.3 and 0.1f gives
    // 0.1.
    EXPECT_EQ(toDecimal(QVariant(0.1 + 0.2)).value(), dec("0.3"));
    EXPECT_EQ(toDecimal(QVariant(0.1f)).value(), dec("0.1"));
    // true converts to -1.
    EXPECT_EQ(toDecimal(QVariant(true)).value(), Decimal(-1));
    // A string is read with the parameter rules and default separators, so "1.234,5" is 1234.5.
    // Text that is not a number, or a date, gives no value.
    EXPECT_EQ(toDecimal(QVariant(s("1.234,5"))).value(), dec("1234.5"));
    EXPECT_FALSE(toDecimal(QVariant(s("abc"))).has_value());
    EXPECT_FALSE(toDecimal(QVariant(QDate(2007, 3, 5))).has_value());
}

TEST(RegionalTest, TheMachineLocaleChangesNothing)
{
    const QLocale saved;
    // The default locale is switched to point-decimal English and then to German. Each result
    // still matches the settings-based output, showing that none of these functions read QLocale's
    // default.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatAmount(dec("1234.5")), s("1.234,50"));
    EXPECT_EQ(numberText(12.5), s("12,5"));
    EXPECT_EQ(parseDecimal(s("1.234,5")).value(), dec("1234.5"));
    EXPECT_EQ(dateText(QDate(2007, 3, 5)), s("05/03/2007"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(numberText(1234567890123456.0), s("1,23456789012346E+15"));
    EXPECT_EQ(toText(QVariant(12.5)), s("12,5"));
    // The saved locale is restored for the tests that follow. The EXPECT checks above do not
    // return early, so this line is reached even when one of them fails.
    QLocale::setDefault(saved);
}
