// Pieces both pages of the converter are built from: the file lists (report
// style with grid lines, whole rows selected, read-only), group boxes and radio
// buttons placed at fixed positions in the fixed-size window.
#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

class QGroupBox;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace lumtrex {

QTableWidget* make_file_table(QWidget* parent, const char* name, const QStringList& captions, const QList<int>& widths);
// Appends a row of read-only cells.
void append_row(QTableWidget* table, const QStringList& cells);
QGroupBox* make_group(QWidget* parent, const QString& caption, const QRect& at);
QRadioButton* make_radio(QWidget* parent, const char* name, const QString& caption, const QRect& at);

}  // namespace lumtrex
