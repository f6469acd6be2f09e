#include "tools/flash/flash_export.h"

#include "imaging/animation/gif_writer.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "tools/flash/player/flash_player.h"

#include <QPainter>
#include <QWidget>

namespace lumtrex {

const char* const kFlashNoFramesText = "没有图片被导出!";
const char* const kFlashGifDoneText = "GIF动画制作完成！";
const char* const kFlashNotSwfText = "请选择一个FLASH动画文件!";
const char* const kFlashNoPlayerText = "对不起,系统不支持FLASH动画,请安装相关插件!";
const char* const kFlashGifCaption = "GIF动画参数";
const char* const kFlashGifPrompt = "请输入GIF动画速度(只能输入数字，\"0\"为最快)";
const char* const kFlashSequenceFilter = "TGA file (*.tga)|*.tga|JPG file (*.jpg)|*.jpg|BMP file (*.bmp)|*.bmp";
const char* const kFlashGifFilter = "GIF file (*.gif)|*.gif";

namespace {

// Shows frame f; false (reported) when the player could not get there, which
// is how a frame that takes too long shows itself.
bool show_frame(FlashPlayer& player, int f, Prompt& prompt)
{
    player.goto_frame(f);
    if (player.frame_num() == f)
        return true;
    QString text = QStringLiteral("第%1帧无法显示,导出已停止。").arg(f);
    const QString why = player.last_error();
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    prompt.warn(text);
    return false;
}

QSize run_size(FlashPlayer& player, const FlashExportRun& run)
{
    if (!run.size.isEmpty())
        return run.size;
    const QWidget* w = player.widget();
    return w && !w->size().isEmpty() ? w->size() : QSize(1, 1);
}

// The player's picture of the current frame drawn at (0, 0) on a white picture
// of the run's size: a player resized during the run neither changes the size
// of the files nor mixes sizes in one GIF.
Bitmap grab(FlashPlayer& player, QSize size)
{
    QImage shot = player.paint();
    if (shot.size() != size) {
        QImage fit(size, QImage::Format_RGB32);
        fit.fill(Qt::white);
        QPainter p(&fit);
        p.drawImage(0, 0, shot);
        p.end();
        shot = fit;
    }
    return from_qimage(shot.convertToFormat(QImage::Format_RGB888));
}

void hold_still(FlashPlayer& player)
{
    player.stop_play();
    player.stop();
}

// Shows frames start..end in turn, hands each to `take` at the run's size and
// stops early when a frame cannot be shown or `done` says so.
void each_frame(FlashPlayer& player, const FlashExportRun& run, Prompt& prompt, const FlashFrameDone& done,
                const std::function<void(int, Bitmap)>& take)
{
    hold_still(player);
    const QSize size = run_size(player, run);
    for (int f = std::max(0, run.start); f <= run.end; ++f) {
        if (!show_frame(player, f, prompt))
            break;
        take(f, grab(player, size));
        if (done && done(f))
            break;
    }
}

}  // namespace

bool is_flash_file(const QString& path) { return file_ext(path) == QLatin1String(".swf"); }

bool flash_export_range(int start, int& end, int total_frames, Prompt& prompt)
{
    if (end < start) {
        prompt.tell(QString::fromUtf8(kFlashNoFramesText));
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

QString flash_sequence_ext(int type)
{
    switch (type) {
    case 1: return QStringLiteral(".jpg");
    case 2: return QStringLiteral(".bmp");
    default: return QStringLiteral(".tga");
    }
}

QString flash_gif_target(const QString& chosen) { return chosen + QStringLiteral(".gif"); }

int export_flash_sequence(FlashPlayer& player, FlashExportRun run, const QString& base, const QString& ext,
                          Prompt& prompt, const FlashFrameDone& done)
{
    const int width = flash_number_width(run.end);
    run.save.pic_bits = 24;
    int written = 0;
    each_frame(player, run, prompt, done, [&](int f, Bitmap bmp) {
        const QString name = flash_frame_name(base, f, width, ext);
        if (savepic(name, name, bmp, run.save, prompt))  // a failed file is reported; the export goes on
            ++written;
    });
    return written;
}

int export_flash_gif(FlashPlayer& player, const FlashExportRun& run, const QString& path, Prompt& prompt,
                     const FlashFrameDone& done)
{
    GifWriter gif(run.save.gif_palette);
    each_frame(player, run, prompt, done, [&](int, const Bitmap& bmp) { add_gif_frame(gif, bmp, run.gif_delay); });
    if (gif.frame_count() == 0)
        return 0;
    QByteArray bytes;
    QString error;
    if (!gif.encode(bytes, &error) || !write_file_atomically(path, bytes, &error)) {
        prompt.warn(QString::fromUtf8(kSaveFailedText));
        return -1;
    }
    return gif.frame_count();
}

}  // namespace lumtrex
