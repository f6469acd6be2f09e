#include "cli/cli_common.h"
#include "cli/commands.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/pixels/depth.h"

namespace lumtrex::cli {

// One tab-separated line per picture: path, width, height, colour depth in bits,
// depth text, photo time. Unreadable files are reported on stderr.
int cmd_info(const QStringList& args)
{
    const ParsedArgs p = parse_args(args, {}, {});
    if (!p.error.isEmpty() || p.files.isEmpty())
        return refuse(p, QStringLiteral("usage: lumtrex-cli info FILE..."));
    int failed = 0;
    for (const QString& file : p.files) {
        // The header tells size and depth where the format allows; every other
        // picture, and one whose header the decoder would not accept, is decoded.
        std::optional<PictureHeader> h = read_picture_header(file);
        if (!h) {
            const ImageResult r = load_any(file);
            if (!r.ok()) {
                err_line(file + QStringLiteral(": ") + describe_load_error(r));
                ++failed;
                continue;
            }
            h = PictureHeader{r.bitmap.width(), r.bitmap.height(), r.depth};
        }
        out_line(QStringList{file, QString::number(h->width), QString::number(h->height),
                             QString::number(pic_bits_for(h->depth)), depth_text(h->depth).trimmed(),
                             read_photo_time(file)}
                     .join(QLatin1Char('\t')));
    }
    return failed ? 1 : 0;
}

}  // namespace lumtrex::cli
