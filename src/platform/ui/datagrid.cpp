#include "platform/ui/datagrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>

namespace platform::ui {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setColumnHeader(horizontalHeader());
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { followGrid(current); });
}

void DataGrid::setColumnHeader(QHeaderView* header)
{
    if (header != horizontalHeader())
        setHorizontalHeader(header);
    // A column's own width fits its caption and the first rows' values; the
    // windows set the widths they care about afterwards.
    header->setResizeContentsPrecision(ContentsPrecision);
    // Every width a column takes (a window's, its contents', one shown
    // again) is checked against its caption; the grid's wanted width follows
    // its columns, so a window whose columns come late can grow to them.
    // A width of 0 is a column being hidden: the header hides it that way.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (width > 0)
            keepCaptionWhole(column);
        updateGeometry();
    });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
}

void DataGrid::setDataSource(const db::RecordSet& recordSet)
{
    model_.setRecordSet(recordSet);
    horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    syncFromCursor();
}

QString DataGrid::caption(int column) const
{
    return model()->headerData(column, Qt::Horizontal).toString();
}

void DataGrid::captionChanged(int column)
{
    keepCaptionWhole(column);
}

int DataGrid::captionWidth(int column) const
{
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = caption(column);
    QFont bold = header->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void DataGrid::keepCaptionWhole(int column)
{
    if (column < 0 || column >= model_.columnCount() || isColumnHidden(column))
        return;
    const int whole = captionWidth(column);
    if (columnWidth(column) < whole)
        setColumnWidth(column, whole);
}

int DataGrid::firstShownColumn() const
{
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return column;
    }
    return 0;
}

void DataGrid::reserveColumnsWidth(int twips)
{
    const int columns = qRound(twips * logicalDpiX() / 1440.0);
    setMinimumWidth(verticalHeader()->sizeHint().width() + columns + verticalScrollBar()->sizeHint().width() +
                    2 * frameWidth());
}

QSize DataGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    const int columns = verticalHeader()->sizeHint().width() + horizontalHeader()->length() +
                        verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    hint.setWidth(qMax(hint.width(), columns));
    return hint;
}

void DataGrid::refresh()
{
    model_.reload();
    syncFromCursor();
}

void DataGrid::syncFromCursor()
{
    const db::RecordSet& rs = model_.recordSet();
    if (rs.state() != db::RecordSet::StateOpen)
        return;
    const int position = rs.absolutePosition();
    syncing_ = true;
    if (position >= 1 && position <= model_.rowCount()) {
        const int column = currentIndex().isValid() && !isColumnHidden(currentIndex().column())
                               ? currentIndex().column()
                               : firstShownColumn();
        const QModelIndex index = model_.index(position - 1, column);
        const int across = horizontalScrollBar()->value();
        setCurrentIndex(index);
        scrollTo(index);
        horizontalScrollBar()->setValue(across);
    } else {
        selectionModel()->clear();
    }
    syncing_ = false;
}

void DataGrid::followGrid(const QModelIndex& current)
{
    if (syncing_ || !current.isValid())
        return;
    db::RecordSet rs = model_.recordSet();
    if (rs.absolutePosition() != current.row() + 1) {
        rs.setAbsolutePosition(current.row() + 1);
        emit rowChanged();
    }
}

} // namespace platform::ui
