// The settings dialog: JPEG quality, the editor's two text sizes, the GIF
// palette option, hiding the window during a capture and whether an
// overwritten file goes to the Trash. Every control changes
// the shared settings at once; they are stored when the program ends.
#pragma once

#include "app/state/app_state.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace lumtrex {

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(AppState& state, QWidget* parent = nullptr);

    // What an edit box's text means: its number, or 18 when it is empty or no number.
    static int edit_value(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void FormActivate();
    void track_changed(QSlider* bar, QLineEdit* edit, int& setting);
    void edit_changed(QLineEdit* edit, QSlider* bar);

    AppState& state_;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    QSlider* TrackBar5 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // use_trash
};

}  // namespace lumtrex
