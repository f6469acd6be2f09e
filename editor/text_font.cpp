#include "editor/text_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include <fontconfig/fontconfig.h>

namespace lumtrex {

namespace {

// Font sizes beyond this many pixels are held here: far larger than any
// picture, and still inside what the font engine draws.
constexpr int kMaxPixels = 30000;

bool song_style(const QString& family)
{
    static const char* const kHints[] = {"SimSun", "NSimSun", "Song", "Ming", "Serif CJK", "Mincho"};
    if (family.contains(QStringLiteral("宋")) || family.contains(QStringLiteral("明")))
        return true;
    for (const char* h : kHints)
        if (family.contains(QLatin1String(h), Qt::CaseInsensitive))
            return true;
    return false;
}

// Faces that carry formulas or pictographs rather than text: never a stand-in,
// whatever fontconfig ranks them.
bool symbol_face(const QString& family)
{
    static const char* const kHints[] = {"Math", "Symbol", "Emoji", "Dingbat", "Wingding", "Webdings", "OpenSymbol"};
    for (const char* h : kHints)
        if (family.contains(QLatin1String(h), Qt::CaseInsensitive))
            return true;
    return false;
}

// The families fontconfig offers for `pattern` ("serif:lang=zh-cn"), best
// first, that draw 宋 and 体 and are no symbol face and that Qt knows.
QStringList chinese_matches(const char* pattern)
{
    QStringList out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat)
        return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* family = nullptr;
            FcCharSet* chars = nullptr;
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch)
                continue;
            if (!FcCharSetHasChar(chars, 0x5B8B) || !FcCharSetHasChar(chars, 0x4F53))  // 宋, 体
                continue;
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (symbol_face(name) || out.contains(name) || !QFontDatabase::hasFamily(name))
                continue;
            out << name;
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pat);
    return out;
}

QString pick_default_face()
{
    const QString song = QStringLiteral("宋体");
    if (QFontDatabase::families().contains(song))
        return song;
    // What fontconfig takes for Chinese serif text, a Song (Ming) face first.
    const QStringList serif = chinese_matches("serif:lang=zh-cn");
    for (const QString& f : serif)
        if (song_style(f))
            return f;
    if (!serif.isEmpty())
        return serif.first();
    // No serif face draws Chinese: any face that does, then the default sans.
    const QStringList any = chinese_matches("sans-serif:lang=zh-cn");
    if (!any.isEmpty())
        return any.first();
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}

}  // namespace

QString default_face()
{
    static const QString face = pick_default_face();
    return face;
}

QString resolve_face(const QString& face)
{
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    return default_face();
}

int point_size_height(int points)
{
    const double px = std::nearbyint(double(points) * 96.0 / 72.0);
    return -int(std::clamp(px, 1.0, double(kMaxPixels)));
}

TextFont::TextFont(const LogicalFont& lf)
{
    font_ = QFont(resolve_face(lf.face));
    font_.setBold(lf.bold);
    font_.setItalic(lf.italic);
    font_.setUnderline(lf.underline);
    font_.setKerning(false);

    int em = 1;
    if (lf.height < 0) {
        em = std::clamp(-(long long)lf.height, 1LL, (long long)kMaxPixels) ;
    } else if (lf.height > 0) {
        // A cell height: the em size whose ascent + descent makes that height.
        QFont probe = font_;
        probe.setPixelSize(1000);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        const double want = std::min<double>(lf.height, kMaxPixels);
        em = cell > 0 ? int(std::clamp(std::nearbyint(want * 1000.0 / cell), 1.0, double(kMaxPixels))) : int(want);
    }
    font_.setPixelSize(em);

    if (lf.width > 0) {
        const double avg = QFontMetricsF(font_).averageCharWidth();
        if (avg > 0)
            sx_ = std::clamp(lf.width / avg, 1e-4, 1e4);
    }

    const QFontMetrics m(font_);
    ascent_ = m.ascent();
    line_height_ = lf.height > 0 ? std::min(lf.height, kMaxPixels) : m.ascent() + m.descent();
    escapement_ = lf.escapement;
    angle_ = lf.escapement / 10.0;
}

int TextFont::text_width(const QString& text) const
{
    const double w = QFontMetricsF(font_).horizontalAdvance(text) * sx_;
    return int(std::min(std::nearbyint(w), 2e9));
}

QTransform TextFont::placement(int x, int y) const
{
    QTransform t;
    t.translate(x, y);
    if (angle_ != 0)
        t.rotate(-angle_);
    if (sx_ != 1)
        t.scale(sx_, 1);
    return t;
}

void TextFont::draw(QPainter& p, int x, int y, const QString& text, const QColor& colour,
                    const std::optional<QColor>& cell) const
{
    if (text.isEmpty())
        return;
    p.save();
    p.setTransform(placement(x, y), true);
    if (cell)
        p.fillRect(QRectF(0, 0, text_width(text) / sx_, line_height_), *cell);
    p.setFont(font_);
    p.setPen(colour);
    p.drawText(QPointF(0, ascent_), text);
    p.restore();
}

}  // namespace lumtrex
