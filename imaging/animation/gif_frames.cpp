/*
 * Exports every frame of an animated GIF as a numbered BMP. The name must end in .gif; the bytes
 * are then read once into memory. scan_gif checks the whole file, counts frames and sizes the
 * canvas before the output folder is made. A second pass with a GifReader and a GifCompositor
 * draws each frame, maps the canvas to that frame's palette and hands the encoded BMP to the write
 * callback.
 */
#include "imaging/animation/gif_frames.h"

#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "imaging/files/native_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumtrex {

const char* const kGifFramesNotGifText = "选中的不是GIF文件!";
const char* const kGifFramesNotAnimatedText = "选中的GIF不是动态的,不需要导出!";
const char* const kGifFramesDoneText = "图片序列导出成功，保存在以GIF文件名新建目录下!";
const char* const kGifFramesFailedText = "GIF文件导出错误!";

QString gif_frames_folder(const QString& folder, const QString& gif_path)
{
    QString name = QFileInfo(gif_path).fileName();
    // The first dot is used, so run.anim.gif gives the folder run序列.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return QDir(folder).filePath(name + QStringLiteral("序列"));
}

GifFramesResult gif_to_frames(const QString& gif_path, const QString& folder, Prompt& prompt,
                              const WriteFile& write, const std::function<void()>& between_frames)
{
    const QString ext = file_ext(gif_path);
    // No extension returns without telling the user anything; every other outcome is shown.
    if (ext.isEmpty())
        return GifFramesResult::NoExtension;
    if (ext != QLatin1String(".gif")) {
        prompt.tell(QString::fromUtf8(kGifFramesNotGifText));
        return GifFramesResult::NotGif;
    }
    // Every failure shows the same message.
    auto failed = [&]() {
        prompt.tell(QString::fromUtf8(kGifFramesFailedText));
        return GifFramesResult::Failed;
    };

    QFile file;
    if (!open_for_reading(file, gif_path))
        return failed();
    const QByteArray bytes = file.readAll();
    file.close();

    const GifSummary summary = scan_gif(bytes);
    // Zero frames count as a failure, a single frame as not animated.
    if (!summary.ok() || summary.frame_count == 0)
        return failed();
    if (summary.frame_count == 1) {
        prompt.tell(QString::fromUtf8(kGifFramesNotAnimatedText));
        return GifFramesResult::NotAnimated;
    }

    const QString out_dir = gif_frames_folder(folder, gif_path);
    if (!make_folders(out_dir))
        return failed();

    GifCompositor compositor;
    GifReader reader;
    if (!compositor.reset(summary.canvas_width(), summary.canvas_height()) || !reader.open(bytes))
        return failed();
    GifFrame frame;
    // The number advances for every frame, skipped ones included, so file names follow file order.
    int number = 0;
    while (reader.next(frame)) {
        ++number;
        if (compositor.draw(frame)) {
            // Canvas colours left by earlier frames and missing from this palette take its nearest
            // entry.
            const Bitmap still = to_palette_exact(compositor.canvas(), frame.palette);
            QByteArray bmp;
            if (still.empty() || !encode_bmp(still, bmp) || !write ||
                !write(QDir(out_dir).filePath(QString::number(number) + QStringLiteral(".BMP")), bmp, nullptr))
                return failed();
        }
        if (between_frames)
            between_frames();
    }
    // A read error after some frames still reports failure; files already written stay.
    if (!reader.error().isEmpty())
        return failed();
    prompt.tell(QString::fromUtf8(kGifFramesDoneText));
    return GifFramesResult::Written;
}

}  // namespace lumtrex
