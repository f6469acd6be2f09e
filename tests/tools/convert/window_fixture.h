// A converter window over a folder of generated pictures, with a main list that
// records what the window does to it.
#pragma once

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"
#include "tools/convert/window/convert_window.h"
#include "tools/convert/window/format_page.h"
#include "tools/convert/window/size_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace lumtrex::test {

// Each test gets a new temporary "pics" folder and a window whose host callbacks read and write
// this fixture's fields.
class ConvertWindowTest : public ::testing::Test {
protected:
    TempDir tmp;
    // tmp is declared before folder, so it exists by the time folder is built from it.
    QString folder = tmp.file(QStringLiteral("pics"));
    RecordingPrompt prompt;
    QStringList selection;      // the main list's selection, file names in list order
    QStringList kept;           // what the window left selected
    // Counts how often the window calls the host's refresh.
    int refreshed = 0;
    // Handed to the window through host.gif_palette each time the window asks, so a test can
    // change it before a run.
    GifPalette palette = GifPalette::Adaptive;
    // Declared after prompt, so the window is destroyed before the prompt it was given.
    std::unique_ptr<ConvertWindow> w;

    void SetUp() override
    {
        QDir().mkpath(folder);
        ConvertHost host;
        // The full paths are built when the window asks for them, so a later change to folder
        // redirects the selection.
        host.selected_paths = [this] {
            QStringList paths;
            for (const QString& n : selection)
                paths << path(n);
            return paths;
        };
        host.keep_selected = [this](const QStringList& paths) { kept = paths; };
        host.refresh = [this] { ++refreshed; };
        host.gif_palette = [this] { return palette; };
        w = std::make_unique<ConvertWindow>(host, prompt);
    }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    QString dir() const { return folder + QLatin1Char('/'); }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // As in gtest, an ASSERT failure here ends only this helper; the test keeps running but is
    // marked as failed.
    void write(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(write_all(path(name), bytes)); }
    void write_jpeg(const QString& name, int width, int height, int quality = 90)
    {
        QByteArray b;
        ASSERT_TRUE(encode_jpeg(photo_like(width, height), quality, b));
        write(name, b);
    }
    void write_bmp(const QString& name, const Bitmap& bmp)
    {
        QByteArray b;
        ASSERT_TRUE(encode_bmp(bmp, b));
        write(name, b);
    }

    // Selects the files in the main list and opens the window on them.
    bool open(const QStringList& names)
    {
        selection = names;
        // The window is shown only if FormActivate accepts the selection; the result is passed on
        // so callers can ASSERT on it.
        const bool ok = w->FormActivate();
        if (ok)
            w->show();
        return ok;
    }
    QStringList column(QTableWidget* t, int c) const
    {
        // Collects the texts of column c in row order.
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, c)->text();
        return out;
    }
    template <typename T>
    T* child(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        // The EXPECT is non-fatal, so a missing widget is reported by name and nullptr is returned
        // for the caller to check.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

}  // namespace lumtrex::test
