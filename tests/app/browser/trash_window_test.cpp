// Overwrites from the windows put the original in the Trash first: the
// one-click transform, the editor's "覆盖原文件" and the converter's
// "名称相同直接覆盖", each opened from the main window as the program opens
// them; the settings dialog's switch turns it off; a Trash that cannot take
// the file keeps the original in place.
#include "app/dialogs/settings_dialog.h"
#include "app/hosts/convert_host.h"
#include "app/hosts/edit_command.h"
#include "editor/window/editor_host.h"
#include "editor/window/editor_window.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/savepic.h"
#include "tests/app/window_fixture.h"
#include "tools/convert/window/convert_window.h"
#include "tools/convert/window/format_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace lumtrex {
namespace {

class TrashWindow : public test::WindowFixture {
protected:
    test::DataHome home{tmp.file(QStringLiteral("data"))};

    QByteArray put_bmp(const QString& name)
    {
        QByteArray bytes;
        EXPECT_TRUE(encode_bmp(test::photo_like(24, 16), bytes));
        write(name, bytes);
        return bytes;
    }
    QByteArray put_jpeg(const QString& name)
    {
        QByteArray bytes;
        EXPECT_TRUE(encode_jpeg(test::photo_like(64, 48), 90, bytes));
        write(name, bytes);
        return bytes;
    }
    // The one entry of the Trash holds `original`, was `name` and goes back there.
    void expect_restorable(const QString& name, const QByteArray& original)
    {
        const std::vector<test::TrashedFile> t = test::trashed(home.trash());
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(t[0].valid);
        EXPECT_EQ(t[0].path, QFile::encodeName(file(name)));
        EXPECT_EQ(t[0].bytes, original);
        ASSERT_NE(test::read_all(file(name)), original) << "the file was not replaced";
        ASSERT_TRUE(QFile::remove(file(name)));
        ASSERT_TRUE(test::restore(home.trash(), t[0]));
        EXPECT_EQ(test::read_all(file(name)), original);
    }
};

TEST_F(TrashWindow, OneClickTransformKeepsTheOriginalUntilTheSwitchIsOff)
{
    const QByteArray original = put_bmp(QStringLiteral("a.bmp"));
    open();
    select({QStringLiteral("a.bmp")});
    press("ToolButton4");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    expect_restorable(QStringLiteral("a.bmp"), original);

    // The settings dialog's switch, as the user turns it off.
    SetupDialog setup(w->state());
    setup.show();
    auto* box = setup.findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(w->state().use_trash);
    EXPECT_FALSE(w->state().stored(folder).use_trash);
    // The list takes in the file's trip to the Trash and back in its own time:
    // a row it drops and lists again takes the selection with it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            select({QStringLiteral("a.bmp")});
            return enabled("ToolButton4");
        },
        5000));
    press("ToolButton4");
    EXPECT_NE(test::read_all(file(QStringLiteral("a.bmp"))), original);
    EXPECT_TRUE(test::trashed(home.trash()).empty());
}

TEST_F(TrashWindow, ATrashThatCannotTakeTheFileLeavesTheOriginal)
{
    const QByteArray original = put_bmp(QStringLiteral("a.bmp"));
    ASSERT_TRUE(test::write_all(home.trash(), "not a folder"));
    open();
    select({QStringLiteral("a.bmp")});
    press("ToolButton4");
    EXPECT_EQ(test::read_all(file(QStringLiteral("a.bmp"))), original);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith(QString::fromUtf8(kOriginalNotKeptText) + file(QStringLiteral("a.bmp"))))
        << prompt.shown[0].toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.bmp")});
}

TEST_F(TrashWindow, EditorOverwriteKeepsTheOriginal)
{
    const QByteArray original = put_jpeg(QStringLiteral("photo.jpg"));
    open();
    EditorHost host;
    host.settings_file = tmp.file(QStringLiteral("config/Lumtrex.ini"));
    host.program_folder = tmp.file(QStringLiteral("program"));
    QDir().mkpath(host.program_folder);
    Tbatpic editor(host, w.get());
    plug_editor(*w, editor, host);
    select({QStringLiteral("photo.jpg")});

    // Once the editor waits in its modal loop: date stamp on, "覆盖原文件", "全部处理[A]".
    bool ran = false;
    std::function<void()> when_open = [&] {
        if (!editor.isVisible() || !editor.isEnabled() || QApplication::activeModalWidget() != &editor) {
            QTimer::singleShot(10, &editor, when_open);
            return;
        }
        ran = true;
        auto* stamp = editor.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        if (!stamp->isChecked())
            stamp->click();
        editor.findChild<QRadioButton*>(QStringLiteral("RadioButton9"))->setChecked(true);
        editor.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        if (editor.isVisible())
            editor.close();
    };
    QTimer::singleShot(0, &editor, when_open);
    press("ToolButton2");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    expect_restorable(QStringLiteral("photo.jpg"), original);
}

TEST_F(TrashWindow, ConverterOverwriteKeepsTheOriginal)
{
    const QByteArray original = put_jpeg(QStringLiteral("photo.jpg"));
    open();
    select({QStringLiteral("photo.jpg")});
    ConvertWindow convert(convert_host(*w), prompt, w.get());
    ASSERT_TRUE(convert.FormActivate());
    convert.show();
    convert.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->click();  // "名称相同直接覆盖"
    convert.format_page()->start_button()->click();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    expect_restorable(QStringLiteral("photo.jpg"), original);
}

}  // namespace
}  // namespace lumtrex
