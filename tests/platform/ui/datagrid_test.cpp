#include "platform/db/recordset.h"
#include "platform/decimal.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/recordsetmodel.h"
#include "qtprint.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using db::DataType;
using db::RecordSet;

namespace {

RecordSet loterias()
{
    RecordSet rs;
    rs.appendField(QStringLiteral("cod_lot"), DataType::VarChar, 3);
    rs.appendField(QStringLiteral("desc_lot"), DataType::VarChar, 25);
    rs.appendField(QStringLiteral("comision"), DataType::Decimal, 0, 9, 3);
    const char* filas[][3] = {{"001", "Zulia", "12,5"}, {"002", "Tachira", "10"}, {"003", "Caracas", ""}};
    for (const auto& fila : filas) {
        rs.addNew();
        rs.setValue(0, QString::fromLatin1(fila[0]));
        rs.setValue(1, QString::fromLatin1(fila[1]));
        if (*fila[2])
            rs.setValue(2, QString::fromLatin1(fila[2]));
        rs.update();
    }
    rs.moveFirst();
    return rs;
}

} // namespace

TEST(RecordSetModelTest, PassesTheModelTesterAndShowsRegionalText)
{
    RecordSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    RecordSet rs = loterias();
    model.setRecordSet(rs);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("desc_lot"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("12,5"));
    EXPECT_EQ(model.index(2, 2).data().toString(), QString()); // NULL
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("Caracas"));
    // Reading cells never moves the window's cursor.
    EXPECT_EQ(rs.absolutePosition(), 1);
}

TEST(DataGridTest, GridAndCursorFollowEachOther)
{
    DataGrid grid;
    RecordSet rs = loterias();
    rs.moveLast();
    grid.setDataSource(rs);
    EXPECT_EQ(grid.currentIndex().row(), 2);

    int cambios = 0;
    QObject::connect(&grid, &DataGrid::rowChanged, [&] { ++cambios; });
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("cod_lot")).toString(), QStringLiteral("002"));
    EXPECT_EQ(cambios, 1);

    rs.moveFirst();
    grid.syncFromCursor();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(cambios, 1); // following the cursor is no move of the operator's

    rs.addNew();
    rs.setValue(0, QStringLiteral("004"));
    rs.update();
    grid.refresh();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
}

namespace {

// The special-play parameters as a grid lists them: captions longer than
// the values.
RecordSet parametros()
{
    RecordSet rs;
    for (const char* caption : {"Codigo", "Lim. Tri.", "Comi. Ter.", "Prem. 1ero", "Prem. 2do"})
        rs.appendField(QString::fromLatin1(caption), DataType::VarChar, 10);
    for (int row = 0; row < 30; ++row) {
        rs.addNew();
        for (int column = 0; column < rs.fieldCount(); ++column)
            rs.setValue(column, QString::number(row));
        rs.update();
    }
    rs.moveFirst();
    return rs;
}

// The width a caption takes, in the bold face of the headers of the
// current row's columns.
int boldWidth(const DataGrid& grid, const QString& caption)
{
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption);
}

} // namespace

// A window gives its columns widths of its own ("Prem. 1ero" in 45 pixels):
// each column still shows its whole caption; a hidden one stays hidden.
TEST(DataGridTest, NoColumnIsNarrowerThanItsCaption)
{
    DataGrid grid;
    grid.setDataSource(parametros());
    grid.setColumnHidden(2, true);
    for (const int width : {1, 10, 45}) {
        for (int column = 0; column < 5; ++column)
            grid.setColumnWidth(column, width);
        for (const int column : {0, 1, 3, 4}) {
            const QString caption = grid.model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GT(grid.columnWidth(column), boldWidth(grid, caption))
                << qPrintable(caption) << " at " << width;
        }
        EXPECT_TRUE(grid.isColumnHidden(2));
    }
    // Shown again, it is whole too.
    grid.setColumnHidden(2, false);
    EXPECT_GT(grid.columnWidth(2), boldWidth(grid, QStringLiteral("Comi. Ter.")));
    // Hidden, it takes no room.
    const int shown = grid.horizontalHeader()->length() - grid.columnWidth(4);
    grid.setColumnHidden(4, true);
    EXPECT_EQ(grid.horizontalHeader()->length(), shown);
}

// A grid narrower than its columns shows its first column when bound to a
// list, and following the cursor moves it up and down only.
TEST(DataGridTest, BoundToAListItShowsItsFirstColumnAndFollowsTheCursorUpAndDownOnly)
{
    DataGrid grid;
    grid.resize(160, 160);
    RecordSet rs = parametros();
    grid.setDataSource(rs);
    for (int column = 0; column < 5; ++column)
        grid.setColumnWidth(column, 150);
    grid.show();
    QApplication::processEvents();
    QScrollBar* across = grid.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);

    across->setValue(across->maximum()); // the operator scrolled to the last column
    grid.setDataSource(parametros());
    QApplication::processEvents();
    EXPECT_EQ(across->value(), across->minimum());

    // The operator stood on the last column, then scrolled back to the
    // first; the window moves the cursor.
    grid.setCurrentIndex(grid.model()->index(0, 4));
    across->setValue(across->minimum());
    rs = grid.dataSource();
    rs.moveLast();
    grid.syncFromCursor();
    QApplication::processEvents();
    EXPECT_EQ(across->value(), across->minimum());
    EXPECT_EQ(grid.currentIndex().row(), 29);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);

    // A first column the window hides once bound: the grid stands on the
    // first one shown.
    grid.setDataSource(parametros());
    grid.setColumnHidden(0, true);
    grid.syncFromCursor();
    EXPECT_EQ(grid.currentIndex().column(), 1);
}
