/*
 * Exercises the INI-backed settings store inside a temporary folder that also decides where the
 * store's file lies. The tests cover first-run defaults, the full write and read round trip, the
 * fallback for unreadable values, and the watermark paths kept in the same file. Every test builds
 * its TempDir before the store, so each store points into a fresh folder.
 */
#include "platform/settings_store.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(SettingsStore, LivesWhereTheEnvironmentSays)
{
    test::TempDir dir;
    // The default file is config/ plus the INI name inside the folder that TempDir provides.
    EXPECT_EQ(SettingsStore::default_file(), dir.file(QStringLiteral("config/Lumtrex.ini")));
}

TEST(SettingsStore, FirstRunGivesDefaultsAndWritesEveryValue)
{
    test::TempDir dir;
    SettingsStore store;
    // A store with no file on disk reads as all defaults.
    EXPECT_EQ(store.read_main(), MainSettings{});
    EXPECT_FALSE(QFileInfo::exists(store.file())) << "reading creates nothing";

    MainSettings m;
    m.path = QStringLiteral("/home/ann/照片");
    m.jpeg_quality = 75;
    m.text_size = 20;
    m.date_size = 9;
    m.hide_window = false;
    m.use_trash = false;
    // write_main stores every key in the settings group, which the raw QSettings check below
    // confirms key by key.
    ASSERT_TRUE(store.write_main(m));
    EXPECT_EQ(store.read_main(), m);
    QSettings raw(store.file(), QSettings::IniFormat);
    for (const char* key : {"path", "JPEG", "TEXT_SIZE", "DATE_SIZE", "HIDE_WINDOW", "TRASH"})
        EXPECT_TRUE(raw.contains(QStringLiteral("Varnholt/") + QLatin1String(key))) << key;
}

TEST(SettingsStore, UnreadableValuesTakeTheirDefaults)
{
    test::TempDir dir;
    SettingsStore store;
    struct Case {
        const char* ini;
        MainSettings expected;
    };
    MainSettings abc;  // JPEG "abc" gives 90, the rest as stored
    abc.path = QStringLiteral("/data");
    abc.text_size = 30;
    abc.hide_window = false;
    MainSettings no_hide;  // no HIDE_WINDOW: back to the root, hide on, numbers as read
    no_hide.jpeg_quality = 50;
    MainSettings no_trash = abc;  // the Trash switch, stored off
    no_trash.use_trash = false;
    // The rows show that a missing or unreadable HIDE_WINDOW discards the stored path and text
    // size as well. A bad JPEG value resets only that value, and an empty DATE_SIZE keeps the
    // default size.
    const Case cases[] = {
        {"[Varnholt]\npath=/data\nJPEG=abc\nTEXT_SIZE=30\nDATE_SIZE=\nHIDE_WINDOW=0\n", abc},
        {"[Varnholt]\npath=/data\nJPEG=abc\nTEXT_SIZE=30\nHIDE_WINDOW=0\nTRASH=0\n", no_trash},
        {"[Varnholt]\npath=/data\nJPEG=abc\nTEXT_SIZE=30\nHIDE_WINDOW=0\nTRASH=yes\n", abc},  // unreadable: on
        {"[Varnholt]\npath=/data\nJPEG=50\n", no_hide},
        {"[Varnholt]\npath=/data\nJPEG=50\nHIDE_WINDOW=yes\n", no_hide},
    };
    for (const Case& c : cases) {
        // The config folder is made before writing, since reading never creates it. Each round
        // overwrites the whole file, so the cases stay apart.
        QDir().mkpath(QFileInfo(store.file()).absolutePath());
        ASSERT_TRUE(test::write_all(store.file(), c.ini));
        EXPECT_EQ(store.read_main(), c.expected) << c.ini;
    }
}

TEST(SettingsStore, WatermarkPathsAreKeptBesideTheMainValues)
{
    test::TempDir dir;
    SettingsStore store;
    EXPECT_TRUE(store.logo().isEmpty());
    ASSERT_TRUE(store.write_main(MainSettings{}));
    ASSERT_TRUE(store.set_logo(QStringLiteral("/pics/logo.png")));
    ASSERT_TRUE(store.set_logo_mask(QString()));
    EXPECT_EQ(store.logo(), QStringLiteral("/pics/logo.png"));
    EXPECT_TRUE(store.logo_mask().isEmpty());
    // Setting the logo paths leaves the main values reading as defaults.
    EXPECT_EQ(store.read_main(), MainSettings{});
}

}  // namespace
}  // namespace lumtrex
