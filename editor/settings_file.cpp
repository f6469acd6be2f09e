/*
 * Converts the editor settings and the shape list to and from JSON. One template, visit_settings,
 * lists every group and key in order. It runs once with a Writer that fills one JSON object per
 * group, and once with a Reader that checks each key's type and range before storing it. Both
 * visitors rely on group() coming before that group's keys, and on a final flush() or finish() to
 * close the last group. The Reader keeps only the first error and reads nothing after it, so the
 * caller gets one message naming one key.
 */
#include "editor/settings_file.h"

#include "editor/placement_grid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace lumtrex {

namespace {

// Positions may lie far outside the picture, but not without bound.
constexpr double kPositionLimit = 1e6;  // percent

template <class E>
using Names = std::initializer_list<std::pair<const char*, E>>;

// Each enum value is paired with its text in the file. The Writer looks up the value to get the
// text, and the Reader looks up the text to get the value, so a value missing from the table is
// written as no key at all.
const Names<BlendMode> kBlendNames = {{"normal", BlendMode::Normal},
                                      {"mask", BlendMode::Mask},
                                      {"top_left_transparent", BlendMode::TopLeftTransparent},
                                      {"add", BlendMode::Add},
                                      {"subtract", BlendMode::Subtract},
                                      {"cover", BlendMode::Cover}};
const Names<CropMode> kCropNames = {{"percent", CropMode::Percent}, {"pixels", CropMode::Pixels}};

// Every setting of the file, listed once; the writer and the reader both walk it.
template <class V>
void visit_settings(EditorSettings& s, ShapeList& shapes, V& v)
{
    // The order of calls here is the order both visitors see, and each group() call closes the
    // previous group. Typed numbers take their key and limits from the rule passed in; every other
    // kind names its key directly.
    DateStampSettings& d = s.date;
    v.group("date_stamp");
    v.flag("enabled", d.enabled);
    v.flag("follow_photo_time", d.follow_photo_time);
    v.flag("with_date", d.with_date);
    v.flag("with_time", d.with_time);
    v.text("date_format", d.date_format);
    v.text("text", d.text);
    v.text("font_face", d.font_face);
    v.number(d.font_size, kDateFontSize);
    v.flag("bold", d.bold);
    v.flag("italic", d.italic);
    v.flag("underline", d.underline);
    v.colour("text_colour", d.text_colour);
    v.colour("back_colour", d.back_colour);
    v.flag("transparent_back", d.transparent_back);
    v.flag("shadow", d.shadow);
    v.number(d.shadow_offset, kDateShadow);
    v.flag("semi_transparent", d.semi_transparent);
    v.number(d.weight, kDateWeight);
    v.position("x_percent", d.x);
    v.position("y_percent", d.y);

    TextWatermarkSettings& t = s.text;
    v.group("text_watermark");
    v.flag("enabled", t.enabled);
    v.text("text", t.text);
    v.text("font_face", t.font_face);
    v.number(t.char_width, kTextWidth);
    v.number(t.char_height, kTextHeight);
    v.number(t.line_step, kLineStep);
    v.number(t.rotation, kTextAngle);
    v.flag("bold", t.bold);
    v.flag("italic", t.italic);
    v.flag("underline", t.underline);
    v.flag("vertical", t.vertical);
    v.colour("text_colour", t.text_colour);
    v.colour("back_colour", t.back_colour);
    v.flag("transparent_back", t.transparent_back);
    v.flag("shadow", t.shadow);
    v.colour("shadow_colour", t.shadow_colour);
    v.number(t.shadow_distance, kTextShadow);
    v.flag("glow", t.glow);
    v.colour("glow_colour", t.glow_colour);
    v.number(t.glow_level, kGlowLevel);
    v.number(t.glow_spread, kGlowSpread);
    v.flag("draw_letters", t.draw_letters);
    v.number(t.opacity, kTextOpacity);
    v.position("x_percent", t.x);
    v.position("y_percent", t.y);

    PictureWatermarkSettings& p = s.logo;
    v.group("picture_watermark");
    v.flag("enabled", p.enabled);
    v.choice("mode", p.mode, kBlendNames);
    v.number(p.opacity, kLogoOpacity);
    v.number(p.scale_x, kLogoScaleX);
    v.number(p.scale_y, kLogoScaleY);
    v.position("x_percent", p.x);
    v.position("y_percent", p.y);
    v.text("logo_file", p.logo_file);
    v.text("mask_file", p.mask_file);

    ColourSettings& c = s.colour;
    v.group("colour");
    v.flag("brightness_on", c.brightness_on);
    v.number(c.brightness, kBrightness);
    v.flag("contrast_on", c.contrast_on);
    v.number(c.contrast, kContrast);
    v.flag("saturation_on", c.saturation_on);
    v.number(c.saturation, kSaturation);
    v.flag("balance_on", c.balance_on);
    v.number(c.balance_red, kBalanceRed);
    v.number(c.balance_green, kBalanceGreen);
    v.number(c.balance_blue, kBalanceBlue);
    v.flag("gamma", c.gamma);
    v.flag("negative", c.negative);
    v.flag("grey", c.grey);
    v.flag("sharpen", c.sharpen);
    v.flag("soft_focus_on", c.soft_focus_on);
    v.number(c.soft_focus, kSoftFocus);
    v.flag("blur_on", c.blur_on);
    v.number(c.blur, kBlurPasses);

    v.group("drawing");
    v.flag("enabled", s.drawing.enabled);
    // The shape list is stored inside the drawing group as the two keys draw_x and draw_y, beside
    // the enabled flag.
    v.shapes(shapes);

    CropSettings& k = s.crop;
    v.group("crop");
    v.flag("enabled", k.enabled);
    v.choice("mode", k.mode, kCropNames);
    // Percent crop edges are plain doubles held to 0..100, while the pixel edges below are
    // typed-number texts with their own rules.
    v.real("left", k.left, 0, 100);
    v.real("top", k.top, 0, 100);
    v.real("right", k.right, 0, 100);
    v.real("bottom", k.bottom, 0, 100);
    v.number(k.px_left, kCropPxLeft);
    v.number(k.px_top, kCropPxTop);
    v.number(k.px_right, kCropPxRight);
    v.number(k.px_bottom, kCropPxBottom);
    v.flag("keep_ratio", k.keep_ratio);

    BorderSettings& b = s.border;
    v.group("border");
    v.flag("line_on", b.line_on);
    v.number(b.thickness, kBorderThickness);
    v.number(b.margin, kBorderMargin);
    v.colour("colour1", b.colour1);
    v.colour("colour2", b.colour2);
    v.colour("colour3", b.colour3);
    v.colour("line_background", b.line_background);
    v.flag("frame_on", b.frame_on);
    v.text("frame_name", b.frame_name);
    v.number(b.frame_left, kFrameLeft);
    v.number(b.frame_top, kFrameTop);
    v.colour("frame_background", b.frame_background);
    v.number(b.frame_opacity, kFrameOpacity);
}

// Gathers the keys of the group being visited in cur_, then moves them into root under the group's
// name when the next group starts or flush() is called.
class Writer {
public:
    // Complete only after flush(). QJsonObject keeps its keys sorted, so groups and keys come out
    // in alphabetical order rather than in visit order.
    QJsonObject root;

