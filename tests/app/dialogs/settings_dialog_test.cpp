// The settings dialog driven through its controls.
#include "app/dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace lumtrex {
namespace {

// `dlg` is declared after `state`, so it is destroyed first and never outlives the settings it was
// built on.
class SetupDialogTest : public ::testing::Test {
protected:
    AppState state;
    std::unique_ptr<SetupDialog> dlg;

    void open()
    {
        // The dialog is built from `state`, so any preset values must be assigned before `open()`
        // is called.
        dlg = std::make_unique<SetupDialog>(state);
        dlg->show();
        // Waiting until the window is exposed ensures the simulated key and mouse input reaches
        // visible widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    template <class T>
    T* get(const char* name)
    {
        T* c = dlg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Replaces the box's text by typing, as a user does.
    void type_over(const char* edit, const char* keys)
    {
        QLineEdit* e = get<QLineEdit>(edit);
        // Focus plus select-all makes the typed keys replace the whole text rather than append to
        // it.
        e->setFocus();
        e->selectAll();
        // With no keys given, Backspace deletes the selection, leaving the box empty.
        if (*keys)
            QTest::keyClicks(e, QString::fromLatin1(keys));
        else
            QTest::keyClick(e, Qt::Key_Backspace);
    }
};

TEST_F(SetupDialogTest, ShowsTheCurrentSettingsEachTimeItOpens)
{
    state.jpeg_quality = 75;
    state.text_size = 20;
    state.date_size = 30;
    state.hide_window = false;
    open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("参数设置"));
    EXPECT_EQ(get<QSlider>("TrackBar1")->value(), 75);
    EXPECT_EQ(get<QLabel>("Label1")->text(), QStringLiteral("JPEG品质=75"));
    EXPECT_EQ(get<QSlider>("TrackBar5")->value(), 20);
    EXPECT_EQ(get<QLineEdit>("LabeledEdit4")->text(), QStringLiteral("20"));
    EXPECT_EQ(get<QSlider>("TrackBar4")->value(), 30);
    EXPECT_EQ(get<QLineEdit>("LabeledEdit3")->text(), QStringLiteral("30"));
    EXPECT_FALSE(get<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("RadioButton1")->isChecked());

    // Reopened after the settings changed elsewhere.
    dlg->hide();
    state.hide_window = true;
    state.date_size = 12;
    dlg->show();
    EXPECT_TRUE(get<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(get<QLineEdit>("LabeledEdit3")->text(), QStringLiteral("12"));
}

TEST_F(SetupDialogTest, EditBoxesAndTrackBarsFollowEachOther)
{
    open();
    struct Case {
        const char* edit;
        const char* keys;  // empty: the box is cleared
        const char* bar;
        int value;         // bar position and setting
        const char* shown; // the box afterwards
        int AppState::*setting;
    };
    // Each row gives the resulting value. Typing "150" ends at 100 in the bar, the setting and the
    // box. Clearing the box gives 18. "x7-y" keeps only its digit, so it gives 7.
    const Case cases[] = {
        {"LabeledEdit3", "150", "TrackBar4", 100, "100", &AppState::date_size},
        {"LabeledEdit3", "", "TrackBar4", 18, "18", &AppState::date_size},
        {"LabeledEdit3", "42", "TrackBar4", 42, "42", &AppState::date_size},
        {"LabeledEdit4", "x7-y", "TrackBar5", 7, "7", &AppState::text_size},  // only digits are typed
        {"LabeledEdit4", "", "TrackBar5", 18, "18", &AppState::text_size},
        {"LabeledEdit4", "0", "TrackBar5", 0, "0", &AppState::text_size},
    };
    // Each case types over whatever the previous case left in that box.
    for (const Case& c : cases) {
        type_over(c.edit, c.keys);
        EXPECT_EQ(get<QSlider>(c.bar)->value(), c.value) << c.edit << " '" << c.keys << "'";
        EXPECT_EQ(state.*c.setting, c.value) << c.edit << " '" << c.keys << "'";
        EXPECT_EQ(get<QLineEdit>(c.edit)->text(), QString::fromLatin1(c.shown)) << c.edit << " '" << c.keys << "'";
    }
    // This is the opposite direction: moving a bar updates the setting and the box or label beside
    // it.
    get<QSlider>("TrackBar5")->setValue(64);
    EXPECT_EQ(state.text_size, 64);
    EXPECT_EQ(get<QLineEdit>("LabeledEdit4")->text(), QStringLiteral("64"));
    get<QSlider>("TrackBar1")->setValue(55);
    EXPECT_EQ(state.jpeg_quality, 55);
    EXPECT_EQ(get<QLabel>("Label1")->text(), QStringLiteral("JPEG品质=55"));
}

TEST_F(SetupDialogTest, PaletteAndHideOptionsChangeTheSettingsAtOnce)
{
    open();
    // Clicks on the indicator, at the left of each button.
    auto click = [](QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2)); };
    // Each click changes `state` at once; no OK or apply step is involved.
    click(get<QRadioButton>("RadioButton3"));
    EXPECT_EQ(state.gif_palette, GifPalette::Web);
    click(get<QRadioButton>("RadioButton2"));
    EXPECT_EQ(state.gif_palette, GifPalette::System);
    // The two clicks toggle the option off and then back on.
    click(get<QCheckBox>("CheckBox1"));
    EXPECT_FALSE(state.hide_window);
    click(get<QCheckBox>("CheckBox1"));
    EXPECT_TRUE(state.hide_window);
}

}  // namespace
}  // namespace lumtrex
