#include "cli/cli_common.h"
#include "cli/language.h"
#include "cli/commands.h"
#include "cli/run_report.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/pixels/depth.h"

#include <QFileInfo>

namespace lumtrex::cli {

namespace {

QString load_failed(const QString& why)
{
    return describe_load_error(ImageResult::fail(why));
}

// Decodes all the pixels of the file, every frame of a GIF; empty when they
// decode, else why not.
QString verify_pixels(const QString& file)
{
    if (QFileInfo(file).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0) {
        QByteArray bytes;
        QString why;
        if (!read_file_bytes(file, bytes, &why))
            return load_failed(why);
        GifReader gif;
        if (!gif.open(bytes))
            return load_failed(gif.error());
        GifFrame frame;
        int frames = 0;
        while (gif.next(frame, true))
            ++frames;
        if (!gif.error().isEmpty())
            return load_failed(gif.error());
        if (frames == 0)
            return load_failed(Say::tr("no frame"));
        return {};
    }
    const ImageResult r = load_any(file);
    return r.ok() ? QString() : describe_load_error(r);
}

}  // namespace

// One tab-separated line per picture: path, width, height, colour depth in bits,
// depth text, photo time. Unreadable files are reported on stderr. The header
// alone is read where the format allows, which is what makes info fast and safe
// on any file; --verify decodes the pixels as well.
int cmd_info(const QStringList& args)
{
    const ParsedArgs p = parse_args(args, {}, {QStringLiteral("--verify")});
    if (!p.error.isEmpty() || p.files.isEmpty())
        return refuse(p, Say::tr("usage: lumtrex-cli info [--verify] FILE..."));
    const bool verify = p.flag(QStringLiteral("--verify"));
    Report report(p, p.files.size());
    for (const QString& file : p.files) {
        if (report.refused_unreadable(file))
            continue;
        // The header tells size and depth where the format allows; every other
        // picture, and one whose header the decoder would not accept, is decoded.
        std::optional<PictureHeader> h = read_picture_header(file);
        QString why;
        if (!h) {
            const ImageResult r = load_any(file);
            if (r.ok())
                h = PictureHeader{r.bitmap.width(), r.bitmap.height(), r.depth};
            else
                why = describe_load_error(r);
        } else if (verify) {
            why = verify_pixels(file);
        }
        if (!why.isEmpty()) {
            err_line(file + QStringLiteral(": ") + why);
            report.failed(file, why);
            continue;
        }
        const QString time = read_photo_time(file);
        const QString depth = core_text(depth_text(h->depth).trimmed());
        const int bits = pic_bits_for(h->depth);
        if (!report.json())
            out_line(QStringList{file, QString::number(h->width), QString::number(h->height), QString::number(bits),
                                 depth, time}
                         .join(QLatin1Char('\t')));
        report.ok(file, {},
                  {{"width", qint64(h->width)}, {"height", qint64(h->height)}, {"bits", qint64(bits)},
                   {"depth", depth}, {"photo_time", time}});
    }
    return report.exit_code();
}

}  // namespace lumtrex::cli
