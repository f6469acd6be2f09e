#include "tools/convert/size_run.h"

#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "tools/convert/format_run.h"
#include "tools/convert/naming.h"

#include <QDir>
#include <QFileInfo>

namespace lumtrex {

const char* const kZeroSizeText = "宽或高不能为零!";

bool size_run_accepts(const QString& file)
{
    static const QStringList exts = {QStringLiteral(".gif"), QStringLiteral(".tga"), QStringLiteral(".bmp"),
                                     QStringLiteral(".jpg"), QStringLiteral(".jpeg")};
    return exts.contains(file_ext(file));
}

SizeResult resize_file(const QString& path, const SizeOptions& opt, const QString& stamp, Prompt& prompt,
                       QString* written)
{
    if (file_ext(path) == QLatin1String(".gif")) {
        QByteArray bytes;
        if (read_file_bytes(path, bytes) && gif_frame_count(bytes) > 1)
            return SizeResult::AnimatedGif;
    }
    ImageResult loaded = load_tool_picture(path);
    if (!loaded.ok()) {
        prompt.warn(QString::fromUtf8(kFileOpenFailedText));
        return SizeResult::LoadFailed;
    }
    const int pic_bits = pic_bits_for(loaded.depth);
    Bitmap& holder = loaded.bitmap;
    if (pic_bits < 24)
        holder = to_24(holder);
    const FitSize size = fit_size(holder.width(), holder.height(), opt.width, opt.height, opt.fit);
    Bitmap work = resample(holder, size.width, size.height, opt.filter);
    if (work.empty())
        return SizeResult::ResampleFailed;

    SaveOptions save;
    save.pic_bits = pic_bits;
    save.jpeg_quality = opt.jpeg_quality;
    save.gif_palette = opt.gif_palette;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString out_path = info.dir().filePath(opt.overwrite ? name : new_file_name(name, stamp));
    if (!savepic(path, out_path, work, save, prompt))
        return SizeResult::SaveFailed;
    if (written)
        *written = out_path;
    return SizeResult::Written;
}

}  // namespace lumtrex
