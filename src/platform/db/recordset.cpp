/*
 * Gives record sets and their fields a cursor over a column table that clones share. Each
 * RecordSet holds its Cursor through a shared pointer, and each Field it hands out shares that
 * same cursor, so a Field reads whatever row the set is on when read, not when made. Every access
 * passes through Cursor::rows(), which throws once the set is closed and otherwise resyncs the
 * cursor to the table's version, so rows a clone added or removed are seen before any position is
 * used. A position is kept both as a row id and as an index into the table's visible order.
 */
#include "platform/db/recordset.h"

#include "platform/db/criteria.h"
#include "platform/db/dberror.h"
#include "platform/db/recordtable.h"

namespace platform::db {
namespace detail {

// One cursor over a shared table. Other cursors may add or remove rows; the
// version number tells when this one must find its row again.
struct Cursor {
    // Bof and Eof lie before the first and after the last row; Deleted means the current row was
    // removed, with pos on the row that followed it.
    enum class Where { Bof, Row, Deleted, Eof };

    std::shared_ptr<Table> table;
    Where where = Where::Bof;
    std::uint32_t rowId = 0;
    std::size_t pos = 0; // index of the row, or of the row after a deleted one
    std::uint64_t version = 0;

    Table& rows()
    {
        if (!table)
            throw DbError::recordSetClosed();
        sync();
        return *table;
    }

    std::size_t size() { return rows().order.size(); }

    // When the table's version moved, finds rowId again; if the row is gone, pos becomes the index
    // of the next surviving row and the cursor turns Deleted. Bof and Eof hold no row, so they
    // need no search.
    void sync()
    {
        if (table->version == version)
            return;
        version = table->version;
        if (where != Where::Row && where != Where::Deleted)
            return;
        bool found = false;
        pos = table->position(rowId, &found);
        if (!found)
            where = Where::Deleted;
    }

    // Any index below zero gives Bof and any at or past the count gives Eof, so callers may step
    // one past either end unchecked: with 3 rows, goIndex(3) gives Eof and goIndex(-1) gives Bof.
    void goIndex(std::ptrdiff_t index)
    {
        const auto n = std::ptrdiff_t(size());
        if (index < 0) {
            where = Where::Bof;
        } else if (index >= n) {
            where = Where::Eof;
        } else {
            where = Where::Row;
            pos = std::size_t(index);
            rowId = table->order[pos];
        }
    }

    // rows() resyncs first, so a row that a clone removed throws noCurrentRecord rather than being
    // read by a stale id.
    std::uint32_t currentRow()
    {
        rows();
        if (where != Where::Row)
            throw DbError::noCurrentRecord();
        return rowId;
    }

    // After the last row is deleted the table is empty but the cursor is Deleted; that case may
    // still move, and goIndex then lands on Bof or Eof.
    void requireRows()
    {
        if (size() == 0 && where != Where::Deleted)
            throw DbError::noCurrentRecord();
    }

