#include "imaging/codecs/picture_header.h"

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/pixels/exts.h"
#include "imaging/files/native_path.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace lumtrex {
namespace {

// The start of the file. Headers lie near it; one that reaches past this
// prefix looks cut short to the libraries, and the file is decoded as before.
constexpr qint64 kHeadBytes = 256 * 1024;

struct FileHead {
    QByteArray bytes;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    QByteArray tail;  // the last bytes of the file
    std::size_t file_size = 0;

    explicit FileHead(const QString& path)
    {
        // Only regular files: opening a FIFO would wait for a writer.
        if (!is_file(path))
            return;
        QFile file;
        if (!open_for_reading(file, path) || file.size() > kMaxFileBytes)
            return;
        bytes = file.read(kHeadBytes);
        if (bytes.isEmpty())
            return;
        data = reinterpret_cast<const unsigned char*>(bytes.constData());
        size = std::size_t(bytes.size());
        file_size = std::size_t(std::max<qint64>(file.size(), bytes.size()));
        if (file.size() > 16 && file.seek(file.size() - 16))
            tail = file.read(16);
    }

    // Reads the whole file, for formats whose damage shows only in a walk
    // through all of their data. One read into a buffer of the file's size (a
    // mapping would fault if the file shrank meanwhile).
    bool read_whole(const QString& path)
    {
        if (bytes.size() == qsizetype(file_size))
            return true;
        QFile file;
        if (!open_for_reading(file, path) || file.size() != qint64(file_size))
            return false;
        QByteArray all(qsizetype(file_size), Qt::Uninitialized);
        if (file.read(all.data(), all.size()) != all.size())
            return false;
        bytes = std::move(all);
        data = reinterpret_cast<const unsigned char*>(bytes.constData());
        size = file_size;
        return true;
    }

