#include "imaging/codecs/savepic.h"

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/magick_codec.h"
#include "imaging/codecs/metadata_module.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"
#include "imaging/files/native_path.h"
#include "imaging/files/write_all.h"
#include "imaging/prompt.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex {

const char* const kSaveFailedText = "保存失败！文件属性可能为只读或磁盘空间不足。请检查！";
const char* const kTargaDepthQuestion = "Targa image: 1 or 4 bit color depth not allowed. Convert to 256 colors?";
const char* const kOriginalNotKeptText = "原文件无法放入回收站，未被覆盖：";

namespace {

// The writer groups in the order they are tested; an extension belongs to the
// first group whose text contains it.
struct GroupText {
    SaveGroup group;
    const char* text;
};
const GroupText kGroups[] = {
    {SaveGroup::Targa, "*.tga; *.vst; *.icb; *.vda; *.win"},
    {SaveGroup::Pcx, "*.pcx; *.pcc; *.scr"},
    {SaveGroup::Tiff, "*.tif, *.tiff"},
    {SaveGroup::Psd, "*.psd"},
    {SaveGroup::Gif, "*.gif"},
    {SaveGroup::Sgi, "*.bw, *.rgb, *.rgba, *.sgi"},
    {SaveGroup::Autodesk, "*.cel, *.pic"},
    {SaveGroup::PhotoCd, "*.pcd"},
    {SaveGroup::Pnm, "*.ppm, *.pgm, *.pbm"},
    {SaveGroup::DrHalo, "*.cut,*.pal"},
    {SaveGroup::Rla, "*.rla"},
    {SaveGroup::Jpeg, "*.jpg,*.jpeg"},
    {SaveGroup::Png, "*.png"},
    {SaveGroup::Bmp, "*.bmp"},
};

}  // namespace

SaveGroup save_group(const QString& source_name)
{
    const QString ext = file_ext(source_name);
    // A name without extension matches no group (an empty text is not searched for).
    if (ext.isEmpty())
        return SaveGroup::General;
    for (const GroupText& g : kGroups)
        if (QLatin1String(g.text).contains(ext))
            return g.group;
    if (const auto modern = modern_format_of_ext(ext.mid(1)); modern && modern_format_built(*modern)) {
        switch (*modern) {
        case ModernFormat::Webp: return SaveGroup::Webp;
        case ModernFormat::Avif: return SaveGroup::Avif;
        case ModernFormat::Heif: return SaveGroup::Heif;
        case ModernFormat::Jxl: return SaveGroup::Jxl;
        }
    }
    return SaveGroup::General;
}

namespace {

QString errno_text() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Fills an open temporary file: the bytes, the permissions, flushed to disk.
bool fill(int fd, const QByteArray& bytes, mode_t mode, QString& why)
{
    if (!write_all(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        why = errno_text();
        return false;
    }
    return true;
}

// A short hidden name in `dir` for a temporary file: never longer than any
// name the folder can hold, however long the target's name is.
QByteArray temporary_name(const QByteArray& dir)
{
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = dir + "/.lumtrex-";
    for (int i = 0; i < 8; ++i)
        name += kDigits[QRandomGenerator::global()->bounded(36)];
    return name;
}

enum class Written { Done, Failed, Unsupported };

// How the complete new file takes the target's name.
struct Replacing {
    const KeepOriginal& keep;
    QString why;
    bool not_kept = false;  // `keep` refused: `why` is its reason
};

// Renames the complete file `temp` over `target`. A file at the target is first
// handed to the keep step; when the rename then fails, the keeping is undone.
// The caller removes `temp` on failure.
bool take_name(const QByteArray& temp, const QByteArray& target, Replacing& r)
{
    KeptOriginal kept;
    struct stat st {};
    if (r.keep && ::lstat(target.constData(), &st) == 0) {
        kept = r.keep(target);
        if (!kept.ok) {
            r.why = kept.why;
            r.not_kept = true;
            return false;
        }
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        r.why = errno_text();
        if (kept.undo)
            kept.undo();
        return false;
    }
    return true;
}

// The file is written unnamed (O_TMPFILE), so a process killed while writing
// leaves nothing behind, and gets its name only when complete: the target's
// own name when there was no file, else a short temporary name renamed over it.
Written write_unnamed(const QByteArray& dir, const QByteArray& target, bool exists, const QByteArray& bytes,
                      mode_t mode, Replacing& r)
{
    QString& why = r.why;
    const int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Written::Unsupported;
        why = errno_text();
        return Written::Failed;
    }
    Written result = Written::Failed;
    if (fill(fd, bytes, mode, why)) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        auto link_as = [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        };
        if (!exists && link_as(target)) {
            result = Written::Done;
        } else if (!exists && errno != EEXIST) {
            // No /proc to name the file by: write it again under a temporary name.
            why = errno_text();
            const bool no_proc = errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0;
            result = no_proc ? Written::Unsupported : Written::Failed;
        } else {
            for (int attempt = 0; attempt < 100 && result != Written::Done; ++attempt) {
                const QByteArray temp = temporary_name(dir);
                if (link_as(temp)) {
                    if (take_name(temp, target, r)) {
                        result = Written::Done;
                    } else {
                        ::unlink(temp.constData());
                        break;
                    }
                } else if (errno != EEXIST) {
                    why = errno_text();
                    break;
                }
            }
        }
    }
    ::close(fd);
    return result;
}

