/*
 * Turns a libpq text-format result into a column table. decodeResult makes one column per result
 * field, with type and sizes from fieldInfo, and when there are rows gives each column a pending
 * decoder instead of reading values at once. The table keeps the PGresult in source; a column's
 * first use sizes its storage, marks every row null, then fills it through the fill overload for
 * its value kind, which calls the decode overload for that element type. The last decoder to run
 * lets the result go.
 */
#include "platform/db/resultdecoder.h"

#include <charconv>

namespace platform::db::detail {
namespace {

// Type oids of the built-in types this layer reads.
enum : Oid {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

FieldInfo fieldInfo(const PGresult* result, int column)
{
    FieldInfo info;
    info.name = QString::fromUtf8(PQfname(result, column));
    const int typmod = PQfmod(result, column);
    switch (PQftype(result, column)) {
    case BoolOid: info.type = DataType::Boolean; break;
    case Int2Oid: info.type = DataType::SmallInt; break;
    case Int4Oid: info.type = DataType::Integer; break;
    case Int8Oid:
    case OidOid: info.type = DataType::BigInt; break;
    case Float4Oid:
    case Float8Oid: info.type = DataType::Double; break;
    case NumericOid:
        info.type = DataType::Numeric;
        // The numeric type modifier carries precision in its high 16 bits and scale in its low 16,
        // offset by 4; below 4 the column is unconstrained and both stay 0. numeric(10,2) gives
        // 655366; less 4 is 655362, whose high half is 10 and low half 2.
        if (typmod >= 4) {
            info.precision = ((typmod - 4) >> 16) & 0xffff;
            info.scale = (typmod - 4) & 0xffff;
        }
        break;
    case BpcharOid:
    case VarcharOid:
        info.type = PQftype(result, column) == BpcharOid ? DataType::Char : DataType::VarChar;
        // varchar(30) has modifier 34, giving 30; an unconstrained column's -1 gives 0.
        info.definedSize = typmod >= 4 ? typmod - 4 : 0;
        break;
    case DateOid: info.type = DataType::Date; break;
    case TimeOid: info.type = DataType::Time; break;
    case TimestampOid:
    case TimestamptzOid: info.type = DataType::DateTime; break;
    // Any other type is read as text.
    default: info.type = DataType::VarChar; break;
    }
    return info;
}

// A reader of one value's text, e.g. "2026-01-31 23:59:58.5+01".
class Scanner {
public:
    Scanner(const char* text, int length) : p_(text), end_(text + length) {}

