/*
 * Picks icons for the toolbar and header buttons. A known object name maps to a freedesktop theme
 * icon, used when the theme actually has it in some size; otherwise a drawn 32-pixel badge shows
 * the caption's first character. use_icon_theme switches an empty or hicolor theme to Adwaita when
 * that theme is installed, and build_toolbar calls it before any icon lookup.
 */
#include "app/window/toolbar_icons.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace lumtrex {

namespace {

const std::map<QString, const char*>& theme_names()
{
    // The map is built on the first call and shared by every lookup after that.
    static const std::map<QString, const char*> names = {
        {QStringLiteral("ToolButton1"), "accessories-text-editor"},
        {QStringLiteral("ToolButton2"), "applications-graphics"},
        {QStringLiteral("ToolButton19"), "document-save-as"},
        {QStringLiteral("ToolButton16"), "go-previous"},
        {QStringLiteral("ToolButton17"), "go-next"},
        {QStringLiteral("ToolButton4"), "object-rotate-right"},
        {QStringLiteral("ToolButton14"), "object-rotate-left"},
        {QStringLiteral("ToolButton11"), "object-flip-horizontal"},
        {QStringLiteral("ToolButton15"), "object-flip-vertical"},
        {QStringLiteral("ToolButton6"), "edit-copy"},
        {QStringLiteral("ToolButton13"), "edit-cut"},
        {QStringLiteral("ToolButton10"), "edit-paste"},
        {QStringLiteral("ToolButton12"), "edit-delete"},
        {QStringLiteral("ToolButton8"), "preferences-desktop-wallpaper"},
        {QStringLiteral("ToolButton9"), "applets-screenshooter"},
        {QStringLiteral("BitBtn1"), "go-up"},
        {QStringLiteral("BitBtn3"), "insert-image"},
        {QStringLiteral("BitBtn2"), "view-refresh"},
    };
    return names;
}

QIcon badge(const QString& caption)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(70, 110, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    QFont f;
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Only the caption's first character is drawn. An empty caption gives a blank rounded square.
    p.drawText(pm.rect(), Qt::AlignCenter, caption.left(1));
    return QIcon(pm);
}

}  // namespace

void use_icon_theme()
{
    const QString current = QIcon::themeName();
    // Only an empty or hicolor theme is replaced, so a theme the desktop has set is kept. Adwaita
    // is used only if its folder exists at this fixed path.
    if ((current.isEmpty() || current == QLatin1String("hicolor")) &&
        QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QIcon control_icon(const QString& object_name, const QString& caption)
{
    const auto it = theme_names().find(object_name);
    if (it != theme_names().end()) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(it->second));
        // An icon that is non-null but has no available sizes is treated as missing, and the badge
        // is used instead.
        if (!themed.isNull() && !themed.availableSizes().isEmpty())
            return themed;
    }
    return badge(caption);
}

}  // namespace lumtrex
