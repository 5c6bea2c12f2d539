/*
 * Tests for platform::Decimal, a decimal number that holds at most 38 digits and keeps the scale
 * it was written with. The tests cover parsing plain and separator-marked text, three rounding
 * modes, comparison by value, exact arithmetic that drops decimals past 38 digits, division to a
 * chosen number of places, and conversions to integers, doubles and QVariant. Each table-driven
 * test runs its rows through the small helpers in the anonymous namespace. Those helpers turn a
 * failed parse into either an expected absence or a thrown error.
 */
#include "platform/decimal.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>

using platform::Decimal;
using R = Decimal::Rounding;

namespace {

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// Builds a Decimal from test data. Text that does not parse throws std::invalid_argument carrying
// that text, so a mistyped table literal fails loudly instead of dereferencing an empty optional.
Decimal dec(const char* text)
{
    const auto d = Decimal::parse(s(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

// `want` nullptr: the conversion must fail.
void expectDecimal(const std::optional<Decimal>& got, const char* want, const QString& label)
{
    if (want == nullptr) {
        EXPECT_FALSE(got.has_value()) << label.toStdString();
        return;
    }
    // ASSERT, not EXPECT: a missing value leaves the helper here, before got-> is dereferenced on
    // the next line.
    ASSERT_TRUE(got.has_value()) << label.toStdString();
    EXPECT_EQ(got->toString(), s(want)) << label.toStdString();
}

// Thirty-eight digits is the most a Decimal holds. One digit more fails to parse, and rounded(1)
// of this value or adding 1 to it throws.
const char* const k38Nines = "99999999999999999999999999999999999999";

} // namespace

TEST(DecimalTest, ParsesPlainTextKeepingItsScale)
{
    struct Case {
        const char* in;
        const char* out; // nullptr: parse fails
    };
    // The scale comes from the digits written after the point, adjusted by any exponent. "1.50e1"
    // has scale 2 minus 1, so it reads as "15.0". "1.5E-2" has scale 1 plus 2, giving "0.015".
    // Leading zeros go but trailing fraction zeros stay, as "007.070" becomes "7.070". "1e38"
    // needs 39 whole digits and "1e-39" needs 39 decimals, so both fail.
    const Case cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"+12", "12"},
        {"  12.50 ", "12.50"},
        {"-1234.5", "-1234.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"007.070", "7.070"},
        {"0.000", "0.000"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"1.50e1", "15.0"},
        {k38Nines, k38Nines},
        {"-0.99999999999999999999999999999999999999", "-0.99999999999999999999999999999999999999"},
        {"999999999999999999999999999999999999999", nullptr}, // 39 digits
        {"1e38", nullptr},
        {"1e-39", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"1,5", nullptr},
        {"12a", nullptr},
        {"1e", nullptr},
        {"- 1", nullptr},
        {"1 000", nullptr},
        {"٣", nullptr}, // digits of other scripts are not numbers here
    };
    for (const Case& c : cases)
        expectDecimal(Decimal::parse(QString::fromUtf8(c.in)), c.out, QString::fromUtf8(c.in));
}

TEST(DecimalTest, ParsesWithGivenSeparators)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Here ',' is the decimal mark and '.' the thousands mark. "1.234e2" takes its grouping first
    // and is then shifted: 1234 times 100 gives 123400. "12.5e2" fails because "12.5" is already a
    // bad grouping. The thousands mark may be left out entirely, as in "1234,5", but where it
    // appears it must sit between groups of exactly three digits.
    const Case cases[] = {
        {"1.234,5", "1234.5"},
        {"1.234.567,891", "1234567.891"},
        {"-0,50", "-0.50"},
        {",5", "0.5"},
        {"1234,5", "1234.5"}, // the marks between thousands may be left out
        {"1,2,3", nullptr},
        {"1,2.3", nullptr}, // no thousands mark in the fraction
        {".", nullptr},
        {"1.234e2", "123400"},
        // A thousands mark only between groups of three whole digits.
        {"12.5", nullptr},
        {"1.2.3", nullptr},
        {"1234.567", nullptr},
        {"1.23", nullptr},
        {"1.2345", nullptr},
        {".123", nullptr},
        {"123.", nullptr},
        {"123.,5", nullptr},
        {"1.23,5", nullptr},
        {"12.5e2", nullptr},
    };
    for (const Case& c : cases)
        expectDecimal(Decimal::parse(s(c.in), QLatin1Char(','), QLatin1Char('.')), c.out, s(c.in));
}

TEST(DecimalTest, RoundsEachWay)
{
    struct Case {
        const char* in;
        int decimals;
        const char* awayFromZero;
        const char* halfEven;
        const char* towardZero;
    };
    // Only an exact half tells the modes apart. "0.125" to 2 places rounds up (0.13) half away but
    // to the even 0.12 under HalfEven. Anything past the half, as in "2.5000001", rounds up in
    // both half modes. A negative result that rounds to zero prints "0.00" with no sign. Rounding
    // can add a whole digit, as 9.995 becomes 10.00.
    const Case cases[] = {
        {"2.5", 0, "3", "2", "2"},
        {"3.5", 0, "4", "4", "3"},
        {"-2.5", 0, "-3", "-2", "-2"},
        {"-3.5", 0, "-4", "-4", "-3"},
        {"0.125", 2, "0.13", "0.12", "0.12"},
        {"0.135", 2, "0.14", "0.14", "0.13"},
        {"-0.005", 2, "-0.01", "0.00", "0.00"},
        {"2.5000001", 0, "3", "3", "2"},
        {"2.4999999", 0, "2", "2", "2"},
        {"1234.5", 2, "1234.50", "1234.50", "1234.50"},
        {"9.995", 2, "10.00", "10.00", "9.99"},
        {"0.99999999999999999999999999999999999995", 37, "1.0000000000000000000000000000000000000",
         "1.0000000000000000000000000000000000000", "0.9999999999999999999999999999999999999"},
    };
    for (const Case& c : cases) {
        const Decimal d = dec(c.in);
        EXPECT_EQ(d.toString(c.decimals, R::HalfAwayFromZero), s(c.awayFromZero)) << c.in;
        EXPECT_EQ(d.toString(c.decimals, R::HalfEven), s(c.halfEven)) << c.in;
        EXPECT_EQ(d.toString(c.decimals, R::TowardZero), s(c.towardZero)) << c.in;
    }
    // The value already has 38 whole digits. Giving it one decimal place would need 39 digits, so
    // rounded(1) throws instead of losing digits.
    EXPECT_THROW(dec(k38Nines).rounded(1), std::overflow_error);
}

TEST(DecimalTest, ComparesByValueNotByScale)
{
    // Equality ignores scale and the sign of zero. "1.50" equals "1.5", and "-0.0" equals the
    // default Decimal, which is zero.
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("0.000"), Decimal());
    EXPECT_EQ(dec("-0.0"), dec("0"));
    EXPECT_LT(dec("-2"), dec("-1.99"));
    EXPECT_LT(dec("1.99"), Decimal(2));
    EXPECT_GT(dec(k38Nines), dec("0.99999999999999999999999999999999999999"));
    EXPECT_LT(-dec(k38Nines), dec("-0.99999999999999999999999999999999999999"));
    EXPECT_NE(dec("0.1"), dec("0.01"));
}

