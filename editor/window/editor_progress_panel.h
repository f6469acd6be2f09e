// The progress panel `JD_show` shown over the editor during a scan or a run:
// a count line (`Label10`), done / total (`Label11`), a progress bar
// (`ProgressBar1`) and the stop button "停 止" (`SpeedButton1`).
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lumtrex {

class EditorProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit EditorProgressPanel(QWidget* parent);
    // Centres the panel on its parent and shows it on top.
    void show_centred(const QString& line, int maximum);
    void set_progress(int done, int total);
    QLabel* count_label() const { return label10_; }
    QLabel* done_label() const { return label11_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* stop_button() const { return stop_; }

signals:
    void stopPressed();

private:
    QLabel* label10_;
    QLabel* label11_;
    QProgressBar* bar_;
    QPushButton* stop_;
};

}  // namespace lumtrex