// Where O_TMPFILE is not to be had: a named temporary file with a short name.
bool write_named(const QByteArray& dir, const QByteArray& target, const QByteArray& bytes, mode_t mode,
                 Replacing& r)
{
    QString& why = r.why;
    QByteArray tmpl = dir + "/.lumtrex-XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        why = errno_text();
        return false;
    }
    bool ok = fill(fd, bytes, mode, why);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno_text();
    }
    if (ok)
        ok = take_name(tmpl, target, r);
    if (!ok)
        ::unlink(tmpl.constData());
    return ok;
}

// mode < 0: an existing target keeps its permissions, a new one gets the usual ones.
WriteOutcome write_atomically(const QString& path, const QByteArray& bytes, int mode_wanted,
                              const KeepOriginal& keep, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return WriteOutcome::Failed;
    };
    QByteArray target = path_to_native(absolute_path(path));
    // A symbolic link is written through: the file it leads to is replaced and
    // the link stays a link.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.constData(), nullptr);
        if (!real)
            return fail(QStringLiteral("the link leads to no file"));
        target = real;
        std::free(real);
    }
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("not a regular file"));
        // A read-only file is not replaced, even where the folder would allow it
        // (and even for root, who may write anything: no write bit means read-only).
        if (::access(target.constData(), W_OK) != 0 || (st.st_mode & 0222) == 0)
            return fail(QStringLiteral("target is read-only"));
    }
    // Keep an existing file's permissions; a new file gets the usual ones.
    mode_t mode = 0666;
    if (mode_wanted >= 0) {
        mode = mode_t(mode_wanted) & 07777;
    } else if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    const int slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : QByteArray("/");
    Replacing r{keep, {}, false};
    Written w = write_unnamed(dir, target, exists, bytes, mode, r);
    if (w == Written::Unsupported && !r.not_kept)
        w = write_named(dir, target, bytes, mode, r) ? Written::Done : Written::Failed;
    if (w == Written::Done)
        return WriteOutcome::Written;
    if (r.not_kept) {
        if (error)
            *error = original_not_kept_text(path, r.why);
        return WriteOutcome::NotKept;
    }
    return fail(r.why);
}

}  // namespace

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return write_atomically(path, bytes, -1, {}, error) == WriteOutcome::Written;
}

bool write_file_atomically_as(const QString& path, const QByteArray& bytes, unsigned mode, QString* error)
{
    return write_atomically(path, bytes, int(mode & 07777), {}, error) == WriteOutcome::Written;
}

WriteOutcome write_file_keeping(const QString& path, const QByteArray& bytes, const KeepOriginal& keep,
                                QString* error)
{
    return write_atomically(path, bytes, -1, keep, error);
}

QString original_not_kept_text(const QString& path, const QString& why)
{
    QString text = QString::fromUtf8(kOriginalNotKeptText) + path_for_display(absolute_path(path));
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return text;
}