    Column& column(int index)
    {
        Table& t = rows();
        if (index < 0 || std::size_t(index) >= t.columns.size())
            throw DbError::itemNotFound(QString::number(index));
        return t.columns[std::size_t(index)];
    }
};

} // namespace detail

using detail::Cursor;
using Where = detail::Cursor::Where;

// --- Field

Field::Field(std::shared_ptr<detail::Cursor> cursor, int column) : cursor_(std::move(cursor)), column_(column)
{
}

QString Field::name() const
{
    return cursor_->column(column_).info().name;
}

DataType Field::type() const
{
    return cursor_->column(column_).info().type;
}

int Field::definedSize() const
{
    return cursor_->column(column_).info().definedSize;
}

int Field::precision() const
{
    return cursor_->column(column_).info().precision;
}

int Field::numericScale() const
{
    return cursor_->column(column_).info().scale;
}

QVariant Field::value() const
{
    const auto row = cursor_->currentRow();
    return cursor_->column(column_).get(row);
}

bool Field::isNull() const
{
    const auto row = cursor_->currentRow();
    return cursor_->column(column_).isNull(row);
}

void Field::setValue(const QVariant& value)
{
    const auto row = cursor_->currentRow();
    detail::Column& column = cursor_->column(column_);
    // An empty result means the value cannot take the column's type; the error names both the
    // value and the field.
    const auto converted = convertValue(value, column.info().type);
    if (!converted)
        throw DbError::wrongType(
            QStringLiteral("\"%1\" para el campo %2").arg(value.toString(), column.info().name));
    column.set(row, *converted);
}

// --- RecordSet

RecordSet::RecordSet() : RecordSet(std::make_shared<detail::Table>()) {}

RecordSet::RecordSet(std::shared_ptr<detail::Table> table) : d_(std::make_shared<Cursor>())
{
    d_->table = std::move(table);
    // Taking the table's version now spares the first sync a search.
    d_->version = d_->table->version;
    // Puts the set on its first row, or on Eof when the table is empty.
    d_->goIndex(0);
}

RecordSet makeRecordSet(std::shared_ptr<detail::Table> table)
{
    return RecordSet(std::move(table));
}

detail::Cursor& RecordSet::cursor() const
{
    return *d_;
}

int RecordSet::fieldCount() const
{
    return int(cursor().rows().columns.size());
}

Field RecordSet::field(int index) const
{
    // Called only for its range check, so a bad index throws here rather than at the Field's first
    // use.
    cursor().column(index);
    return Field(d_, index);
}

Field RecordSet::field(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError::itemNotFound(name);
    return Field(d_, index);
}

int RecordSet::fieldIndex(const QString& name) const
{
    return cursor().rows().indexOf(name);
}

QVariant RecordSet::value(int index) const
{
    // As field(index).value(), without a Field of its own for each value a
    // grid reads.
    Cursor& c = cursor();
    const detail::Column& column = c.column(index);
    return column.get(c.currentRow());
}

QVariant RecordSet::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError::itemNotFound(name);
    return value(index);
}

void RecordSet::setValue(int index, const QVariant& value)
{
    field(index).setValue(value);
}

void RecordSet::setValue(const QString& name, const QVariant& value)
{
    field(name).setValue(value);
}

int RecordSet::recordCount() const
{
    return int(cursor().size());
}

bool RecordSet::bof() const
{
    Cursor& c = cursor();
    // In an empty set bof() and eof() are both true, whichever end the cursor was left at.
    return c.where == Where::Bof || (c.where == Where::Eof && c.size() == 0);
}

bool RecordSet::eof() const
{
    Cursor& c = cursor();
    return c.where == Where::Eof || (c.where == Where::Bof && c.size() == 0);
}

void RecordSet::moveFirst()
{
    Cursor& c = cursor();
    if (c.size() == 0)
        throw DbError::noCurrentRecord();
    c.goIndex(0);
}

void RecordSet::moveLast()
{
    Cursor& c = cursor();
    if (c.size() == 0)
        throw DbError::noCurrentRecord();
    c.goIndex(std::ptrdiff_t(c.size()) - 1);
}

void RecordSet::moveNext()
{
    Cursor& c = cursor();
    c.requireRows();
    switch (c.where) {
    case Where::Eof: throw DbError::noCurrentRecord();
    case Where::Bof: c.goIndex(0); break;
    case Where::Row: c.goIndex(std::ptrdiff_t(c.pos) + 1); break;
    // pos already indexes the row that followed the removed one, so no step is added. With row ids
    // [4,7,9], deleting 7 (pos 1) leaves [4,9] with pos 1: moveNext reaches 9, movePrevious
    // reaches 4.
    case Where::Deleted: c.goIndex(std::ptrdiff_t(c.pos)); break;
    }
}

void RecordSet::movePrevious()
{
    Cursor& c = cursor();
    c.requireRows();
    switch (c.where) {
    case Where::Bof: throw DbError::noCurrentRecord();
    case Where::Eof: c.goIndex(std::ptrdiff_t(c.size()) - 1); break;
    case Where::Row:
    case Where::Deleted: c.goIndex(std::ptrdiff_t(c.pos) - 1); break;
    }
}

int RecordSet::absolutePosition() const
{
    Cursor& c = cursor();
    c.rows();
    switch (c.where) {
    case Where::Bof: return PosBof;
    case Where::Eof: return PosEof;
    // A removed row has no position until the cursor moves.
    case Where::Deleted: return PosUnknown;
    case Where::Row: break;
    }
    return int(c.pos) + 1;
}