TEST(DecimalTest, Arithmetic)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // A sum takes the larger scale of its operands: 1.10 + 2.205 gives scale 3. A product adds the
    // scales: 12.5 times -0.2 gives scale 1+1 = 2, shown as -2.50. The first long product has an
    // exact scale of 10+1 = 11. That makes 28 whole digits plus 11 decimals, 39 in all, so one
    // decimal is dropped to reach 38. Likewise 9999…9.5 + 0.5 has 38 whole digits and so keeps no
    // decimal.
    const Case cases[] = {
        {"1.10", '+', "2.205", "3.305"},
        {"1.10", '-', "2.205", "-1.105"},
        {"-5", '+', "5.00", "0.00"},
        {"12.5", '*', "-0.2", "-2.50"},
        {"0.1", '*', "0.1", "0.01"},
        {"99999999999999999999999999999999999998", '+', "1", k38Nines},
        // Exact results past 38 digits drop decimals, rounding half away.
        {"1234567890123456789.0123456789", '*', "1000000000.5", "1234567890740740734074074073.4061728395"},
        {"0.00000000000000000000000000000000000001", '*', "0.1", "0.00000000000000000000000000000000000000"},
        {"9999999999999999999999999999999999999.5", '+', "0.5", "10000000000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        const Decimal a = dec(c.a), b = dec(c.b);
        const Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
        EXPECT_EQ(r.toString(), s(c.result)) << c.a << c.op << c.b;
    }
    // Ten additions of 0.1 land exactly on 1, because each step is decimal and no binary error
    // builds up.
    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += dec("0.1");
    EXPECT_EQ(total, Decimal(1));
    EXPECT_THROW(dec(k38Nines) + Decimal(1), std::overflow_error);
    // 10^19 times 10^19 is 10^38, a 1 followed by 38 zeros. That is 39 whole digits, which no
    // dropping of decimals can fit.
    EXPECT_THROW(dec("10000000000000000000") * dec("10000000000000000000"), std::overflow_error);
}

