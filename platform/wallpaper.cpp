/*
 * Turns the desktop named in the environment into a list of tool invocations and runs them.
 * detect_desktop feeds each ":"-separated entry of the current-desktop value to desktop_of before
 * falling back to the session name. wallpaper_calls builds the argument lists.
 * set_desktop_wallpaper first lists Xfce's existing properties, then checks that every tool exists
 * before running any, and runs the calls in order through run_tool.
 */
#include "platform/wallpaper.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace lumtrex {

const char* const kNoDesktopText = "没有找到可以设置桌面背景的桌面环境！";
const char* const kWallpaperFailedText = "设置桌面背景失败！";

namespace {

Desktop desktop_of(const QString& name)
{
    // Trimmed and lowercased so that, for example, "X-Cinnamon" or " KDE" still match the
    // lowercase names below.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("gnome") || n == QLatin1String("gnome-classic") || n == QLatin1String("gnome-flashback") ||
        n == QLatin1String("ubuntu") || n == QLatin1String("unity") || n == QLatin1String("budgie") ||
        n == QLatin1String("budgie-desktop") || n == QLatin1String("pantheon") || n == QLatin1String("pop"))
        return Desktop::Gnome;
    if (n == QLatin1String("mate"))
        return Desktop::Mate;
    if (n == QLatin1String("x-cinnamon") || n == QLatin1String("cinnamon"))
        return Desktop::Cinnamon;
    if (n == QLatin1String("xfce") || n == QLatin1String("xfce4") || n == QLatin1String("xubuntu"))
        return Desktop::Xfce;
    if (n == QLatin1String("kde") || n == QLatin1String("plasma") || n == QLatin1String("plasmawayland"))
        return Desktop::Plasma;
    return Desktop::Unknown;
}

// Runs a tool; true when it ran and exited with 0. Its standard output in *out.
bool run_tool(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    const QString exe = QStandardPaths::findExecutable(program);
    // A program not found on the search path fails here without anything being started.
    if (exe.isEmpty())
        return false;
    QProcess p;
    // Standard error is kept apart so that *out receives only the tool's standard output.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(exe, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(5000))
        return false;
    // A tool still running after 15 s is killed and counted as a failure; the short wait gives it
    // time to end before p goes out of scope.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    // A crashed tool counts as failed whatever its exit code reads.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

Desktop detect_desktop(const QString& current_desktop, const QString& session)
{
    // For "ubuntu:GNOME" the first entry already gives Gnome; for "Foo:XFCE" the unknown "Foo" is
    // skipped. Empty entries from "::" are dropped.
    for (const QString& part : current_desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (const Desktop d = desktop_of(part); d != Desktop::Unknown)
            return d;
    return desktop_of(session);
}

std::vector<ToolCall> wallpaper_calls(Desktop d, const QString& file, const QStringList& xfce_properties)
{
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString gs = QStringLiteral("gsettings");
    switch (d) {
    case Desktop::Gnome:
        return {{gs, {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), uri}, true},
                {gs, {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), uri}, false}};
    case Desktop::Mate:
        return {{gs, {QStringLiteral("set"), QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), file}, true}};
    case Desktop::Cinnamon:
        return {{gs, {QStringLiteral("set"), QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), uri}, true}};
    case Desktop::Xfce: {
        QStringList props;
        // The listing holds every property of the channel; only those ending in /last-image are
        // backdrops.
        for (const QString& line : xfce_properties)
            if (const QString p = line.trimmed(); p.endsWith(QLatin1String("/last-image")))
                props << p;
        std::vector<ToolCall> calls;
        if (props.isEmpty()) {
            // With no backdrop listed, -n and -t string create the first monitor's property
            // instead of setting an existing one.
            calls.push_back({QStringLiteral("xfconf-query"),
                             {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                              QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"), QStringLiteral("-n"),
                              QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), file},
                             true});
        }
        for (const QString& p : props)
            calls.push_back({QStringLiteral("xfconf-query"),
                             {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), p,
                              QStringLiteral("-s"), file},
                             true});
        return calls;
    }
    case Desktop::Plasma: return {{QStringLiteral("plasma-apply-wallpaperimage"), {file}, true}};
    case Desktop::Unknown: break;
    }
    return {};
}

WallpaperResult set_desktop_wallpaper(const QString& file)
{
    const Desktop d = detect_desktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("DESKTOP_SESSION"));
    QStringList xfce_properties;
    if (d == Desktop::Xfce) {
        QByteArray listed;
        // If the listing fails, xfce_properties stays empty and the default monitor0 property is
        // written.
        if (run_tool(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")},
                     &listed))
            xfce_properties = QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const std::vector<ToolCall> calls = wallpaper_calls(d, file, xfce_properties);
    if (calls.empty())
        return WallpaperResult::NoDesktop;
    // Every tool is checked before any call runs, so a missing tool leaves all settings untouched
    // and reports NoDesktop.
    for (const ToolCall& c : calls)
        if (QStandardPaths::findExecutable(c.program).isEmpty())
            return WallpaperResult::NoDesktop;
    // A failing optional call is ignored. The first failing required call stops the rest, but any
    // earlier calls stay applied.
    for (const ToolCall& c : calls)
        if (!run_tool(c.program, c.args) && c.required)
            return WallpaperResult::Failed;
    return WallpaperResult::Applied;
}

}  // namespace lumtrex
