#include "regional.h"

#include "variantkinds.h"
#include "vbtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace platform::regional {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The text of a double with up to `precision` significant digits, exponent
// form when printf's %G would use it, in the regional form.
QString doubleText(double value, int precision, const Settings& s)
{
    if (value == 0)
        return QStringLiteral("0"); // -0 included
    // to_chars, unlike printf, never follows the machine's locale.
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, precision)
                         .ptr;
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data()).toUpper();
    return text.replace(QLatin1Char('.'), s.decimalSeparator);
}

bool isMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Which mark of the text is its decimal mark and which its thousands mark
// (either may be none); false when the marks stand so that no reading
// makes a number of the text: the last of two marks standing more than
// once.
bool markRoles(const QString& text, QChar& decimal, QChar& thousands)
{
    const qsizetype points = text.count(QLatin1Char('.'));
    const qsizetype commas = text.count(QLatin1Char(','));
    decimal = thousands = QChar();
    if (points > 0 && commas > 0) {
        decimal = text.lastIndexOf(QLatin1Char('.')) > text.lastIndexOf(QLatin1Char(',')) ? QLatin1Char('.')
                                                                                          : QLatin1Char(',');
        thousands = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        return text.count(decimal) == 1;
    }
    const QChar mark = points > 0 ? QLatin1Char('.') : QLatin1Char(',');
    if (points + commas > 1)
        thousands = mark;
    else if (points + commas == 1)
        decimal = mark;
    return true;
}

// The number's plain C-locale text ("-1234.5"), or nullopt when the text
// is no number under the one reading.
std::optional<QString> plainNumber(const QString& text, LoneMark loneMark, bool sign)
{
    const auto parts = numberParts(text, sign);
    if (!parts || (parts->whole.isEmpty() && parts->fraction.isEmpty()) || !parts->grouped ||
        (parts->twoReadings && loneMark == LoneMark::Refused))
        return std::nullopt;
    QString plain = parts->negative ? QStringLiteral("-") : QString();
    plain += parts->whole.isEmpty() ? QStringLiteral("0") : parts->whole;
    if (!parts->fraction.isEmpty())
        plain += QLatin1Char('.') + parts->fraction;
    return plain;
}

// The text a numeric parameter receives in plain C-locale form
// ("-1234.5E3"): blanks around, a leading "+" and an exponent taken.
std::optional<QString> plainParameter(const QString& text)
{
    QString t = vb::trim(text);
    const qsizetype e = std::max(t.indexOf(QLatin1Char('e')), t.indexOf(QLatin1Char('E')));
    QString exponent;
    if (e >= 0) {
        exponent = t.mid(e + 1);
        t.truncate(e);
        const qsizetype firstDigit =
            exponent.startsWith(QLatin1Char('+')) || exponent.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (exponent.size() == firstDigit ||
            !std::all_of(exponent.cbegin() + firstDigit, exponent.cend(), isAsciiDigit))
            return std::nullopt;
    }
    const bool plus = t.startsWith(QLatin1Char('+'));
    auto plain = plainNumber(plus ? t.mid(1) : t, LoneMark::Refused, !plus);
    if (plain && e >= 0)
        *plain += QLatin1Char('E') + exponent;
    return plain;
}

struct NumberPattern {
    bool grouping = false;
    bool point = false;
    int minWholeDigits = 0;
    int decimals = 0;
    int minDecimals = 0;
};

NumberPattern parsePattern(const QString& pattern)
{
    static const QString allowed = QStringLiteral("#0,.");
    NumberPattern p;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    const QString fraction = dot < 0 ? QString() : pattern.mid(dot + 1);
    for (const QChar c : pattern)
        if (!allowed.contains(c))
            throw std::invalid_argument("unsupported number format character");
    if (fraction.contains(QLatin1Char('.')) || fraction.contains(QLatin1Char(',')))
        throw std::invalid_argument("unsupported number format fraction");
    p.grouping = whole.contains(QLatin1Char(','));
    p.point = dot >= 0;
    const qsizetype firstZero = whole.indexOf(QLatin1Char('0'));
    if (firstZero >= 0)
        p.minWholeDigits = int(whole.size() - firstZero - whole.mid(firstZero).count(QLatin1Char(',')));
    p.decimals = int(fraction.size());
    p.minDecimals = int(fraction.lastIndexOf(QLatin1Char('0')) + 1);
    return p;
}

QString grouped(const QString& digits, QChar separator)
{
    QString out = digits;
    for (qsizetype at = out.size() - 3; at > 0; at -= 3)
        out.insert(at, separator);
    return out;
}

Decimal decimalOf(double value)
{
    const auto d = Decimal::fromDouble(value);
    if (!d)
        throw std::overflow_error("number out of the range of the format");
    return *d;
}

} // namespace

const Settings& workstation()
{
    static const Settings settings;
    return settings;
}

QString numberText(long long value, const Settings&)
{
    return QString::number(value);
}

QString numberText(double value, const Settings& s)
{
    return doubleText(value, 15, s);
}

QString numberText(float value, const Settings& s)
{
    return doubleText(double(value), 7, s);
}

QString numberText(const Decimal& value, const Settings& s)
{
    return value.normalized().toString().replace(QLatin1Char('.'), s.decimalSeparator);
}

qsizetype NumberParts::wholeDigits() const
{
    const auto first = std::find_if(whole.cbegin(), whole.cend(),
                                    [](QChar c) { return c != QLatin1Char('0'); });
    return whole.cend() - first;
}