    bool number(int& out, int digits)
    {
        // Reads at most `digits` characters, fewer at the end of the text, and fails unless
        // from_chars uses every one: "20261" read with 4 takes 2026.
        const char* stop = p_ + digits > end_ ? end_ : p_ + digits;
        const auto r = std::from_chars(p_, stop, out);
        if (r.ec != std::errc() || r.ptr != stop)
            return false;
        p_ = stop;
        return true;
    }
    bool take(char c)
    {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool atEnd() const { return p_ >= end_; }
    bool at(char c) const { return p_ < end_ && *p_ == c; }

    // ".ffffff" into milliseconds (truncated).
    int fractionMs()
    {
        if (!take('.'))
            return 0;
        int ms = 0;
        int digits = 0;
        // Digits past the third are skipped, not rounded.
        for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++digits)
            if (digits < 3)
                ms = ms * 10 + (*p_ - '0');
        // Scales short fractions up: ".5" gives 5, then 50, then 500 ms.
        for (; digits < 3; ++digits)
            ms *= 10;
        return ms;
    }

private:
    const char* p_;
    const char* end_;
};

bool readDate(Scanner& s, QDate& out)
{
    int y = 0, m = 0, d = 0;
    if (!s.number(y, 4) || !s.take('-') || !s.number(m, 2) || !s.take('-') || !s.number(d, 2))
        return false;
    out = QDate(y, m, d);
    return out.isValid();
}

bool readTime(Scanner& s, QTime& out)
{
    int h = 0, m = 0, sec = 0;
    if (!s.number(h, 2) || !s.take(':') || !s.number(m, 2) || !s.take(':') || !s.number(sec, 2))
        return false;
    out = QTime(h, m, sec, s.fractionMs());
    return out.isValid();
}

// "+01", "-04:30": the offset in seconds.
bool readOffset(Scanner& s, int& seconds)
{
    // A '-' gives -1; otherwise an optional '+' is taken and the comma operator yields 1. "-04:30"
    // gives -(4*3600 + 30*60) = -16200.
    const int sign = s.take('-') ? -1 : (s.take('+'), 1);
    int h = 0, m = 0, sec = 0;
    if (!s.number(h, 2))
        return false;
    if (s.take(':') && !s.number(m, 2))
        return false;
    if (s.take(':') && !s.number(sec, 2))
        return false;
    seconds = sign * (h * 3600 + m * 60 + sec);
    return true;
}

bool decode(const char* text, int length, qint64& out)
{
    const auto r = std::from_chars(text, text + length, out);
    return r.ec == std::errc() && r.ptr == text + length;
}

bool decode(const char* text, int length, double& out)
{
    const auto r = std::from_chars(text, text + length, out);
    return r.ec == std::errc() && r.ptr == text + length;
}

bool decode(const char* text, int, std::uint8_t& out)
{
    // The text format writes booleans as 't' or 'f'; anything other than 't' reads false.
    out = text[0] == 't' ? 1 : 0;
    return true;
}

bool decode(const char* text, int length, Decimal& out)
{
    const auto value = Decimal::parse(QString::fromLatin1(text, length));
    if (value)
        out = *value;
    return value.has_value();
}

bool decode(const char* text, int length, QDate& out)
{
    Scanner s(text, length);
    return readDate(s, out) && s.atEnd();
}

bool decode(const char* text, int length, QTime& out)
{
    Scanner s(text, length);
    return readTime(s, out) && s.atEnd();
}

bool decode(const char* text, int length, QDateTime& out)
{
    Scanner s(text, length);
    QDate date;
    QTime time;
    if (!readDate(s, date) || !s.take(' ') || !readTime(s, time))
        return false;
    // A value without an offset (timestamp without time zone) is taken as UTC.
    if (s.atEnd()) {
        out = QDateTime(date, time, Qt::UTC);
        return true;
    }
    int offset = 0;
    if (!readOffset(s, offset) || !s.atEnd())
        return false;
    // "2026-01-31 23:59:58.5+01" reaches here with an offset of 3600 seconds.
    out = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    return true;
}

// Values that do not read (infinite dates, NaN amounts) are left NULL.
template <class T>
void fill(const PGresult* result, int column, int rows, std::vector<T>& values,
          std::vector<std::uint8_t>& nulls)
{
    for (int row = 0; row < rows; ++row) {
        // The row's flag was set to null before filling, so only a value that decodes clears it.
        if (PQgetisnull(result, row, column))
            continue;
        if (decode(PQgetvalue(result, row, column), PQgetlength(result, row, column),
                   values[std::size_t(row)]))
            nulls[std::size_t(row)] = 0;
    }
}

// Texts go into the column's one buffer, in row order.
void fill(const PGresult* result, int column, int rows, Texts& values, std::vector<std::uint8_t>& nulls)
{
    qsizetype units = 0;
    for (int row = 0; row < rows; ++row)
        units += PQgetlength(result, row, column); // UTF-8 bytes: never fewer units
    values.resize(0);
    values.reserve(std::size_t(rows), units);
    for (int row = 0; row < rows; ++row) {
        if (PQgetisnull(result, row, column)) {
            // A null still gets its own slice, so cell index and row index stay equal.
            values.appendEmpty();
            continue;
        }
        values.appendUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
        nulls[std::size_t(row)] = 0;
    }
}

} // namespace

std::shared_ptr<Table> decodeResult(std::shared_ptr<const PGresult> result)
{
    auto table = std::make_shared<Table>();
    const int rows = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    table->columns.reserve(std::size_t(columns));
    for (int column = 0; column < columns; ++column)
        table->addColumn(fieldInfo(result.get(), column));
    if (rows > 0) {
        // The table keeps the result for the decoders, which hold no more
        // than where to read: waiting costs a column nothing.
        Table* t = table.get();
        t->source = std::move(result);
        t->pendingDecoders = std::size_t(columns);
        for (int column = 0; column < columns; ++column)
            t->columns[std::size_t(column)].setPendingDecoder([t, column](Column& c) {
                const auto* r = static_cast<const PGresult*>(t->source.get());
                const int count = PQntuples(r);
                std::visit(
                    [&](auto& values) {
                        // Texts grow by appending inside fill; every other kind is sized to the
                        // row count so fill can write by index.
                        if constexpr (!std::is_same_v<std::decay_t<decltype(values)>, Texts>)
                            values.resize(std::size_t(count));
                    },
                    c.values());
                c.nulls().assign(std::size_t(count), 1);
                std::visit([&](auto& values) { fill(r, column, count, values, c.nulls()); }, c.values());
                // The count was set to the number of columns, so the result is released only after
                // every column has been decoded.
                if (--t->pendingDecoders == 0)
                    t->source.reset();
            });
    }
    // Records the row count even for an empty result, which gets no decoders.
    table->setLoadedRows(std::size_t(rows));
    return table;
}

} // namespace platform::db::detail
