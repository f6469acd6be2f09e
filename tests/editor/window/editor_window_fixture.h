// A fresh editor window per test, in its own temporary folder and settings
// store, answering its prompts through a RecordingPrompt.
#pragma once

#include "editor/window/editor_window.h"
#include "editor/window/render_worker.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace lumtrex::test {

class EditorWindowFixture : public ::testing::Test {
protected:
    TempDir tmp;
    QString folder = tmp.file(QStringLiteral("pics"));
    RecordingPrompt prompt;
    EditorHost host;
    std::unique_ptr<Tbatpic> w;

    void SetUp() override
    {
        QDir().mkpath(folder);
        QDir().mkpath(tmp.file(QStringLiteral("program")));
        host.prompt = &prompt;
        host.settings_file = tmp.file(QStringLiteral("config/Lumtrex.ini"));
        host.program_folder = tmp.file(QStringLiteral("program"));
        w = std::make_unique<Tbatpic>(host);
    }

    // A new window with nothing asked or told yet, for the next case of a table.
    void fresh_window()
    {
        prompt.shown.clear();
        prompt.texts.clear();
        w = std::make_unique<Tbatpic>(host);
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // A photo-like JPEG; with `exif_time` ("2006:05:13 10:20:30") an EXIF DateTime.
    QString jpeg(const QString& name, int width = 160, int height = 120, const QByteArray& exif_time = {})
    {
        QByteArray bytes;
        encode_jpeg(photo_like(width, height), 90, bytes);
        if (!exif_time.isEmpty())
            bytes = with_exif_datetime(bytes, exif_time);
        EXPECT_TRUE(write_all(file(name), bytes));
        return file(name);
    }
    bool open(const QStringList& paths)
    {
        QList<EditorFile> files;
        for (const QString& p : paths)
            files.append({p, QStringLiteral("1KB")});
        w->show();  // as edit() does: the preview has its size when the window opens
        const bool ok = w->FormActivate(files);
        w->worker()->wait_idle();
        return ok;
    }
    template <class T> T* find(const char* name) const
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void check(const char* name, bool on = true)
    {
        QCheckBox* c = find<QCheckBox>(name);
        if (c->isChecked() != on)
            c->click();
    }
    void set_text(const char* name, const QString& text) { find<QLineEdit>(name)->setText(text); }
    QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    int rows() const { return w->list()->topLevelItemCount(); }
};

}  // namespace lumtrex::test