namespace {

bool set_modified_time(const QString& path, const QDateTime& when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    return ::utimensat(AT_FDCWD, path_to_native(path).constData(), times, 0) == 0;
}

// The PNM coder for the extension that matched the portable-bitmap group.
const char* pnm_coder(const QString& ext)
{
    if (ext == QLatin1String(".ppm"))
        return "PPM";
    if (ext == QLatin1String(".pgm"))
        return "PGM";
    if (ext == QLatin1String(".pbm"))
        return "PBM";
    return "PNM";
}

// ImageMagick's coder for a target extension, used by the general writer. Only
// plain names are passed on.
QByteArray coder_for_target(const QString& target)
{
    const QString ext = file_ext(target).mid(1);
    if (ext.isEmpty() || ext.size() > 8)
        return {};
    for (QChar c : ext)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return {};
    return ext.toUpper().toLatin1();
}

enum class Outcome { Written, Failed, Cancelled };

// Whether a writer keeps alpha: only 32-bit output of a format that stores it.
bool keeps_alpha(SaveGroup group, PixelFormat depth)
{
    return depth == PixelFormat::Bit32 && group != SaveGroup::Jpeg && group != SaveGroup::Gif;
}

// The profile handed to a writer of colour pixels: an RGB profile only (a
// grey or CMYK profile would misdescribe the RGB pixels written).
QByteArray rgb_profile(const QByteArray& icc)
{
    return icc_colour_space(icc) == "RGB " ? icc : QByteArray();
}

ModernFormat modern_of(SaveGroup g)
{
    switch (g) {
    case SaveGroup::Avif: return ModernFormat::Avif;
    case SaveGroup::Heif: return ModernFormat::Heif;
    case SaveGroup::Jxl: return ModernFormat::Jxl;
    default: return ModernFormat::Webp;
    }
}

// The EXIF and XMP a new picture of `w` x `h` carries from `source`: from the
// container of one of today's formats, else through exiv2.
PictureMetadata carried_metadata(const QString& source, int w, int h)
{
    PictureMetadata m;
    if (source.isEmpty() || !is_file(source))
        return m;
    PictureMetadata found;
    if (const auto format = modern_format_of_ext(file_ext(source).mid(1))) {
        QByteArray bytes;
        if (!read_file_bytes(source, bytes) || !modern_metadata(*format, bytes, found) ||
            (found.exif.isEmpty() && found.xmp.isEmpty()))
            return m;
    } else if (!may_hold_exif(source)) {
        return m;  // a BMP, GIF or PNG without EXIF: exiv2 need not be loaded
    }
    metadata_blocks_for(source, found.exif, found.xmp, w, h, m.exif, m.xmp);
    return m;
}

// A PNG or TIFF made from a picture in one of today's formats takes its EXIF
// and XMP along (the format's container held them where exiv2 cannot look).
void embed_modern_metadata(const QString& source, const Bitmap& img, QByteArray& out)
{
    if (!modern_format_of_ext(file_ext(source).mid(1)))
        return;
    const PictureMetadata m = carried_metadata(source, img.width(), img.height());
    if (!m.exif.isEmpty() || !m.xmp.isEmpty())
        embed_metadata_blocks(out, m.exif, m.xmp);
}

Outcome encode(SaveGroup group, const QString& source_name, const QString& target_name, Bitmap& bmp,
               const SaveOptions& opt, Prompt& prompt, QByteArray& out)
{
    PixelFormat depth = output_format(opt.pic_bits);
    // A format without alpha would show the colour hidden under transparent
    // pixels; they are laid over white instead, as the program shows them.
    Bitmap flat;
    if (!keeps_alpha(group, depth) && has_transparency(bmp)) {
        flat = flatten_over_white(bmp);
        if (flat.empty())
            return Outcome::Failed;
    }
    const Bitmap& pic = flat.empty() ? bmp : flat;
    const QByteArray icc = rgb_profile(opt.icc_profile);
    const QString& meta_source = opt.metadata_source.isEmpty() ? source_name : opt.metadata_source;
    auto at = [&](PixelFormat f) { return to_output_format(pic, f); };
    auto magick_at = [&](const char* coder) {
        if (!magick_can_write(coder))
            return Outcome::Failed;
        const Bitmap img = at(depth);
        return !img.empty() && encode_magick(img, coder, storage_bits(depth), out) ? Outcome::Written
                                                                                    : Outcome::Failed;
    };
    switch (group) {
    case SaveGroup::Targa: {
        if (depth == PixelFormat::Bit1 || depth == PixelFormat::Bit4) {
            if (!prompt.ask_ok_cancel(QString::fromUtf8(kTargaDepthQuestion)))
                return Outcome::Cancelled;
            depth = PixelFormat::Bit8;
        }
        const Bitmap img = at(depth);
        return !img.empty() && encode_tga_rle(img, out) ? Outcome::Written : Outcome::Failed;
    }
    case SaveGroup::Gif:
        return encode_gif_still(pic, opt.gif_palette, out) ? Outcome::Written : Outcome::Failed;
    case SaveGroup::Jpeg:
        if (!opt.jpeg_data.isEmpty())
            out = opt.jpeg_data;
        else if (!encode_jpeg(pic, opt.jpeg_quality, out, icc))
            return Outcome::Failed;
        if (modern_format_of_ext(file_ext(meta_source).mid(1))) {
            const PictureMetadata m = carried_metadata(meta_source, bmp.width(), bmp.height());
            embed_metadata_blocks(out, m.exif, m.xmp);
        } else if (is_file(meta_source)) {
            copy_metadata_into_jpeg(meta_source, out, bmp.width(), bmp.height());
        }
        return Outcome::Written;
    case SaveGroup::Png: {
        const Bitmap img = at(depth);
        if (img.empty() || !encode_png_with_profile(img, out, icc))
            return Outcome::Failed;
        embed_modern_metadata(meta_source, img, out);
        return Outcome::Written;
    }
    case SaveGroup::Bmp: {
        // Below 24 bits the picture is reduced (black and white for 1 bit, an adaptive
        // palette otherwise, no dithering) and the caller's bitmap becomes the
        // reduced picture.
        Bitmap img = at(depth);
        if (img.empty() || !encode_bmp(img, out))
            return Outcome::Failed;
        if (depth != PixelFormat::Bit24)
            bmp = std::move(img);
        return Outcome::Written;
    }
    case SaveGroup::Tiff: {
        const Bitmap img = at(depth);
        if (img.empty() || !encode_tiff_with_profile(img, out, icc))
            return Outcome::Failed;
        embed_modern_metadata(meta_source, img, out);
        return Outcome::Written;
    }
    case SaveGroup::Webp:
    case SaveGroup::Avif:
    case SaveGroup::Heif:
    case SaveGroup::Jxl: {
        // 24 bits, or 32 with alpha where the picture was loaded with it; a
        // picture already so is encoded as it is (a 12 MP copy is 36 MB).
        const PixelFormat f = depth == PixelFormat::Bit32 ? PixelFormat::Bit32 : PixelFormat::Bit24;
        Bitmap converted;
        if (pic.format() != f) {
            converted = at(f);
            if (converted.empty())
                return Outcome::Failed;
        }
        const Bitmap& img = converted.empty() ? pic : converted;
        PictureMetadata meta = carried_metadata(meta_source, img.width(), img.height());
        meta.icc = icc;
        return encode_modern(modern_of(group), img, opt.encode, meta, out) ? Outcome::Written : Outcome::Failed;
    }
    case SaveGroup::Pcx: return magick_at("PCX");
    case SaveGroup::Psd: return magick_at("PSD");
    case SaveGroup::Sgi: return magick_at("SGI");
    case SaveGroup::Pnm: return magick_at(pnm_coder(file_ext(source_name)));
    case SaveGroup::PhotoCd:
    case SaveGroup::Autodesk:
    case SaveGroup::DrHalo:
    case SaveGroup::Rla:
        // No library here writes these formats; writing another format under their
        // name would leave a file of the wrong kind, so the save is refused.
        return Outcome::Failed;
    case SaveGroup::General: {
        const QByteArray coder = coder_for_target(target_name);
        if (coder.isEmpty())
            return Outcome::Failed;
        return magick_at(coder.constData());
    }
    }
    return Outcome::Failed;
}

}  // namespace