    void group(const char* name)
    {
        // On the first group name_ is still empty, so flush() writes nothing and only clears the
        // object.
        flush();
        name_ = QString::fromLatin1(name);
    }
    void flag(const char* key, bool& v) { cur_[QLatin1String(key)] = v; }
    void text(const char* key, QString& v) { cur_[QLatin1String(key)] = v; }
    // The text is written as it stands, so a value the form holds as "35" is stored as a JSON
    // string, not a JSON number.
    void number(QString& v, const NumberRule& r) { cur_[QLatin1String(r.key)] = v; }
    void real(const char* key, double& v, double, double) { cur_[QLatin1String(key)] = v; }
    void position(const char* key, double& fraction)
    {
        // Written as the position edits show it, so that reading it back gives
        // the same fraction.
        cur_[QLatin1String(key)] = percent_text(fraction).toDouble();
    }
    void colour(const char* key, Rgb& c) { cur_[QLatin1String(key)] = QJsonArray{c.r, c.g, c.b}; }
    template <class E>
    void choice(const char* key, E& v, Names<E> names)
    {
        // Writes the name whose value matches; when nothing matches, the key is left out.
        for (const auto& n : names)
            if (n.second == v)
                cur_[QLatin1String(key)] = QString::fromLatin1(n.first);
    }
    void shapes(ShapeList& list)
    {
        QJsonArray xs, ys;
        for (std::int32_t x : list.draw_x)
            xs.append(x);
        for (std::int32_t y : list.draw_y)
            ys.append(y);
        cur_[QStringLiteral("draw_x")] = xs;
        cur_[QStringLiteral("draw_y")] = ys;
    }
    // Must run once after the last group, as settings_to_json does, or that group never reaches
    // root.
    void flush()
    {
        if (!name_.isEmpty())
            root[name_] = cur_;
        cur_ = {};
    }

private:
    QString name_;
    QJsonObject cur_;
};

// Reads the groups in the same order the Writer writes them. Each take() marks a key as seen, so
// finish_group() can report any key of a group that no visitor call asked for, and finish() does
// the same for top-level groups.
class Reader {
public:
    explicit Reader(const QJsonObject& root) : root_(root) {}
    QString error;

