#include "tools/flash/flash_export.h"

#include "app/flash_player.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/prompt.h"

namespace lumtrex {
namespace {

// Shows frame f; false (reported) when the player could not get there, which
// is how a frame that takes too long shows itself.
bool show_frame(FlashPlayer& player, int f, Prompt& prompt)
{
    player.goto_frame(f);
    if (player.frame_num() == f)
        return true;
    prompt.warn(QStringLiteral("第%1帧无法显示,导出已停止。").arg(f));
    return false;
}

}  // namespace

bool flash_export_range(int start, int& end, int total_frames, Prompt& prompt)
{
    if (end < start) {
        prompt.tell(QStringLiteral("没有图片被导出!"));
        return false;
    }
    if (end >= total_frames)
        end = total_frames - 1;
    return true;
}

int flash_number_width(int end) { return int(QString::number(end).size()) + 1; }

QString flash_frame_name(const QString& base, int f, int width, const QString& ext)
{
    return base + QStringLiteral("%1").arg(f, width, 10, QLatin1Char('0')) + ext;
}

int export_flash_sequence(FlashPlayer& player, FlashExportRun run, const QString& base, const QString& ext,
                          Prompt& prompt, const FlashFrameDone& done)
{
    const int width = flash_number_width(run.end);
    run.save.pic_bits = 24;
    int written = 0;
    for (int f = std::max(0, run.start); f <= run.end; ++f) {
        if (!show_frame(player, f, prompt))
            break;
        Bitmap bmp = from_qimage(player.paint().convertToFormat(QImage::Format_RGB888));
        const QString name = flash_frame_name(base, f, width, ext);
        if (savepic(name, name, bmp, run.save, prompt))  // a failed file is reported; the export goes on
            ++written;
        if (done && done(f))
            break;
    }
    return written;
}

int export_flash_gif(FlashPlayer& player, const FlashExportRun& run, const QString& path, Prompt& prompt,
                     const FlashFrameDone& done)
{
    GifWriter gif(run.save.gif_palette);
    for (int f = std::max(0, run.start); f <= run.end; ++f) {
        if (!show_frame(player, f, prompt))
            break;
        const Bitmap bmp = from_qimage(player.paint().convertToFormat(QImage::Format_RGB888));
        add_gif_frame(gif, bmp, run.gif_delay);
        if (done && done(f))
            break;
    }
    QByteArray bytes;
    QString error;
    if (!gif.encode(bytes, &error) || !write_file_atomically(path, bytes, &error)) {
        prompt.warn(QString::fromUtf8(kSaveFailedText));
        return -1;
    }
    return gif.frame_count();
}

}  // namespace lumtrex
