/*
 * Reads the typed number texts through their NumberRule, giving the rule's fallback for text that
 * is not a number. Also reports whether any effect box is checked, and splits memo text into lines
 * the way the render walks them.
 */
#include "editor/editor_settings.h"

#include <QStringList>

#include <cmath>

namespace lumtrex {

namespace {

bool parse(const QString& text, const NumberRule& rule, double& out)
{
    bool ok = false;
    // For a whole-number rule, text such as "2.5" does not read. For a real rule, "inf" and "nan"
    // are rejected through isfinite.
    if (rule.integer) {
        const int v = text.toInt(&ok);
        out = v;
    } else {
        const double v = text.toDouble(&ok);
        ok = ok && std::isfinite(v);
        out = v;
    }
    return ok;
}

}  // namespace

bool readable(const QString& text, const NumberRule& rule)
{
    double v = 0;
    return parse(text, rule, v);
}

// Always parses with toInt, whatever rule.integer says, so text like "1.5" gives the fallback.
int read_int(const QString& text, const NumberRule& rule)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : int(rule.fallback);
}

double read_real(const QString& text, const NumberRule& rule)
{
    double v = 0;
    return parse(text, rule, v) ? v : rule.fallback;
}

bool EditorSettings::any_effect_enabled() const
{
    return date.enabled || text.enabled || logo.enabled || colour.brightness_on || colour.contrast_on ||
           colour.saturation_on || colour.balance_on || colour.gamma || colour.negative || colour.grey ||
           colour.sharpen || crop.enabled || drawing.enabled || colour.soft_focus_on || colour.blur_on ||
           border.frame_on || border.line_on;
}

QStringList memo_lines(const QString& text)
{
    QString t = text;
    // "\r\n" is replaced first so it counts as one break rather than two. For example, "a\r\nb\r"
    // yields "a" and "b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Only one trailing empty piece is dropped: "a\n\n" yields "a" and "", and an empty text
    // yields an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace lumtrex
