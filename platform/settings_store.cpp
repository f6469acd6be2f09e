/*
 * Reads and writes the program's settings as one INI file through QSettings, all keys under one
 * group. Numbers are stored as decimal text and read back with fallbacks, and reading never
 * creates the file. Each write opens the file, sets only the keys it is given, syncs and reports
 * QSettings' status, so keys already in the file stay as they were.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace lumtrex {

namespace {

const QString kGroup = QStringLiteral("Varnholt");

// Decimal text to integer; `fallback` when the text is missing or not a number.
int int_or(const QSettings& s, const QString& key, int fallback)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    // For example, " 85 " trims to 85, while "abc" fails toInt and gives the fallback.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool write_values(const QString& file, const std::initializer_list<std::pair<QString, QVariant>>& values)
{
    // The folder is made first so that a fresh configuration folder can receive the file; a
    // failure here shows up as the status after sync.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(kGroup);
    for (const auto& kv : values)
        s.setValue(kv.first, kv.second);
    s.endGroup();
    // sync writes now, so the status reports this write rather than one made later when s is
    // destroyed.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString read_text(const QString& file, const QString& key)
{
    if (!QFileInfo::exists(file))
        return {};
    QSettings s(file, QSettings::IniFormat);
    // No group was opened here, so the key carries the group prefix itself.
    return s.value(kGroup + QLatin1Char('/') + key).toString();
}

}  // namespace

SettingsStore::SettingsStore(QString file) : file_(std::move(file)) {}

QString SettingsStore::default_file()
{
    // A non-empty LUMTREX_CONFIG_DIR wins. Otherwise a config location of /home/u/.config gives
    // /home/u/.config/Lumtrex/Lumtrex.ini.
    QString dir = qEnvironmentVariable("LUMTREX_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Lumtrex");
    return dir + QStringLiteral("/Lumtrex.ini");
}

MainSettings SettingsStore::read_main() const
{
    MainSettings m;
    // Reading never creates the file.
    if (!QFileInfo::exists(file_))
        return m;
    QSettings s(file_, QSettings::IniFormat);
    s.beginGroup(kGroup);
    m.path = s.value(QStringLiteral("path")).toString();
    m.jpeg_quality = int_or(s, QStringLiteral("JPEG"), 90);
    m.text_size = int_or(s, QStringLiteral("TEXT_SIZE"), 12);
    m.date_size = int_or(s, QStringLiteral("DATE_SIZE"), 12);
    m.use_trash = int_or(s, QStringLiteral("TRASH"), 1) != 0;
    bool ok = false;
    // HIDE_WINDOW is read without a fallback because its absence marks a first run.
    const int hide = s.value(QStringLiteral("HIDE_WINDOW")).toString().trimmed().toInt(&ok);
    if (ok) {
        m.hide_window = hide != 0;
    } else {
        // For example, a file with path=/photos but no HIDE_WINDOW yields an empty path and
        // hide_window true, while JPEG and the sizes keep the values read.
        m.path.clear();
        m.hide_window = true;
    }
    return m;
}

bool SettingsStore::write_main(const MainSettings& m) const
{
    // Booleans are written as 1 or 0, which read_main turns back into bool through int_or and
    // toInt.
    return write_values(file_, {{QStringLiteral("path"), m.path},
                                {QStringLiteral("JPEG"), QString::number(m.jpeg_quality)},
                                {QStringLiteral("TEXT_SIZE"), QString::number(m.text_size)},
                                {QStringLiteral("DATE_SIZE"), QString::number(m.date_size)},
                                {QStringLiteral("HIDE_WINDOW"), m.hide_window ? 1 : 0},
                                {QStringLiteral("TRASH"), m.use_trash ? 1 : 0}});
}

QString SettingsStore::logo() const { return read_text(file_, QStringLiteral("logo")); }
QString SettingsStore::logo_mask() const { return read_text(file_, QStringLiteral("logo_mask")); }
bool SettingsStore::set_logo(const QString& path) const { return write_values(file_, {{QStringLiteral("logo"), path}}); }
bool SettingsStore::set_logo_mask(const QString& path) const
{
    return write_values(file_, {{QStringLiteral("logo_mask"), path}});
}

}  // namespace lumtrex
