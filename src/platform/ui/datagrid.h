#pragma once
// A grid bound to a record set: the grid's current row and the record set's
// cursor follow each other. Clicking or moving in the grid moves the cursor;
// after code moved the cursor, syncFromCursor() puts the grid on that row.
//
// What it shows: no column is narrower than its whole caption, whatever
// width a window gives it (the operator may still narrow one by hand); bound
// to a list it shows its first column, and following the cursor moves it up
// and down, never sideways.

#include "platform/db/recordset.h"
#include "platform/ui/recordsetmodel.h"

#include <QTableView>

namespace platform::ui {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Binds the grid to `recordSet` and shows its current row.
    void setDataSource(const db::RecordSet& recordSet);
    const db::RecordSet& dataSource() const { return model_.recordSet(); }
    // Re-reads the rows (after a re-query into the same record set, or rows
    // added/deleted) and follows the cursor.
    void refresh();
    // Selects the row the record set's cursor is on.
    void syncFromCursor();

    // Wide enough to show every shown column (the window opens with it).
    QSize sizeHint() const override;
    // Keeps the grid wide enough for columns of `twips` in all, for a grid
    // whose columns come after the window has opened.
    void reserveColumnsWidth(int twips);
    // Number formats of columns (RecordSetModel::setColumnFormat).
    void setColumnFormat(int column, const QString& pattern) { model_.setColumnFormat(column, pattern); }
    void clearColumnFormats() { model_.clearColumnFormats(); }

signals:
    // The cursor moved because the operator moved in the grid.
    void rowChanged();

protected:
    // Replaces the header over the columns (one that shows captions of its
    // own); the grid's rules hold for it too.
    void setColumnHeader(QHeaderView* header);
    // The caption the header shows over `column`.
    virtual QString caption(int column) const;
    // A grid whose header shows captions of its own tells it here when one
    // changed: its column widens to show it whole.
    void captionChanged(int column);

private:
    // The width `column` needs for its caption, in the bold face of the
    // header of the current row's columns.
    int captionWidth(int column) const;
    void keepCaptionWhole(int column);
    int firstShownColumn() const;
    // Rows looked at to fit a column to its values.
    static constexpr int ContentsPrecision = 100;
    void followGrid(const QModelIndex& current);
    RecordSetModel model_;
    bool syncing_ = false;
};

} // namespace platform::ui
