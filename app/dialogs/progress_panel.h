// The main window's progress panel (JD_show): a count text, "k/n", a progress
// bar and the stop button "停 止", centred on the window while a batch runs.
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QToolButton;

namespace lumtrex {

class ProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* window);

    // Shows the panel centred on its window with `title` in Label1; the stop
    // button only when the batch can be stopped.
    void start(const QString& title, int total, bool stoppable);
    // k of n done: the bar and Label2 ("k/n").
    void set_progress(int k, int n);
    void finish() { hide(); }

    QToolButton* stop_button() const { return stop_; }

signals:
    void stopClicked();

private:
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QToolButton* stop_ = nullptr;
};

}  // namespace lumtrex