void RecordSet::setAbsolutePosition(int position)
{
    Cursor& c = cursor();
    if (position < 1 || std::size_t(position) > c.size())
        throw DbError::badArgument(QStringLiteral("posición %1").arg(position));
    c.goIndex(position - 1);
}

Bookmark RecordSet::bookmark() const
{
    return Bookmark{qint64(cursor().currentRow())};
}

void RecordSet::setBookmark(const Bookmark& bookmark)
{
    Cursor& c = cursor();
    detail::Table& t = c.rows();
    bool found = false;
    // A bookmark is a row id; an invalid or oversized one skips the search and leaves found false,
    // so it throws.
    const std::size_t index = bookmark.isValid() && bookmark.row <= qint64(UINT32_MAX)
                                  ? t.position(std::uint32_t(bookmark.row), &found)
                                  : 0;
    if (!found)
        throw DbError::badArgument(QStringLiteral("marcador %1").arg(bookmark.row));
    c.goIndex(std::ptrdiff_t(index));
}

bool RecordSet::find(const QString& criteria, int skipRecords, SearchDirection direction)
{
    Cursor& c = cursor();
    c.currentRow();
    detail::Table& t = c.rows();
    QString error;
    const auto criterion = detail::parseCriterion(criteria, t, &error);
    if (!criterion)
        throw DbError::badArgument(error);
    const detail::Column& column = t.columns[std::size_t(criterion->column)];
    const std::ptrdiff_t step = direction == SearchBackward ? -1 : 1;
    const auto n = std::ptrdiff_t(t.order.size());
    // The search starts skipRecords rows from the current one, itself when the skip is 0: at pos
    // 2, skip 1, backward, it starts at pos 1.
    for (std::ptrdiff_t i = std::ptrdiff_t(c.pos) + skipRecords * step; i >= 0 && i < n; i += step) {
        if (detail::matches(*criterion, column, t.order[std::size_t(i)])) {
            c.goIndex(i);
            return true;
        }
    }
    // A failed search leaves the cursor on Eof going forward, on Bof going backward.
    c.goIndex(step > 0 ? n : -1);
    return false;
}

RecordSet RecordSet::clone() const
{
    Cursor& c = cursor();
    c.rows();
    // The clone shares the table but has a cursor of its own, starting at the first row.
    return RecordSet(c.table);
}

void RecordSet::appendField(const QString& name, DataType type, int definedSize, int precision, int scale)
{
    detail::Table& t = cursor().rows();
    // Columns may be added only while no rows are stored, as Table::addColumn requires.
    if (t.storedRows > 0)
        throw DbError::badArgument(QStringLiteral("no se pueden añadir campos a un "
                                                  "conjunto con registros"));
    if (name.isEmpty() || t.indexOf(name) >= 0)
        throw DbError::badArgument(QStringLiteral("nombre de campo \"%1\"").arg(name));
    t.addColumn(detail::FieldInfo{name, type, definedSize, precision, scale});
}

void RecordSet::addNew()
{
    Cursor& c = cursor();
    detail::Table& t = c.rows();
    t.appendRow();
    // appendRow bumped the version; taking it here spares sync a search, and the new row is the
    // last in order because ids ascend.
    c.version = t.version;
    c.goIndex(std::ptrdiff_t(t.order.size()) - 1);
}

void RecordSet::update()
{
    // Only checks that a row is current; setValue already stored the values.
    cursor().currentRow();
}

void RecordSet::deleteCurrent()
{
    Cursor& c = cursor();
    c.currentRow();
    // removeAt bumps the version; the cursor adopts it and keeps pos, which now indexes the row
    // after, so the moves treat it as Deleted.
    c.table->removeAt(c.pos);
    c.version = c.table->version;
    c.where = Where::Deleted;
}

RecordSet::State RecordSet::state() const
{
    return d_->table ? StateOpen : StateClosed;
}

void RecordSet::close()
{
    // Fields share this cursor and so throw recordSetClosed as well; clones hold the table
    // themselves and stay open.
    d_->table.reset();
}

} // namespace platform::db
