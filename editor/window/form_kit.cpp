/*
 * Builds the editor's form controls, each parented to its owner and given its layout object name,
 * and reads numbers from edit text. make_edit can attach a KeyFilter that drops keystrokes outside
 * an accepted set. on_commit attaches a CommitWatcher, owned by the edit, that runs a handler when
 * the program writes text into the edit, or when typed text is committed by leaving the edit or
 * pressing Enter. commit_typing finds those watchers among an edit's children, so it acts only on
 * edits given a handler through on_commit.
 */
#include "editor/window/form_kit.h"

#include "editor/window/key_filter.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

namespace lumtrex {

QCheckBox* make_check(QWidget* parent, const char* name, const QString& caption, bool on)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(on);
    return c;
}

QRadioButton* make_radio(QWidget* parent, const char* name, const QString& caption, bool on)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    r->setChecked(on);
    return r;
}

QLabel* make_label(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QGroupBox* make_group(QWidget* parent, const QString& caption, const char* name)
{
    auto* g = new QGroupBox(caption, parent);
    if (name)
        g->setObjectName(QLatin1String(name));
    return g;
}

QSlider* make_track(QWidget* parent, const char* name, int min, int max, int position)
{
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(QLatin1String(name));
    t->setRange(min, max);
    t->setValue(position);
    return t;
}

QLineEdit* make_edit(QWidget* parent, const char* name, const QString& text, const char* keys, int width)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    // A null keys pointer installs no filter, so any text may be typed; an empty string still
    // installs one, letting only ASCII digits and control characters through.
    if (keys)
        e->installEventFilter(new KeyFilter(QString::fromLatin1(keys), e));
    // Zero or a negative width leaves the width to the layout; PositionEdits passes 0 and sizes
    // its edits later with fit_number_width.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

namespace {

// Watches one edit for the moments a typed text is taken: leaving the edit,
// Enter. The edit's modified flag tells typed text from text the program set
// (setText clears it).
class CommitWatcher : public QObject {
public:
    // Parenting the watcher to the edit ties its lifetime to the edit and lets commit_typing find
    // it among the edit's children.
    CommitWatcher(QLineEdit* e, std::function<void()> handler) : QObject(e), edit_(e), handler_(std::move(handler))
    {
        e->installEventFilter(this);
        // Text the program writes arrives with the modified flag clear and runs the handler at
        // once; each typed keystroke leaves the flag set, so partial entries are skipped here.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!edit_->isModified())
                handler_();
        });
    }
    void commit()
    {
        // Nothing typed since the last commit, so leaving the edit again does not rerun the
        // handler.
        if (!edit_->isModified())
            return;
        edit_->setModified(false);  // before the handler, which may show a message and move the focus
        handler_();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            // A context menu opening over the edit does not leave it.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
                commit();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit();
                return true;  // Enter takes the number; it presses no button of the window
            }
        }
        return false;
    }

private:
    QLineEdit* edit_;
    std::function<void()> handler_;
};

}  // namespace

void on_commit(QLineEdit* e, std::function<void()> handler)
{
    new CommitWatcher(e, std::move(handler));
}

void commit_typing(QWidget* w)
{
    // Only line edits can carry a watcher; any other widget is ignored.
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e)
        return;
    for (QObject* c : e->children())
        if (auto* watcher = dynamic_cast<CommitWatcher*>(c))
            watcher->commit();
}

void fit_number_width(QLineEdit* e, int chars)
{
    // Measured as a row of zeros in the edit's own font; the position edits pass 17.
    const int text = e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0')));
    e->setFixedWidth(text + 12);  // the frame and the text margins
}

bool text_int(const QString& text, int& value)
{
    bool ok = false;
    // On empty text, a fraction or an overflow, toInt fails and `value` keeps what it held, which
    // callers use as a fallback.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

bool text_real(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A parsed infinity or NaN is refused as well, leaving `value` untouched.
    if (ok && std::isfinite(v)) {
        value = v;
        return true;
    }
    return false;
}

QString real_text(double v)
{
    // Format 'g' drops trailing zeros and switches to exponent form only for magnitudes below 1e-4
    // or from 1e15 up.
    return QString::number(v, 'g', 15);
}

}  // namespace lumtrex
