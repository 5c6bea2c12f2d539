// What a typed parameter binds, without a server: conversions and the
// errors of values that do not fit (never rounded nor cut).
#include "platform/db/command.h"
#include "platform/db/dberror.h"
#include "qtprint.h"

#include <gtest/gtest.h>

using namespace platform::db;
using platform::Decimal;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

Decimal dec(const char* text)
{
    return *Decimal::parse(s(text));
}

QVariant bound(Parameter p)
{
    return p.boundValue();
}

Parameter decimalParam(int precision, int scale, const QVariant& value)
{
    Parameter p(s("@x"), DataType::Decimal, Direction::Input, 0, value);
    p.setPrecision(precision).setNumericScale(scale);
    return p;
}

int errorNumber(const Parameter& p)
{
    try {
        p.boundValue();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// A value that fits goes with its own digits, written to the scale.
TEST(ParameterTest, DecimalsComeFromDecimalsNumbersOrRegionalTextAsTheyAreWrittenToTheirScale)
{
    struct Case {
        QVariant value;
        int precision;
        int scale;
        const char* expected;
    };
    const Case cases[] = {
        {s("12,5"), 9, 3, "12.500"},
        {s("1.234,567"), 9, 3, "1234.567"},
        {s("-0,001"), 9, 3, "-0.001"},
        {s("12.5"), 9, 3, "12.500"}, // a lone mark is the decimal mark
        {s("1.234.567"), 9, 0, "1234567"},
        {s("0.500"), 9, 3, "0.500"}, // no thousands group starts with 0
        {s(" 7 "), 9, 0, "7"},
        {s("2,50000"), 9, 1, "2.5"}, // trailing zeros take no room
        {QVariant::fromValue(dec("999999.999")), 9, 3, "999999.999"},
        {QVariant::fromValue(dec("1902.750")), 18, 3, "1902.750"},
        {QVariant(qint64(42)), 18, 3, "42.000"},
        {QVariant(0.1), 9, 3, "0.100"},
        {QVariant(2.675), 9, 3, "2.675"},
        {s("12,3456"), 0, 0, "12.3456"}, // no precision declared: as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const QVariant v = bound(decimalParam(c.precision, c.scale, c.value));
        ASSERT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(v.value<Decimal>().toString(), s(c.expected));
    }
}

// A number the parameter cannot hold as it is never goes another: more
// decimals than its scale are refused as a text too long is, naming the
// value and the parameter; more whole digits than its precision are an
// overflow; an integer parameter takes no decimals.
TEST(ParameterTest, NumbersThatDoNotFitTheirParameterAreRefusedNeverRounded)
{
    struct Case {
        DataType type;
        int precision;
        int scale;
        QVariant value;
        int error;
        const char* description; // for TooLong
    };
    const Case cases[] = {
        {DataType::Decimal, 18, 3, s("1.902,75150"), err::TooLong,
         "Valor con demasiados decimales: 1902.75150 para el parámetro @x, que admite 3 decimales."},
        {DataType::Decimal, 9, 3, s("1.234,5678"), err::TooLong, nullptr},
        {DataType::Numeric, 9, 3, s("0,0004"), err::TooLong, nullptr},
        {DataType::Decimal, 9, 2, QVariant(2.675), err::TooLong, nullptr},
        {DataType::Decimal, 9, 0, s("2,5"), err::TooLong, nullptr},
        {DataType::Decimal, 9, 3, QVariant::fromValue(dec("999999.9994")), err::TooLong, nullptr},
        {DataType::Decimal, 9, 3, s("999999,9996"), err::TooLong, nullptr},
        {DataType::Decimal, 9, 3, s("1000000"), err::ServerError, nullptr},
        {DataType::Numeric, 18, 2, s("12345678901234567"), err::ServerError, nullptr},
        {DataType::Decimal, 9, 3, s("abc"), err::WrongType, nullptr},
        {DataType::Decimal, 9, 3, s(""), err::WrongType, nullptr},
        {DataType::Integer, 0, 0, s("x"), err::WrongType, nullptr},
        {DataType::Integer, 0, 0, s("12,5"), err::WrongType, nullptr},
        // Could be read two ways: refused, never guessed.
        {DataType::Decimal, 9, 3, s("1.500"), err::WrongType, nullptr},
        {DataType::Decimal, 9, 3, s("25,125"), err::WrongType, nullptr},
        {DataType::Integer, 0, 0, s("2,000"), err::WrongType, nullptr},
        {DataType::Decimal, 9, 3, s("0.001,5"), err::WrongType, nullptr},
        {DataType::Decimal, 9, 3, QString::fromUtf8("\u0661\u0662"), err::WrongType, nullptr},
        {DataType::SmallInt, 0, 0, QVariant(2.5), err::WrongType, nullptr},
        {DataType::BigInt, 0, 0, QVariant::fromValue(dec("7.01")), err::WrongType, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        Parameter p(s("@x"), c.type, Direction::Input, 0, c.value);
        p.setPrecision(c.precision).setNumericScale(c.scale);
        EXPECT_EQ(errorNumber(p), c.error);
        if (!c.description)
            continue;
        try {
            p.boundValue();
        } catch (const DbError& e) {
            EXPECT_EQ(e.description(), s(c.description));
        }
    }
}

TEST(ParameterTest, TextUpToItsSizeGoesAsItIsAndIntegersReadFromText)
{
    EXPECT_EQ(bound(Parameter(s("@t"), DataType::VarChar, Direction::Input, 5, s("abcde"))),
              QVariant(s("abcde")));
    EXPECT_EQ(bound(Parameter(s("@t"), DataType::Char, Direction::Input, 5, s("ab"))), QVariant(s("ab")));
    EXPECT_EQ(bound(Parameter(s("@t"), DataType::VarChar, Direction::Input, 0, s("abcdefgh"))),
              QVariant(s("abcdefgh")));
    // Numbers become text the regional way, as the windows always saw them.
    EXPECT_EQ(
        bound(Parameter(s("@t"), DataType::VarChar, Direction::Input, 10, QVariant::fromValue(dec("12.50")))),
        QVariant(s("12,5")));
    EXPECT_EQ(bound(Parameter(s("@n"), DataType::Integer, Direction::Input, 0, s(" 12 "))),
              QVariant(qint64(12)));
    EXPECT_EQ(bound(Parameter(s("@n"), DataType::Integer, Direction::Input, 0, s("2,00"))),
              QVariant(qint64(2)));
    EXPECT_FALSE(bound(Parameter(s("@n"), DataType::Integer, Direction::Input)).isValid());
    EXPECT_FALSE(bound(Parameter(s("@t"), DataType::VarChar, Direction::Input)).isValid());
}

// A text longer than its parameter is refused whole, never cut, counted in
// characters as the server counts them; the refusal names the value and
// the parameter.
TEST(ParameterTest, TextLongerThanItsSizeIsRefusedNeverCut)
{
    struct Case {
        DataType type;
        const char* text;
        int size;
        bool fits;
    };
    const Case cases[] = {
        {DataType::VarChar, "000019", 5, false},
        {DataType::VarChar, "00001", 5, true},
        {DataType::Char, "012", 2, false},
        {DataType::Char, "01", 2, true},
        {DataType::VarChar, "a\U0001F600b", 3, true}, // an emoji is one character
        {DataType::VarChar, "a\U0001F600bc", 3, false},
        {DataType::VarChar, "\U0001F600\U0001F600", 1, false},
        {DataType::VarChar, "ñandú", 5, true},
        {DataType::VarChar, "ñandú", 4, false},
        {DataType::VarChar, "e\u0301", 1, false}, // a combining mark counts alone
        {DataType::VarChar, "%1%2%3", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.size));
        const Parameter p(s("@perteneceal"), c.type, Direction::Input, c.size, s(c.text));
        if (c.fits) {
            EXPECT_EQ(bound(p), QVariant(s(c.text)));
            continue;
        }
        try {
            p.boundValue();
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::TooLong);
            EXPECT_EQ(e.source(), DbError::ClientSource);
            EXPECT_EQ(e.description(), s("Valor demasiado largo: \"%1\" para el parámetro @perteneceal, que "
                                         "admite %2 caracteres.")
                                           .arg(s(c.text), QString::number(c.size)));
        }
    }
}

TEST(ParameterTest, CommandFindsParametersByNameWithoutRegardToCase)
{
    Command cmd;
    cmd.append(s("@RETURN_VALUE"), DataType::Integer, Direction::ReturnValue);
    Parameter& modo = cmd.append(s("@xmodo"), DataType::VarChar, Direction::Input, 1);
    cmd.appendDecimal(s("@xmonto"), DataType::Numeric, Direction::InputOutput, 9, 2);
    cmd.setValue(s("@XMODO"), s("1"));
    EXPECT_EQ(modo.value(), QVariant(s("1")));
    EXPECT_EQ(cmd.parameter(2).precision(), 9);
    EXPECT_EQ(cmd.parameter(s("@xMonto")).numericScale(), 2);
    try {
        cmd.setValue(s("@nada"), 1);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::ItemNotFound);
    }
    try {
        cmd.execute();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::ConnectionClosed);
    }
}
