// Sets a picture file as the desktop background through the desktop's own
// setting: gsettings on GNOME-family desktops (GNOME, Unity, Budgie, Pantheon;
// MATE and Cinnamon under their own schemas), xfconf-query on Xfce and
// plasma-apply-wallpaperimage on KDE Plasma. The tools are started with an
// argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lumtrex {

enum class Desktop { Unknown, Gnome, Mate, Cinnamon, Xfce, Plasma };

// The desktop named by $XDG_CURRENT_DESKTOP (a ":"-separated list, first known
// entry wins), else by $DESKTOP_SESSION.
Desktop detect_desktop(const QString& current_desktop, const QString& session);

struct ToolCall {
    QString program;
    QStringList args;
    bool required = true;  // false: its failure does not fail the whole (a key older versions lack)
};

// The calls that set `file` (an absolute path) as the background. On Xfce one call
// per "…/last-image" property in `xfce_properties` (the first monitor's when
// none is known yet).
std::vector<ToolCall> wallpaper_calls(Desktop d, const QString& file, const QStringList& xfce_properties = {});

enum class WallpaperResult {
    Applied,
    NoDesktop,  // no desktop this program knows how to set, or its tool is missing
    Failed,     // the desktop's tool refused
};

extern const char* const kNoDesktopText;        // told when no known desktop is found
extern const char* const kWallpaperFailedText;  // told when the desktop's tool failed

// Detects the desktop from the environment and runs its calls.
WallpaperResult set_desktop_wallpaper(const QString& file);

}  // namespace lumtrex