    void group(const char* name)
    {
        // Checks the previous group for unknown keys before name_ and seen_ are replaced.
        finish_group();
        name_ = QString::fromLatin1(name);
        known_groups_.insert(name_);
        const QJsonValue g = root_.value(name_);
        // A missing group is not an error: cur_ becomes an empty object, every take() yields
        // Undefined, and every setting keeps the value it had.
        present_ = !g.isUndefined();
        if (present_ && !g.isObject())
            fail(name_, QStringLiteral("should be an object"));
        // A group given as something other than an object is reported, and cur_ is then empty as
        // well.
        cur_ = g.toObject();
        seen_.clear();
    }
    void flag(const char* key, bool& v)
    {
        const QJsonValue j = take(key);
        // Undefined means either the key is absent or an error was already recorded; in both cases
        // the value is left alone.
        if (j.isUndefined())
            return;
        if (!j.isBool())
            return bad(key, QStringLiteral("should be true or false"));
        v = j.toBool();
    }
    void text(const char* key, QString& v)
    {
        const QJsonValue j = take(key);
        if (j.isUndefined())
            return;
        if (!j.isString())
            return bad(key, QStringLiteral("should be a text"));
        v = j.toString();
    }
    void number(QString& v, const NumberRule& r)
    {
        const QJsonValue j = take(r.key);
        if (j.isUndefined())
            return;
        QString text;
        // A JSON number is turned into the text the Writer would hold. Under an integer rule 35
        // becomes "35" and 35.5 is refused; otherwise 0.25 becomes "0.25", with up to 15
        // significant digits.
        if (j.isDouble()) {
            const double d = j.toDouble();
            if (r.integer && d != std::floor(d))
                return bad(r.key, QStringLiteral("should be a whole number"));
            if (!(d >= r.min && d <= r.max))
                return range(r);
            text = r.integer ? QString::number((long long)d) : QString::number(d, 'g', 15);
        } else if (j.isString()) {
            text = j.toString();
        } else {
            return bad(r.key, QStringLiteral("should be a number or the text of one"));
        }
        // A text that reads as no number is kept: the render gives it its fallback.
        if (readable(text, r)) {
            const double d = r.integer ? double(text.toInt()) : text.toDouble();
            if (d < r.min || d > r.max)
                return range(r);
        }
        // Only a value that passed every check reaches the setting.
        v = text;
    }
    void real(const char* key, double& v, double lo, double hi)
    {
        const QJsonValue j = take(key);
        if (j.isUndefined())
            return;
        if (!j.isDouble())
            return bad(key, QStringLiteral("should be a number"));
        const double d = j.toDouble();
        // The negated test refuses anything outside lo..hi, ends included. For crop edges, 100.5
        // or -1 gives "should be from 0 to 100".
        if (!(d >= lo && d <= hi))
            return bad(key, QStringLiteral("should be from %1 to %2").arg(lo).arg(hi));
        v = d;
    }
    void position(const char* key, double& fraction)
    {
        const QJsonValue j = take(key);
        if (j.isUndefined())
            return;
        if (!j.isDouble())
            return bad(key, QStringLiteral("should be a number (percent of the picture size)"));
        // The file holds percent and the setting holds a fraction: 25 becomes 0.25 and -150
        // becomes -1.5. The 1e6 limit is checked on the magnitude, so both signs are held to it.
        const double pct = j.toDouble();
        if (!(std::fabs(pct) <= kPositionLimit))
            return bad(key, QStringLiteral("should be from %1 to %2").arg(-kPositionLimit).arg(kPositionLimit));
        fraction = pct / 100;
    }
    void colour(const char* key, Rgb& c)
    {
        const QJsonValue j = take(key);
        if (j.isUndefined())
            return;
        const QJsonArray a = j.toArray();
        if (!j.isArray() || a.size() != 3)
            return bad(key, QStringLiteral("should be [red, green, blue]"));
        int ch[3];
        for (int i = 0; i < 3; ++i) {
            const double d = a[i].toDouble(-1);
            if (!a[i].isDouble() || d != std::floor(d) || d < 0 || d > 255)
                return bad(key, QStringLiteral("should be [red, green, blue], each from 0 to 255"));
            ch[i] = int(d);
        }
        // The colour changes only after all three channels have passed.
        c = {std::uint8_t(ch[0]), std::uint8_t(ch[1]), std::uint8_t(ch[2])};
    }
    template <class E>
    void choice(const char* key, E& v, Names<E> names)
    {
        const QJsonValue j = take(key);
        if (j.isUndefined())
            return;
        // The list of allowed names is complete only when no name matched, which is the only case
        // that uses it. A non-string value never matches.
        QStringList allowed;
        for (const auto& n : names) {
            allowed << QString::fromLatin1(n.first);
            if (j.isString() && j.toString() == QLatin1String(n.first)) {
                v = n.second;
                return;
            }
        }
        bad(key, QStringLiteral("should be one of ") + allowed.join(QStringLiteral(", ")));
    }
    void shapes(ShapeList& list)
    {
        const QJsonValue jx = take("draw_x"), jy = take("draw_y");
        // When both lists are absent, the current shapes are kept. When only one is present,
        // ints() fails on the other, since Undefined is not an array.
        if (jx.isUndefined() && jy.isUndefined())
            return;
        // Reads into a fresh list, so the current shapes change only if both lists parse and
        // check() finds no problem. A structural problem is reported under draw_x.
        ShapeList read;
        if (!ints(jx, "draw_x", read.draw_x) || !ints(jy, "draw_y", read.draw_y))
            return;
        const QString problem = read.check();
        if (!problem.isEmpty())
            return bad("draw_x", problem);
        list = std::move(read);
    }