std::optional<NumberParts> numberParts(const QString& text, bool sign)
{
    NumberParts parts;
    parts.negative = sign && text.startsWith(QLatin1Char('-'));
    const QString body = parts.negative ? text.mid(1) : text;
    if (!std::all_of(body.cbegin(), body.cend(), [](QChar c) { return isAsciiDigit(c) || isMark(c); }))
        return std::nullopt;
    QChar decimal, thousands;
    if (!markRoles(body, decimal, thousands))
        return std::nullopt;
    // The digits of each group between thousands marks, while in the whole
    // part.
    QList<qsizetype> groups{0};
    bool inFraction = false;
    for (const QChar c : body) {
        if (c == decimal) {
            inFraction = true;
        } else if (c == thousands) {
            groups.append(0);
        } else {
            (inFraction ? parts.fraction : parts.whole) += c;
            if (!inFraction)
                ++groups.last();
        }
    }
    if (!thousands.isNull())
        parts.grouped = groups.first() >= 1 && groups.first() <= 3 &&
                        !parts.whole.startsWith(QLatin1Char('0')) &&
                        std::all_of(groups.cbegin() + 1, groups.cend(), [](qsizetype g) { return g == 3; });
    parts.twoReadings = thousands.isNull() && !decimal.isNull() && parts.fraction.size() == 3 &&
                        parts.whole.size() >= 1 && parts.whole.size() <= 3 &&
                        !parts.whole.startsWith(QLatin1Char('0'));
    return parts;
}

std::optional<Decimal> readNumber(const QString& text, LoneMark loneMark, bool sign)
{
    const auto plain = plainNumber(text, loneMark, sign);
    return plain ? Decimal::parse(*plain) : std::nullopt;
}

std::optional<Decimal> parseDecimal(const QString& text, const Settings&)
{
    const auto plain = plainParameter(text);
    return plain ? Decimal::parse(*plain) : std::nullopt;
}

std::optional<double> parseDouble(const QString& text, const Settings&)
{
    const auto plain = plainParameter(text);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = plain->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString format(const Decimal& value, const QString& pattern, const Settings& s)
{
    const NumberPattern p = parsePattern(pattern);
    QString plain = value.rounded(p.decimals, Decimal::Rounding::HalfAwayFromZero).toString();
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    QString fraction = dot < 0 ? QString() : plain.mid(dot + 1);

    if (whole == QLatin1String("0"))
        whole.clear();
    if (whole.size() < p.minWholeDigits)
        whole.prepend(QString(p.minWholeDigits - whole.size(), QLatin1Char('0')));
    if (p.grouping)
        whole = grouped(whole, s.thousandsSeparator);
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString out = negative ? QStringLiteral("-") : QString();
    out += whole;
    if (p.point)
        out += s.decimalSeparator + fraction;
    return out;
}

QString format(double value, const QString& pattern, const Settings& s)
{
    return format(decimalOf(value), pattern, s);
}

QString formatAmount(const Decimal& value, const Settings& s)
{
    return format(value, AmountPattern, s);
}

QString formatAmount(double value, const Settings& s)
{
    return format(value, AmountPattern, s);
}

QString dateText(const QDate& date, const Settings& s)
{
    return date.isValid() ? date.toString(s.dateFormat) : QString();
}

QString timeText(const QTime& time, const Settings& s)
{
    return time.isValid() ? time.toString(s.timeFormat) : QString();
}

QString dateTimeText(const QDateTime& dateTime, const Settings& s)
{
    if (!dateTime.isValid())
        return {};
    const QTime time = dateTime.time();
    if (time == QTime(0, 0))
        return dateText(dateTime.date(), s);
    return dateText(dateTime.date(), s) + QLatin1Char(' ') + timeText(time, s);
}

std::optional<QDate> parseDate(const QString& text)
{
    const QStringList parts = vb::trim(text).split(QLatin1Char('/'));
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty() ||
            !std::all_of(parts[i].begin(), parts[i].end(), [](QChar c) { return isAsciiDigit(c); }))
            return std::nullopt;
        numbers[i] = parts[i].toInt();
    }
    const QDate date(numbers[2], numbers[1], numbers[0]);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString toText(const QVariant& value, const Settings& s)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isDecimal(value))
        return numberText(value.value<Decimal>(), s);
    const int type = value.typeId();
    if (isSignedInteger(type))
        return QString::number(value.toLongLong());
    if (isUnsignedInteger(type))
        return QString::number(value.toULongLong());
    switch (type) {
    case QMetaType::Bool: return value.toBool() ? s.trueText : s.falseText;
    case QMetaType::Double: return numberText(value.toDouble(), s);
    case QMetaType::Float: return numberText(value.toFloat(), s);
    case QMetaType::QDate: return dateText(value.toDate(), s);
    case QMetaType::QTime: return timeText(value.toTime(), s);
    case QMetaType::QDateTime: return dateTimeText(value.toDateTime(), s);
    default: return value.toString();
    }
}

std::optional<Decimal> toDecimal(const QVariant& value, const Settings& s)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isDecimal(value))
        return value.value<Decimal>();
    const int type = value.typeId();
    if (isSignedInteger(type))
        return Decimal(value.toLongLong());
    if (isUnsignedInteger(type))
        return Decimal::parse(QString::number(value.toULongLong()));
    switch (type) {
    case QMetaType::Bool: return Decimal(value.toBool() ? -1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: return Decimal::fromDouble(value.toDouble(), type == QMetaType::Float ? 7 : 15);
    case QMetaType::QString: return parseDecimal(value.toString(), s);
    default: return std::nullopt;
    }
}

} // namespace platform::regional
