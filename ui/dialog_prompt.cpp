/*
 * Implements the Prompt interface with Qt's standard dialogs, each centred on parent_, the window
 * given to the constructor or set_parent. Message boxes use the application name as their title
 * when no caption is given, and every chooser returns std::nullopt when the user cancels. File
 * filters in the "Name|patterns" form are turned into Qt's form by qt_filter before they reach
 * QFileDialog. save_file_of_type maps the filter the user picked back to its index in that
 * converted list.
 */
#include "ui/dialog_prompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace lumtrex {

namespace {

QString caption_or_title(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

}  // namespace

QString DialogPrompt::qt_filter(const QString& filter)
{
    // Text without '|' is taken to be in Qt's form already and is returned unchanged.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts pair up as name and patterns, and an odd trailing name with no patterns is dropped;
    // for example "Images|*.png;*.jpg|All|*.*" becomes "Images (*.png *.jpg);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString tail = QLatin1Char('(') + patterns.simplified() + QLatin1Char(')');
        // A name that already ends in its patterns ("GIF file (*.gif)") shows them once.
        const QString name = QString(parts[i]).replace(QLatin1Char(';'), QLatin1Char(' ')).simplified();
        if (name.endsWith(tail))
            out << name;
        else
            out << parts[i] + QLatin1Char(' ') + tail;
    }
    return out.join(QLatin1String(";;"));
}

void DialogPrompt::tell(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption_or_title(caption), text, QMessageBox::Ok, parent_);
    box.exec();
}

void DialogPrompt::warn(const QString& text, const QString& caption)
{
    QMessageBox::warning(parent_, caption_or_title(caption), text);
}

bool DialogPrompt::ask_yes_no(const QString& text, const QString& caption)
{
    // Any answer other than Yes, including closing the box, gives false.
    return QMessageBox::question(parent_, caption_or_title(caption), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool DialogPrompt::ask_ok_cancel(const QString& text, const QString& caption)
{
    return QMessageBox::question(parent_, caption_or_title(caption), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

std::optional<QString> DialogPrompt::input_text(const QString& caption, const QString& label, const QString& preset)
{
    bool ok = false;
    const QString t = QInputDialog::getText(parent_, caption_or_title(caption), label, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

std::optional<QColor> DialogPrompt::choose_colour(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent_);
    // QColorDialog returns an invalid colour when the user cancels.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QString> DialogPrompt::open_file(const QString& caption, const QString& filter)
{
    const QString f = QFileDialog::getOpenFileName(parent_, caption, QString(), qt_filter(filter));
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DialogPrompt::save_file(const QString& caption, const QString& filter)
{
    int type = 0;
    return save_file_of_type(caption, filter, type);
}

std::optional<QString> DialogPrompt::save_file_of_type(const QString& caption, const QString& filter, int& type)
{
    const QString filters = qt_filter(filter);
    QString chosen;
    const QString f = QFileDialog::getSaveFileName(parent_, caption, QString(), filters, &chosen);
    // The chosen filter is looked up among the converted filters to get its zero-based index, and
    // a filter that is not found gives -1, which is clamped to 0; type is set before the cancel
    // check, so it is written on cancel too.
    type = std::max(0, int(filters.split(QStringLiteral(";;")).indexOf(chosen)));
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> DialogPrompt::choose_folder(const QString& caption)
{
    const QString d = QFileDialog::getExistingDirectory(parent_, caption);
    if (d.isEmpty())
        return std::nullopt;
    return d;
}

}  // namespace lumtrex
