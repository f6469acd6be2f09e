#include "cli/cli_common.h"
#include "cli/commands.h"
#include "imaging/depth.h"
#include "imaging/exts.h"
#include "imaging/fit_size.h"
#include "imaging/gif_codec.h"
#include "imaging/loader.h"
#include "imaging/resample.h"
#include "imaging/savepic.h"
#include "tools/convert/format_run.h"
#include "tools/convert/naming.h"
#include "ui/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumtrex::cli {

namespace {

const char* const kZeroSizeText = "宽或高不能为零!";

struct ResizeOptions {
    int width = 0;
    int height = 0;
    FitMode fit = FitMode::Exact;
    ResampleFilter filter = ResampleFilter::Sharp;  // "锐利", the window's default
    bool overwrite = false;
    int jpeg_quality = 80;
    GifPalette gif_palette = GifPalette::Adaptive;
};

// The resolution conversion takes only the files whose size it can list.
bool resizable(const QString& file)
{
    static const QStringList exts = {QStringLiteral(".gif"), QStringLiteral(".tga"), QStringLiteral(".bmp"),
                                     QStringLiteral(".jpg"), QStringLiteral(".jpeg")};
    return exts.contains(file_ext(file));
}

// "WxH": each side digits only, an empty side counting as 0.
bool parse_size(const QString& text, int& w, int& h)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{0,9})[xX](\\d{0,9})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    w = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    h = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    return true;
}

enum class Outcome {
    Written,
    Reported,  // failed, and the reason has been shown
    Failed,    // failed otherwise: the run's per-file message follows
};

// One file of the run: load as the converter does, fit, resample, save in the
// source's own format and depth.
Outcome resize_file(const QString& path, const ResizeOptions& opt, const QString& stamp, Prompt& prompt,
                    QString& written)
{
    const QFileInfo info(path);
    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        if (read_file_bytes(path, bytes) && gif_frame_count(bytes) > 1) {
            err_line(path + QStringLiteral(": an animated GIF cannot be resized here yet; use the converter window"));
            return Outcome::Reported;
        }
    }
    ImageResult loaded = load_tool_picture(path);
    if (!loaded.ok()) {
        prompt.warn(QString::fromUtf8(kFileOpenFailedText));
        return Outcome::Reported;
    }
    const int pic_bits = pic_bits_for(loaded.depth);
    Bitmap& holder = loaded.bitmap;
    if (pic_bits < 24)
        holder = to_24(holder);
    const FitSize size = fit_size(holder.width(), holder.height(), opt.width, opt.height, opt.fit);
    Bitmap work = resample(holder, size.width, size.height, opt.filter);
    if (work.empty())
        return Outcome::Failed;

    SaveOptions save;
    save.pic_bits = pic_bits;
    save.jpeg_quality = opt.jpeg_quality;
    save.gif_palette = opt.gif_palette;
    const QString name = info.fileName();
    const QString out_name = opt.overwrite ? name : new_file_name(name, stamp);
    const QString out_path = info.dir().filePath(out_name);
    if (!savepic(path, out_path, work, save, prompt))
        return Outcome::Reported;
    written = out_path;
    return Outcome::Written;
}

}  // namespace

// Writes each picture again at another size, as the converter's resolution page does.
int cmd_resize(const QStringList& args)
{
    const ParsedArgs p = parse_args(args,
                                    {QStringLiteral("--size"), QStringLiteral("--keep-ratio"), QStringLiteral("--filter"),
                                     QStringLiteral("--quality"), QStringLiteral("--gif-palette")},
                                    {QStringLiteral("--overwrite")});
    const QString usage = QStringLiteral(
        "usage: lumtrex-cli resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged] "
        "[--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] FILE...");
    if (!p.error.isEmpty()) {
        err_line(p.error + QLatin1Char('\n') + usage);
        return 2;
    }
    ResizeOptions opt;
    const auto size = p.value(QStringLiteral("--size"));
    if (!size || p.files.isEmpty()) {
        err_line(usage);
        return 2;
    }
    if (!parse_size(*size, opt.width, opt.height)) {
        err_line(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, for example 800x600"));
        return 2;
    }
    if (opt.width == 0 || opt.height == 0) {
        err_line(QString::fromUtf8(kZeroSizeText));
        return 2;
    }
    if (const auto k = p.value(QStringLiteral("--keep-ratio"))) {
        if (*k == QLatin1String("area"))
            opt.fit = FitMode::Area;
        else if (*k == QLatin1String("resolution"))
            opt.fit = FitMode::Resolution;
        else {
            err_line(QStringLiteral("--keep-ratio takes area or resolution"));
            return 2;
        }
    }
    if (const auto f = p.value(QStringLiteral("--filter"))) {
        if (*f == QLatin1String("smooth"))
            opt.filter = ResampleFilter::Smooth;
        else if (*f == QLatin1String("sharp"))
            opt.filter = ResampleFilter::Sharp;
        else if (*f == QLatin1String("jagged"))
            opt.filter = ResampleFilter::Jagged;
        else {
            err_line(QStringLiteral("--filter takes smooth, sharp or jagged"));
            return 2;
        }
    }
    if (const auto q = p.value(QStringLiteral("--quality"))) {
        bool ok = false;
        const int v = q->toInt(&ok);
        if (!ok || v < 1 || v > 100) {
            err_line(QStringLiteral("--quality takes a number from 1 to 100"));
            return 2;
        }
        opt.jpeg_quality = v;
    }
    if (const auto pal = p.value(QStringLiteral("--gif-palette"))) {
        const auto g = parse_gif_palette(*pal);
        if (!g) {
            err_line(QStringLiteral("--gif-palette takes adaptive, system or web"));
            return 2;
        }
        opt.gif_palette = *g;
    }
    opt.overwrite = p.flag(QStringLiteral("--overwrite"));

    StderrPrompt prompt;
    const QString stamp = time_stamp();
    int failed = 0;
    for (const QString& file : p.files) {
        if (!resizable(file)) {
            err_line(file + QStringLiteral(": not a BMP, JPEG, Targa or GIF file, skipped"));
            ++failed;
            continue;
        }
        const QString path = QFileInfo(file).absoluteFilePath();
        QString written;
        switch (resize_file(path, opt, stamp, prompt, written)) {
        case Outcome::Written: out_line(file + QStringLiteral(" -> ") + written); break;
        case Outcome::Reported: ++failed; break;
        case Outcome::Failed:
            err_line(QStringLiteral("图片文件") + path + QStringLiteral("出错,此图片将不被处理!"));
            ++failed;
            break;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace lumtrex::cli