bool name_too_long(const QString& path)
{
    const QByteArray native = path_to_native(path);
    return native.size() - (native.lastIndexOf('/') + 1) > kMaxNameBytes;
}

QString name_too_long_text(const QString& path)
{
    return QStringLiteral("新文件名太长（超过%1字节），不能保存：").arg(kMaxNameBytes) + path;
}

bool savepic(const QString& source_name, const QString& target_name, Bitmap& bmp, const SaveOptions& opt,
             Prompt& prompt)
{
    if (name_too_long(target_name)) {
        prompt.tell(name_too_long_text(target_name));
        return false;
    }
    const SaveGroup group = save_group(source_name);
    // The photo time is taken before anything is written: when the target is the
    // source itself, writing would replace the file whose time we want.
    QDateTime photo_time;
    if (group == SaveGroup::Jpeg) {
        photo_time = parse_photo_time(read_photo_time(source_name));
        if (!photo_time.isValid()) {
            const PathStat src = path_stat(source_name);
            if (src.exists)
                photo_time = src.modified;
        }
    }
    QByteArray bytes;
    Outcome outcome = Outcome::Failed;
    if (!bmp.empty()) {
        try {
            outcome = encode(group, source_name, target_name, bmp, opt, prompt, bytes);
        } catch (...) {
            outcome = Outcome::Failed;
        }
    }
    if (outcome == Outcome::Cancelled)
        return false;
    if (outcome != Outcome::Written || bytes.isEmpty()) {
        prompt.tell(QString::fromUtf8(kSaveFailedText));
        return false;
    }
    QString why;
    const WriteOutcome written = write_file_keeping(target_name, bytes, opt.keep_original, &why);
    if (written != WriteOutcome::Written) {
        prompt.tell(written == WriteOutcome::NotKept ? why : QString::fromUtf8(kSaveFailedText));
        return false;
    }
    // A file whose date cannot be set keeps the time it was written.
    if (photo_time.isValid())
        set_modified_time(target_name, photo_time);
    return true;
}

}  // namespace lumtrex
