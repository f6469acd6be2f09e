// The batch rename window: name and extension templates, sequence kind,
// start and step, case conversion, and a live preview of old and new names
// that is the plan the accept button carries out. The window reads its
// controls into RenameOptions and leaves the names to the rename core.
#pragma once

#include "tools/rename/rename_plan.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace lumtrex {

class Prompt;
class RenamePreviewModel;
class UpDown;

class RenameWindow : public QDialog {
    Q_OBJECT
public:
    // `journal_dir`: where each run's journal goes and where the undo button
    // looks for the last one.
    RenameWindow(Prompt& prompt, const QString& journal_dir, QWidget* parent = nullptr);
    ~RenameWindow() override;

    // The opening steps: the entries are the names of the main list's
    // selection in list order, all in `folder`; the window is centred on `over`.
    void open_for(const QString& folder, const QStringList& names, QWidget* over);
    // Opens and runs the window modally; true when the main list should be
    // refreshed (names were changed or the window accepted).
    bool run(const QString& folder, const QStringList& names, QWidget* over);

    // The controls as options for the rename core.
    rename::RenameOptions options() const;
    const std::vector<rename::PlanRow>& plan() const { return plan_; }
    std::int64_t seq_start() const { return seq_start_; }

    // Handlers, named after control and event.
    void Button1Click();
    void Button2Click();
    void UndoButtonClick();
    void LabeledEdit1Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void UpDown1Click(bool up);
    void UpDown2Click(bool up);
    // Runs the preview rebuild.
    void rebuild_preview();

protected:
    bool event(QEvent* e) override;

private:
    void build();
    void set_start_text(const QString& text);
    void update_undo_button();

    Prompt& prompt_;
    QString journal_dir_;
    QString folder_;
    std::vector<rename::Entry> entries_;
    std::vector<rename::PlanRow> plan_;
    std::int64_t seq_start_ = 0;
    bool setting_up_ = false;
    bool in_start_change_ = false;

    QCheckBox* check_box1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QRadioButton* radio1_ = nullptr;
    QRadioButton* radio2_ = nullptr;
    QLineEdit* labeled_edit1_ = nullptr;
    QLineEdit* labeled_edit2_ = nullptr;
    UpDown* up_down1_ = nullptr;
    UpDown* up_down2_ = nullptr;
    QComboBox* combo_box1_ = nullptr;
    QTreeView* list_view1_ = nullptr;
    RenamePreviewModel* model_ = nullptr;
    QLabel* clash_label_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* undo_button_ = nullptr;
};

}  // namespace lumtrex
