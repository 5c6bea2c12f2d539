#pragma once
// The lines a message box's text takes on screen, for tests of how a box
// wraps: its label's text laid out by the same text engine, and that text
// as read and as typed (without the box's invisible marks).

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace boxlines {

// The lines `text` takes in `label` at the width `width`.
inline QStringList linesAt(const QLabel& label, const QString& text, int width)
{
    QTextDocument document;
    document.setDefaultFont(label.font());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap); // as a label wraps
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width);
    (void)document.size(); // lays it out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return lines;
}

// The text as read and as typed: without the marks, with plain blanks.
inline QString visible(QString text)
{
    return text.remove(QChar(0x2060))
        .remove(QChar(0x200B))
        .remove(QLatin1Char('\r'))
        .replace(QChar(0xA0), QLatin1Char(' '));
}

inline const QLabel* labelOf(const QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// The lines of `box`'s text as it shows them, shown at its own width, each
// as read.
inline QStringList shownLines(QMessageBox& box)
{
    box.show();
    QCoreApplication::processEvents();
    const QLabel* label = labelOf(box);
    QStringList lines;
    if (label == nullptr)
        return lines;
    for (const QString& line : linesAt(*label, label->text(), label->contentsRect().width()))
        lines << visible(line);
    box.hide();
    return lines;
}

// The orders of `box` as its copy button gives them (empty when it has
// none), the box shown meanwhile.
inline QString copiedOrders(QMessageBox& box)
{
    box.show();
    QCoreApplication::processEvents();
    QString orders;
    if (auto* copy = box.findChild<QPushButton*>(QStringLiteral("copyOrders"))) {
        QGuiApplication::clipboard()->clear();
        copy->click();
        orders = QGuiApplication::clipboard()->text();
    }
    box.hide();
    return orders;
}

} // namespace boxlines