    // A file cut short loses its end marker; only a file that ends as the format
    // ends is taken from its header, so a cut-off file is still decoded and
    // reported as damaged.
    bool ends_with(const char* end, int n) const { return tail.endsWith(QByteArray::fromRawData(end, n)); }
};

// What Bitmap::reset accepts, so that a picture the decoder would refuse as too
// large is decoded (and refused) as before.
bool storable(std::uint64_t w, std::uint64_t h, PixelFormat f)
{
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff)
        return false;
    const std::size_t stride = row_stride(int(w), f);
    return stride != 0 && h <= Bitmap::kMaxBytes / stride;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

struct JpegProbe {
    jpeg_decompress_struct cinfo;
    JpegError err;
    bool created = false;
    ~JpegProbe()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// jpeg_read_header is run in a function of its own so that nothing with a
// destructor lives across the setjmp.
bool jpeg_header(JpegProbe& p, const FileHead& f, PictureHeader& out)
{
    if (setjmp(p.err.jump))
        return false;
    jpeg_create_decompress(&p.cinfo);
    p.created = true;
    jpeg_mem_src(&p.cinfo, f.data, static_cast<unsigned long>(f.size));
    if (jpeg_read_header(&p.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // The colour conversions the decoder asks for (BGR, or CMYK for CMYK and YCCK).
    const J_COLOR_SPACE cs = p.cinfo.jpeg_color_space;
    if (cs != JCS_GRAYSCALE && cs != JCS_YCbCr && cs != JCS_RGB && cs != JCS_CMYK && cs != JCS_YCCK)
        return false;
    p.cinfo.out_color_space = cs == JCS_CMYK || cs == JCS_YCCK ? JCS_CMYK : JCS_EXT_BGR;
    p.cinfo.dct_method = JDCT_ISLOW;
    // A header claiming more than the file can hold is refused by the decoder.
    if (!jpeg_size_plausible(p.cinfo.image_width, p.cinfo.image_height,
                             !p.cinfo.progressive_mode && !p.cinfo.arith_code, f.file_size))
        return false;
    jpeg_calc_output_dimensions(&p.cinfo);
    out.width = int(p.cinfo.output_width);
    out.height = int(p.cinfo.output_height);
    out.depth = PixelFormat::Bit24;
    return storable(p.cinfo.output_width, p.cinfo.output_height, PixelFormat::Bit24);
}

std::optional<PictureHeader> jpeg_picture(const FileHead& f)
{
    if (!f.ends_with("\xff\xd9", 2))
        return std::nullopt;
    JpegProbe p;
    p.cinfo.err = jpeg_std_error(&p.err.pub);
    p.err.pub.error_exit = jpeg_fail;
    p.err.pub.emit_message = jpeg_quiet;
    PictureHeader h;
    if (!jpeg_header(p, f, h))
        return std::nullopt;
    return h;
}

// ---------------------------------------------------------------- PNG

struct PngSource {
    const FileHead* file;
    std::size_t pos;
};

void png_read(png_structp png, png_bytep out, png_size_t n)
{
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > s->file->size - s->pos)
        png_error(png, "truncated");
    std::memcpy(out, s->file->data + s->pos, n);
    s->pos += n;
}

void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

bool png_header(png_structp png, png_infop info, PngSource* src, PictureHeader& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, src, png_read);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // The formats the decoder gives, with the same transforms, so that the row
    // size it checks comes out as it will there.
    PixelFormat format = PixelFormat::Bit24;
    bool unpack_2bit = false;
    png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE && !trns) {
        if (bit_depth == 1) {
            format = PixelFormat::Bit1;
        } else if (bit_depth == 2) {
            format = PixelFormat::Bit4;
            unpack_2bit = true;
            png_set_packing(png);
        } else if (bit_depth == 4) {
            format = PixelFormat::Bit4;
        } else {
            format = PixelFormat::Bit8;
        }
    } else if (color_type == PNG_COLOR_TYPE_GRAY && !trns) {
        if (bit_depth == 1) {
            format = PixelFormat::Bit1;
        } else {
            format = PixelFormat::Bit8;
            png_set_expand_gray_1_2_4_to_8(png);
        }
    } else {
        const bool alpha = trns || (color_type & PNG_COLOR_MASK_ALPHA);
        format = alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
        png_set_expand(png);
        if (!(color_type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const PixelFormat read_format = unpack_2bit ? PixelFormat::Bit8 : format;
    if (!storable(w, h, read_format) || png_get_rowbytes(png, info) > row_stride(int(w), read_format))
        return false;
    out.width = int(w);
    out.height = int(h);
    out.depth = format;
    return true;
}

std::optional<PictureHeader> png_picture(const FileHead& f)
{
    if (f.size < 8 || png_sig_cmp(f.data, 0, 8) != 0 || !f.ends_with("\0\0\0\0IEND\xae\x42\x60\x82", 12))
        return std::nullopt;
    if (!png_chunk_problem(f.data, f.size, f.file_size).isEmpty())
        return std::nullopt;  // the decoder refuses it before libpng sees it
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngSource src{&f, 0};
    PictureHeader h;
    const bool ok = png && info && png_header(png, info, &src, h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return std::nullopt;
    return h;
}

// ---------------------------------------------------------------- GIF

struct GifSource {
    const FileHead* file;
    std::size_t pos;
};

int gif_read(GifFileType* gif, GifByteType* buf, int len)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    const std::size_t left = s->file->size - s->pos;
    const int n = int(std::min<std::size_t>(left, std::size_t(len)));
    if (n > 0) {
        std::memcpy(buf, s->file->data + s->pos, std::size_t(n));
        s->pos += std::size_t(n);
    }
    return n;
}

// The first frame's place decides the size, as in the decoder: the logical
// screen, enlarged by a frame reaching past it; always 8 bits.
std::optional<PictureHeader> gif_picture(const FileHead& f)
{
    if (!f.ends_with("\x3b", 1))
        return std::nullopt;
    GifSource src{&f, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, gif_read, &err);
    if (!gif)
        return std::nullopt;
    std::optional<PictureHeader> out;
    for (bool walking = true; walking;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                break;
            bool whole = true;
            while (whole && block)
                whole = DGifGetExtensionNext(gif, &block) != GIF_ERROR;
            if (!whole)
                break;  // an extension cut short
            continue;
        }
        walking = false;
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            break;
        const GifImageDesc& im = gif->Image;
        if (im.Width <= 0 || im.Height <= 0 || im.Left < 0 || im.Top < 0)
            break;
        const int w = std::max(gif->SWidth, im.Left + im.Width);
        const int h = std::max(gif->SHeight, im.Top + im.Height);
        // A screen or frame larger than the data can fill is refused by the decoder.
        if (!gif_size_plausible(double(im.Width) * im.Height, qsizetype(f.file_size - src.pos)) ||
            !gif_screen_plausible(w, h, qsizetype(f.file_size)))
            break;
        if (storable(std::uint64_t(w), std::uint64_t(h), PixelFormat::Bit8))
            out = PictureHeader{w, h, PixelFormat::Bit8};
    }
    DGifCloseFile(gif, &err);
    return out;
}

// ---------------------------------------------------------------- BMP, Targa

// Our own decoders make their checks on the header and, for run-length files,
// on a walk through the stream that stores no pixels.
std::optional<PictureHeader> own_picture(FileHead& f, const QString& path,
                                         bool (*probe)(const QByteArray&, std::size_t, DecodedHeader&))
{
    DecodedHeader h;
    bool ok = probe(f.bytes, f.file_size, h);
    if (!ok && h.needs_whole_file && f.read_whole(path))
        ok = probe(f.bytes, f.file_size, h);
    if (!ok || !storable(std::uint64_t(h.width), std::uint64_t(h.height), h.format))
        return std::nullopt;
    return PictureHeader{h.width, h.height, h.depth};
}

// ---------------------------------------------------------------- TIFF

// libtiff reads the first directory where the file says it is (often at the
// end), straight from the file.
std::optional<PictureHeader> tiff_picture(const QString& path)
{
    if (!is_file(path))
        return std::nullopt;
    QFile file;
    if (!open_for_reading(file, path) || file.size() <= 0 || file.size() > kMaxFileBytes)
        return std::nullopt;
    DecodedHeader h;
    if (!tiff_header(file.handle(), std::uint64_t(file.size()), h) ||
        !storable(std::uint64_t(h.width), std::uint64_t(h.height), h.format))
        return std::nullopt;
    return PictureHeader{h.width, h.height, h.depth};
}

// ---------------------------------------------------------------- HEIF, AVIF, WebP, JPEG XL

std::uint64_t be(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// An ISO media file (HEIF, AVIF, the JPEG XL container) is a row of boxes; a
// file cut short ends inside its last box.
bool boxes_whole(const FileHead& f)
{
    std::uint64_t at = 0;
    while (at < f.size) {
        if (f.size - at < 8)
            return false;
        std::uint64_t size = be(f.data + at, 4);
        if (size == 1) {
            if (f.size - at < 16)
                return false;
            size = be(f.data + at + 8, 8);
        } else if (size == 0) {
            size = f.size - at;  // the last box runs to the end of the file
        }
        if (size < 8 || size > f.size - at)
            return false;
        at += size;
    }
    return true;
}

std::optional<PictureHeader> modern_picture(FileHead& f, const QString& path, ModernFormat format)
{
    if (!f.read_whole(path))
        return std::nullopt;
    // A bare JPEG XL codestream tells no length of its own: decoding tells.
    const bool boxed = format != ModernFormat::Webp && !(format == ModernFormat::Jxl && f.size >= 2 && f.data[0] == 0xff);
    if (boxed && !boxes_whole(f))
        return std::nullopt;
    if (format == ModernFormat::Jxl && !boxed)
        return std::nullopt;
    DecodedHeader h;
    if (!modern_header(format, f.bytes, h) || !storable(std::uint64_t(h.width), std::uint64_t(h.height), h.format))
        return std::nullopt;
    return PictureHeader{h.width, h.height, h.depth};
}

bool in(const QString& ext, std::initializer_list<const char*> list)
{
    for (const char* e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

}  // namespace

std::optional<PictureHeader> read_picture_header(const QString& path)
{
    // The extensions load_any hands to these decoders with the depth unchanged.
    const QString ext = file_ext(path).mid(1);
    enum class Kind { Jpeg, Png, Gif, Bmp, Tga } kind;
    if (in(ext, {"jpg", "jpeg"}))
        kind = Kind::Jpeg;
    else if (ext == QLatin1String("png"))
        kind = Kind::Png;
    else if (ext == QLatin1String("gif"))
        kind = Kind::Gif;
    else if (in(ext, {"bmp", "dib", "rle"}))
        kind = Kind::Bmp;
    else if (in(ext, {"tga", "vda", "icb", "vst", "win", "zeb"}))
        kind = Kind::Tga;
    else if (in(ext, {"tif", "tiff"}))
        return tiff_picture(path);
    else if (const auto modern = modern_format_of_ext(ext)) {
        if (!modern_format_built(*modern))
            return std::nullopt;
        FileHead f(path);
        return f.data ? modern_picture(f, path, *modern) : std::nullopt;
    } else
        return std::nullopt;
    FileHead f(path);
    if (!f.data)
        return std::nullopt;
    switch (kind) {
    case Kind::Jpeg: return jpeg_picture(f);
    case Kind::Png: return png_picture(f);
    case Kind::Gif: return gif_picture(f);
    case Kind::Bmp: return own_picture(f, path, bmp_header);
    case Kind::Tga: return own_picture(f, path, tga_header);
    }
    return std::nullopt;
}

}  // namespace lumtrex