TEST(DecimalTest, DividesToGivenPlaces)
{
    struct Case {
        const char* a;
        const char* b;
        int decimals;
        R mode;
        const char* result;
    };
    // The quotient is rounded once, to the places asked for. 1/8 is 0.125: HalfEven gives 0.12 and
    // HalfAwayFromZero gives 0.13. With both signs negative the quotient is positive. 1 divided by
    // 3e-35 gives 35 whole digits plus 2 decimals, 37 digits, which fits.
    const Case cases[] = {
        {"10", "3", 2, R::HalfAwayFromZero, "3.33"},
        {"-10", "3", 2, R::HalfAwayFromZero, "-3.33"},
        {"2", "3", 2, R::HalfAwayFromZero, "0.67"},
        {"2", "3", 2, R::TowardZero, "0.66"},
        {"1", "8", 2, R::HalfEven, "0.12"},
        {"1", "8", 2, R::HalfAwayFromZero, "0.13"},
        {"-1", "-8", 2, R::HalfAwayFromZero, "0.13"},
        {"150.00", "0.25", 0, R::HalfEven, "600"},
        {"1", "0.00000000000000000000000000000000003", 2, R::HalfEven,
         "33333333333333333333333333333333333.33"},
        {k38Nines, k38Nines, 37, R::HalfEven, "1.0000000000000000000000000000000000000"},
        {"0", "7", 3, R::HalfEven, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dec(c.a).dividedBy(dec(c.b), c.decimals, c.mode).toString(), s(c.result))
            << c.a << "/" << c.b;
    // A zero divisor throws domain_error even when written with a scale, as in "0.00".
    EXPECT_THROW(Decimal(1).dividedBy(dec("0.00"), 2), std::domain_error);
    // 38 nines divided by 0.1 needs 39 whole digits. With 0 decimals asked for there is nothing
    // left to drop, so the call throws.
    EXPECT_THROW(dec(k38Nines).dividedBy(dec("0.1"), 0), std::overflow_error);
}

TEST(DecimalTest, ConvertsToOtherTypes)
{
    // normalized strips only trailing fraction zeros. The whole part keeps its zeros, as "1200"
    // stays "1200".
    EXPECT_EQ(dec("12.500").normalized().toString(), s("12.5"));
    EXPECT_EQ(dec("0.00").normalized().toString(), s("0"));
    EXPECT_EQ(dec("1200").normalized().toString(), s("1200"));

    // integerDigits counts the digits of the whole part, ignoring the sign. A value below 1 has
    // none.
    EXPECT_EQ(dec("0.5").integerDigits(), 0);
    EXPECT_EQ(dec("-123.45").integerDigits(), 3);
    EXPECT_EQ(dec(k38Nines).integerDigits(), 38);

    // With no rounding mode given, 2.5 becomes 2 and -3.5 becomes -4. Asking for HalfAwayFromZero
    // turns 2.5 into 3.
    EXPECT_EQ(dec("2.5").toLongLong(), 2);
    EXPECT_EQ(dec("-3.5").toLongLong(), -4);
    EXPECT_EQ(dec("2.5").toLongLong(R::HalfAwayFromZero), 3);
    // This is the largest long long. One more throws overflow_error instead of wrapping.
    EXPECT_EQ(dec("9223372036854775807").toLongLong(), 9223372036854775807LL);
    EXPECT_THROW(dec("9223372036854775808").toLongLong(), std::overflow_error);

    EXPECT_DOUBLE_EQ(dec("-1234.56").toDouble(), -1234.56);
    // Exact equality, not near-equality: "0.1" converts to the same double as the literal 0.1.
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
}

TEST(DecimalTest, QVariantConvertsToPlainText)
{
    platform::ensureDecimalMetaType();
    // ensureDecimalMetaType is called before the Decimal goes into a QVariant. The variant's text
    // keeps the scale ("-1234.50"), while value<Decimal> still compares equal to 1234.5 with the
    // sign by value.
    const QVariant v = QVariant::fromValue(dec("-1234.50"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
    EXPECT_TRUE(v.canConvert<QString>());
    EXPECT_EQ(v.toString(), s("-1234.50"));
    EXPECT_DOUBLE_EQ(v.toDouble(), -1234.5);
    EXPECT_EQ(v.value<Decimal>(), dec("-1234.5"));
}

TEST(DecimalTest, FromDoubleTakesFifteenSignificantDigits)
{
    struct Case {
        double in;
        const char* want; // nullptr: no Decimal
    };
    // The double is read at 15 significant digits. 0.1+0.2, stored just above 0.3, reads as "0.3".
    // 1234567890123456789.0 reads as 1.23456789012346e18, which prints as "1234567890123460000".
    // 1e-50 lies below the 38-decimal limit and yields "0", not a failure. 1e38 needs 39 digits,
    // and infinity and NaN have no decimal value, so none of these gives a Decimal.
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {-1234.5, "-1234.5"},
        {1e15, "1000000000000000"},
        {1234567890123456789.0, "1234567890123460000"},
        {1e-20, "0.00000000000000000001"},
        {1e-50, "0"},
        {0.0, "0"},
        {1e38, nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
    };
    for (const Case& c : cases)
        expectDecimal(Decimal::fromDouble(c.in), c.want, QString::number(c.in));
    // The second argument sets the significant digits. At 7 digits the float 0.1f reads as 0.1,
    // whereas at 15 its binary error would show as 0.100000001490116.
    EXPECT_EQ(Decimal::fromDouble(0.1f, 7)->toString(), s("0.1"));
}
