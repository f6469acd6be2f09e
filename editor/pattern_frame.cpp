#include "editor/pattern_frame.h"

#include "editor/picture_watermark.h"
#include "imaging/blend.h"
#include "imaging/depth_rule.h"
#include "imaging/loader.h"
#include "imaging/resample.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace lumtrex {

const char* const kFrameMissingText = "边框文件不存在!";
const char* const kFrameInvalidText = "选择的边框文件无效!";

QStringList frame_names(const QString& folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (f.suffix().toLower() == QLatin1String("zeb") && !f.completeBaseName().isEmpty())
            names << f.fileName().left(f.fileName().size() - 4);
    return names;
}

FrameLoad load_frame(const QString& folder, const QString& name)
{
    FrameLoad r;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".zeb"));
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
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
    if (!moved.reset(work.width(), work.height(), work.format()))
        return;
    moved.fill(background);
    const int n = pixel_bytes(work);
    const long long w = work.width(), h = work.height();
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
    shift_picture(work, read_int(s.frame_left, kFrameLeft), read_int(s.frame_top, kFrameTop), s.frame_background);
    const Bitmap colour = resample(frame.colour, work.width(), work.height(), ResampleFilter::Sharp);
    const Bitmap alpha = resample(frame.alpha, work.width(), work.height(), ResampleFilter::Sharp);
    if (colour.empty() || alpha.empty())
        return;
    color_mask(colour, alpha, work, 0, 0, read_int(s.frame_opacity, kFrameOpacity));
}

}  // namespace lumtrex
