// The program's settings store: an INI file, group "Varnholt".
//
// The file is $XDG_CONFIG_HOME/Lumtrex/Lumtrex.ini; the environment variable
// LUMTREX_CONFIG_DIR names another folder for it (the tests use that).
#pragma once

#include <QString>

namespace lumtrex {

// The values of the main window.
struct MainSettings {
    QString path;            // folder selected in the folder tree; empty: the tree's root
    int jpeg_quality = 90;   // "JPEG"
    int text_size = 12;      // "TEXT_SIZE"
    int date_size = 12;      // "DATE_SIZE"
    bool hide_window = true; // "HIDE_WINDOW"
    bool use_trash = true;   // "TRASH": a file a save replaces goes to the desktop's Trash first

    bool operator==(const MainSettings& o) const
    {
        return path == o.path && jpeg_quality == o.jpeg_quality && text_size == o.text_size &&
               date_size == o.date_size && hide_window == o.hide_window && use_trash == o.use_trash;
    }
};

class SettingsStore {
public:
    // The store at `file`; by default the program's INI file.
    explicit SettingsStore(QString file = default_file());
    static QString default_file();
    const QString& file() const { return file_; }

    // Reads the main window's values. Missing or non-numeric numbers take their
    // defaults. When "HIDE_WINDOW" is missing or unreadable (the first run), the
    // folder goes back to the root and hide_window is true.
    MainSettings read_main() const;
    // Writes all the values, creating the file and its folder when needed.
    bool write_main(const MainSettings& s) const;

    // The editor's last watermark and mask pictures ("logo", "logo_mask").
    QString logo() const;
    QString logo_mask() const;
    bool set_logo(const QString& path) const;
    bool set_logo_mask(const QString& path) const;

private:
    QString file_;
};

}  // namespace lumtrex
