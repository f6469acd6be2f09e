/*
 * Lists and loads ".zeb" frame files from a folder, turning a 32-bit picture into a 24-bit colour
 * picture and a grey alpha picture. The render then applies a loaded frame in three steps. It
 * first shifts the picture within its own size, then resamples the frame's colour and alpha to
 * that size, and finally blends them in with color_mask. load_frame's FrameLoad carries either
 * those pictures or the message to show.
 */
#include "editor/pattern_frame.h"

#include "editor/picture_watermark.h"
#include "imaging/codecs/loader.h"
#include "imaging/effects/blend.h"
#include "imaging/effects/depth_rule.h"
#include "imaging/effects/resample.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace lumtrex {

const char* const kFrameMissingText = "边框文件不存在!";
const char* const kFrameInvalidText = "选择的边框文件无效!";

namespace {

// The ".zeb" files of a folder (extension in any letter case), in name order.
QFileInfoList frame_files(const QString& folder)
{
    QFileInfoList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (f.suffix().toLower() == QLatin1String("zeb") && f.fileName().size() > 4)
            out << f;
    return out;
}

// Drops the four-character extension, whatever its letter case.
QString frame_name(const QFileInfo& f) { return f.fileName().left(f.fileName().size() - 4); }

}  // namespace

QStringList frame_names(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& f : frame_files(folder))
        names << frame_name(f);
    return names;
}

FrameLoad load_frame(const QString& folder, const QString& name)
{
    FrameLoad r;
    // The exact name with a lower-case extension is tried first. If that fails, the folder is
    // scanned, and when several files match, the last in name order wins.
    QString path = QDir(folder).filePath(name + QStringLiteral(".zeb"));
    if (!QFileInfo(path).isFile()) {
        // The list shows names whatever the letter case of their extension.
        path.clear();
        for (const QFileInfo& f : frame_files(folder))
            if (frame_name(f) == name)
                path = f.filePath();
    }
    // An empty name counts as missing, even if a file called ".zeb" happens to exist.
    if (name.isEmpty() || path.isEmpty()) {
        r.message = QString::fromUtf8(kFrameMissingText);
        return r;
    }
    const ImageResult pic = load_registered(path);
    if (!pic.ok() || pic.bitmap.format() != PixelFormat::Bit32) {
        r.message = QString::fromUtf8(kFrameInvalidText);
        return r;
    }
    r.frame.alpha = alpha_as_grey(pic.bitmap);
    r.frame.colour = to_24(pic.bitmap);
    // If either conversion came out empty, the whole frame is cleared, so a failed load never
    // carries half a frame.
    if (r.frame.empty()) {
        r.frame = {};
        r.message = QString::fromUtf8(kFrameInvalidText);
    }
    return r;
}

void shift_picture(Bitmap& work, int dx, int dy, Rgb background)
{
    if (work.empty() || (dx == 0 && dy == 0))
        return;
    Bitmap moved;
    // If the new picture cannot be allocated, the picture is left as it was.
    if (!moved.reset(work.width(), work.height(), work.format()))
        return;
    moved.fill(background);
    const int n = pixel_bytes(work);
    const long long w = work.width(), h = work.height();
    // The range of source columns that stay inside the picture after the move. With w 100 and dx
    // 10, columns 0..89 move to 10..99; with dx -10, columns 10..99 move to 0..89. A move of a
    // full width or more copies nothing.
    const long long c0 = std::max(0LL, -(long long)dx), c1 = std::min(w, w - dx);
    for (long long y = std::max(0LL, -(long long)dy); y < std::min(h, h - dy); ++y) {
        if (c1 > c0)
            std::memcpy(moved.row(int(y + dy)) + n * (c0 + dx), work.row(int(y)) + n * c0, std::size_t(n * (c1 - c0)));
    }
    work = std::move(moved);
}

void draw_pattern_frame(Bitmap& work, const BorderSettings& s, const FramePictures& frame)
{
    ensure_true_colour(work);
    if (work.empty() || frame.empty())
        return;
    // Shifting keeps the picture's size, so the frame is resampled to the same size with or
    // without an offset.
    shift_picture(work, read_int(s.frame_left, kFrameLeft), read_int(s.frame_top, kFrameTop), s.frame_background);
    const Bitmap colour = resample(frame.colour, work.width(), work.height(), ResampleFilter::Sharp);
    const Bitmap alpha = resample(frame.alpha, work.width(), work.height(), ResampleFilter::Sharp);
    // If resampling produced nothing, the picture keeps its shift but gets no frame.
    if (colour.empty() || alpha.empty())
        return;
    color_mask(colour, alpha, work, 0, 0, read_int(s.frame_opacity, kFrameOpacity));
}

}  // namespace lumtrex