    // Closes the last group, then reports the first top-level key that no group() call named; the
    // loop stops as soon as an error is set.
    void finish()
    {
        finish_group();
        for (auto it = root_.begin(); it != root_.end() && error.isEmpty(); ++it)
            if (!known_groups_.contains(it.key()))
                fail(it.key(), QStringLiteral("unknown key"));
    }

private:
    // The key is marked seen even after an error, but reading stops there: every later value comes
    // back Undefined, so the visit finishes without further changes or messages.
    QJsonValue take(const char* key)
    {
        const QString k = QString::fromLatin1(key);
        seen_.insert(k);
        return error.isEmpty() ? cur_.value(k) : QJsonValue(QJsonValue::Undefined);
    }
    // Only the first message is kept; later failures, including unknown keys found afterwards, are
    // dropped.
    void fail(const QString& where, const QString& what)
    {
        if (error.isEmpty())
            error = where + QStringLiteral(": ") + what;
    }
    void bad(const char* key, const QString& what) { fail(name_ + QLatin1Char('.') + QLatin1String(key), what); }
    void range(const NumberRule& r)
    {
        bad(r.key, QStringLiteral("should be from %1 to %2").arg(r.min).arg(r.max));
    }
    bool ints(const QJsonValue& j, const char* key, std::vector<std::int32_t>& out)
    {
        if (!j.isArray()) {
            bad(key, QStringLiteral("should be a list of whole numbers"));
            return false;
        }
        for (const QJsonValue e : j.toArray()) {
            const double d = e.toDouble(0.5);
            if (!e.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) {
                bad(key, QStringLiteral("should be a list of whole numbers"));
                return false;
            }
            out.push_back(std::int32_t(d));
        }
        return true;
    }
    void finish_group()
    {
        // An absent group has no keys to check, and before the first group() there is no group at
        // all.
        if (name_.isEmpty() || !present_)
            return;
        for (auto it = cur_.begin(); it != cur_.end(); ++it)
            if (!seen_.contains(it.key()))
                fail(name_ + QLatin1Char('.') + it.key(), QStringLiteral("unknown key"));
    }

    QJsonObject root_;
    QString name_;
    QJsonObject cur_;
    // Whether the current group exists in the file; finish_group() skips groups that do not.
    bool present_ = false;
    // Keys of the current group asked for so far, cleared at each group().
    QSet<QString> seen_;
    // Every group name visited, which finish() compares against the top-level keys.
    QSet<QString> known_groups_;
};

}  // namespace

QByteArray settings_to_json(const EditorSettings& s, const ShapeList& shapes)
{
    // visit_settings takes non-const references because the Reader writes through them, so the
    // Writer is given copies.
    EditorSettings copy = s;
    ShapeList shapes_copy = shapes;
    Writer w;
    visit_settings(copy, shapes_copy, w);
    // Closes the last group; without this call the border group would be missing from the output.
    w.flush();
    return QJsonDocument(w.root).toJson(QJsonDocument::Indented);
}

bool settings_from_json(const QByteArray& json, EditorSettings& s, ShapeList& shapes, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A parse failure reports Qt's message and the byte offset where parsing stopped.
    if (doc.isNull())
        return refuse(QStringLiteral("not a JSON document: %1 (at byte %2)").arg(pe.errorString()).arg(pe.offset));
    if (!doc.isObject())
        return refuse(QStringLiteral("the settings must be a JSON object"));
    // The Reader works on copies that start from the caller's values, so a key absent from the
    // file keeps the caller's current value.
    EditorSettings read = s;
    ShapeList read_shapes = shapes;
    Reader r(doc.object());
    visit_settings(read, read_shapes, r);
    // finish() must follow the visit so that the last group and the top-level keys are checked for
    // unknown keys.
    r.finish();
    if (!r.error.isEmpty())
        return refuse(r.error);
    s = std::move(read);
    shapes = std::move(read_shapes);
    return true;
}

}  // namespace lumtrex
