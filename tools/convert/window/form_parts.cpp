/*
 * Builds the widgets both converter pages share. These are a read-only file table with single,
 * whole-row selection; rows appended as items that can be selected but not edited; and group boxes
 * and radio buttons placed at fixed rectangles inside a parent that owns them.
 */
#include "tools/convert/window/form_parts.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>

namespace lumtrex {

QTableWidget* make_file_table(QWidget* parent, const char* name, const QStringList& captions, const QList<int>& widths)
{
    // The column count follows the captions, while the widths may cover fewer columns, and the
    // remaining columns keep the default width.
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < widths.size(); ++c)
        t->setColumnWidth(c, widths[c]);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->horizontalHeader()->setHighlightSections(false);
    // The last column takes what is left, so no sideways scrolling in the narrow window.
    t->horizontalHeader()->setStretchLastSection(true);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->verticalHeader()->hide();
    // Rows are one text line high plus 6 pixels, so a font height of 14 gives rows 20 pixels high.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setShowGrid(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    return t;
}

void append_row(QTableWidget* table, const QStringList& cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The items carry no ItemIsEditable flag, so a cell can be selected but never edited, on
        // top of the table's NoEditTriggers.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, c, item);
    }
}

QGroupBox* make_group(QWidget* parent, const QString& caption, const QRect& at)
{
    auto* g = new QGroupBox(caption, parent);
    g->setGeometry(at);
    return g;
}

QRadioButton* make_radio(QWidget* parent, const char* name, const QString& caption, const QRect& at)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(at);
    return r;
}

}  // namespace lumtrex
