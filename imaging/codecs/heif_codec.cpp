// HEIC/HEIF through libheif (HEVC decoded by libde265, encoded by x265): the
// primary picture with its rotation and mirroring applied, its EXIF, XMP and
// colour profile. The one exported function makes this the HEIF module.
#include "imaging/codecs/modern_codecs.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace lumtrex {
namespace {

// heif_init runs once per process, however many callers or threads reach it.
void init_heif()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// Frees the image, then the handle, then the context on every path out; ctx is allocated when the
// object is built and may be null.
struct Ctx {
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    ~Ctx()
    {
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(ctx);
    }
};

// Reads the container and takes the primary picture's handle; the size is
// checked before anything is decoded.
bool open(Ctx& c, const QByteArray& file)
{
    init_heif();
    // Data shorter than 12 bytes is refused before libheif sees it.
    if (!c.ctx || file.size() < 12)
        return false;
    heif_context_set_maximum_image_size_limit(c.ctx, 65535);
    // Reading without a copy means libheif works on file's own buffer, so `file` must outlive the
    // Ctx.
    if (heif_context_read_from_memory_without_copy(c.ctx, file.constData(), std::size_t(file.size()), nullptr).code !=
        heif_error_Ok)
        return false;
    if (heif_context_get_primary_image_handle(c.ctx, &c.handle).code != heif_error_Ok || !c.handle)
        return false;
    const int w = heif_image_handle_get_width(c.handle), h = heif_image_handle_get_height(c.handle);
    // The handle's size is checked against the file size through modern_size_allowed before any
    // pixel is decoded.
    return w > 0 && h > 0 && modern_size_allowed(std::uint64_t(w), std::uint64_t(h), std::uint64_t(file.size()));
}

bool heif_header(const QByteArray& file, DecodedHeader& out)
{
    Ctx c;
    if (!open(c, file))
        return false;
    out.width = heif_image_handle_get_width(c.handle);
    out.height = heif_image_handle_get_height(c.handle);
    // Format and depth are both 32 bits when the picture has alpha, else both 24.
    out.format = out.depth = heif_image_handle_has_alpha_channel(c.handle) ? PixelFormat::Bit32 : PixelFormat::Bit24;
    return true;
}

ImageResult heif_decode(const QByteArray& file)
{
    Ctx c;
    if (!open(c, file))
        return ImageResult::fail(QStringLiteral("HEIF: not a HEIF file, damaged or too large"));
    const bool alpha = heif_image_handle_has_alpha_channel(c.handle) != 0;
    std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)> opt(heif_decoding_options_alloc(),
                                                                                  heif_decoding_options_free);
    if (!opt)
        return ImageResult::fail(QStringLiteral("out of memory"));
    // Pictures with more than 8 bits per sample are delivered at 8, which the bit-range check
    // below depends on.
    opt->convert_hdr_to_8bit = 1;
    const heif_error e = heif_decode_image(c.handle, &c.image, heif_colorspace_RGB,
                                           alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                           opt.get());
    if (e.code != heif_error_Ok || !c.image)
        return ImageResult::fail(QStringLiteral("HEIF: %1").arg(QString::fromUtf8(e.message)));
    int stride = 0;
    // One interleaved plane, `stride` bytes per row, holding R,G,B or R,G,B,A per pixel.
    const uint8_t* plane = heif_image_get_plane_readonly(c.image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(c.image, heif_channel_interleaved);
    const int h = heif_image_get_height(c.image, heif_channel_interleaved);
    if (!plane || w <= 0 || h <= 0 || heif_image_get_bits_per_pixel_range(c.image, heif_channel_interleaved) != 8)
        return ImageResult::fail(QStringLiteral("HEIF: no picture decoded"));
    Bitmap out = Bitmap::make_for_overwrite(w, h, alpha ? PixelFormat::Bit32 : PixelFormat::Bit24);
    if (out.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    const int n = alpha ? 4 : 3;
    // The bitmap keeps B,G,R(,A), so the first and third bytes of each pixel swap places while
    // alpha is copied as it is.
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = plane + std::size_t(y) * std::size_t(stride);
        uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x, s += n, d += n) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (alpha)
                d[3] = s[3];
        }
    }
    return ImageResult::of(std::move(out));
}

QByteArray block(const heif_image_handle* h, heif_item_id id)
{
    const std::size_t size = heif_image_handle_get_metadata_size(h, id);
    // An empty block, or one larger than 64 MiB, gives an empty result instead of a huge
    // allocation.
    if (size == 0 || size > (std::size_t(64) << 20))
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(h, id, out.data()).code != heif_error_Ok)
        return {};
    return out;
}

bool heif_metadata(const QByteArray& file, PictureMetadata& out)
{
    Ctx c;
    if (!open(c, file))
        return false;
    heif_item_id ids[16];
    // At most 16 block IDs are examined, and the first block that yields EXIF wins.
    const int exifs = heif_image_handle_get_list_of_metadata_block_IDs(c.handle, "Exif", ids, 16);
    for (int i = 0; i < exifs && out.exif.isEmpty(); ++i)
        out.exif = modern::exif_from_tiff_header(block(c.handle, ids[i]));
    const int mimes = heif_image_handle_get_list_of_metadata_block_IDs(c.handle, "mime", ids, 16);
    for (int i = 0; i < mimes && out.xmp.isEmpty(); ++i) {
        const char* type = heif_image_handle_get_metadata_content_type(c.handle, ids[i]);
        // Only a mime block typed application/rdf+xml is taken as XMP, and the first such block
        // wins.
        if (type && std::strcmp(type, "application/rdf+xml") == 0)
            out.xmp = block(c.handle, ids[i]);
    }
    const heif_color_profile_type t = heif_image_handle_get_color_profile_type(c.handle);
    // Only raw ICC profiles (prof or rICC) are copied; an nclx description carries no ICC bytes.
    if (t == heif_color_profile_type_prof || t == heif_color_profile_type_rICC) {
        const std::size_t size = heif_image_handle_get_raw_color_profile_size(c.handle);
        // Sizes of zero or of 16 MiB and above are skipped, and a failed read leaves icc empty.
        if (size > 0 && size < (std::size_t(16) << 20)) {
            out.icc = QByteArray(qsizetype(size), Qt::Uninitialized);
            if (heif_image_handle_get_raw_color_profile(c.handle, out.icc.data()).code != heif_error_Ok)
                out.icc.clear();
        }
    }
    return true;
}

// Writer callback: appends each chunk to the QByteArray passed as userdata and reports success.
heif_error append(heif_context*, const void* data, std::size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// x265's presets from slowest (0) to fastest (9 and 10).
const char* x265_preset(int speed)
{
    static const char* const kPresets[] = {"placebo", "veryslow", "slower", "slow", "medium",
                                           "fast", "faster", "veryfast", "superfast", "ultrafast"};
    // Out-of-range speeds are clamped: -3 gives placebo, and 10 gives ultrafast, the same as 9.
    return kPresets[speed < 0 ? 0 : speed > 9 ? 9 : speed];
}

bool heif_encode(const Bitmap& bmp, const EncodeSettings& s, const PictureMetadata& meta, QByteArray& out)
{
    // Cleared first, so every false return below leaves `out` empty.
    out.clear();
    if (bmp.empty() || (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32))
        return false;
    init_heif();
    Ctx c;
    if (!c.ctx)
        return false;
    heif_encoder* enc = nullptr;
    if (heif_context_get_encoder_for_format(c.ctx, heif_compression_HEVC, &enc).code != heif_error_Ok || !enc)
        return false;
    // The encoder handed back by libheif is released on every return from here.
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(enc, heif_encoder_release);
    // A failed quality setting is kept in ok and acted on after the image is created.
    bool ok = (s.lossless ? heif_encoder_set_lossless(enc, 1) : heif_encoder_set_lossy_quality(enc, s.quality)).code ==
              heif_error_Ok;
    heif_encoder_set_parameter_string(enc, "preset", x265_preset(s.speed));
    // Lossless output asks x265 for 4:4:4 chroma, so no chroma subsampling takes place.
    if (s.lossless)
        heif_encoder_set_parameter_string(enc, "chroma", "444");
    const bool alpha = bmp.format() == PixelFormat::Bit32;
    const int w = bmp.width(), h = bmp.height();
    ok = ok && heif_image_create(w, h, heif_colorspace_RGB,
                                 alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &c.image)
                       .code == heif_error_Ok;
    ok = ok && heif_image_add_plane(c.image, heif_channel_interleaved, w, h, 8).code == heif_error_Ok;
    if (!ok)
        return false;
    int stride = 0;
    // The plane's stride may be wider than w*n bytes, so each row is addressed through it.
    uint8_t* plane = heif_image_get_plane(c.image, heif_channel_interleaved, &stride);
    if (!plane)
        return false;
    const int n = alpha ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = bmp.row(y);
        uint8_t* d = plane + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < w; ++x, src += n, d += n) {
            // The bitmap's B,G,R(,A) order is turned back into libheif's R,G,B(,A).
            d[0] = src[2];
            d[1] = src[1];
            d[2] = src[0];
            if (alpha)
                d[3] = src[3];
        }
    }
    // A colour profile is attached as raw ICC of type prof, and a failure to attach it fails the
    // whole encode.
    if (!meta.icc.isEmpty() &&
        heif_image_set_raw_color_profile(c.image, "prof", meta.icc.constData(), std::size_t(meta.icc.size())).code !=
            heif_error_Ok)
        return false;
    std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> nclx(heif_nclx_color_profile_alloc(),
                                                                                      heif_nclx_color_profile_free);
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> eo(heif_encoding_options_alloc(),
                                                                               heif_encoding_options_free);
    if (!eo || !nclx)
        return false;
    if (s.lossless) {
        // RGB kept as RGB (identity matrix, full range): lossless through the
        // colour conversion too.
        nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
        nclx->full_range_flag = 1;
        // eo keeps a raw pointer to nclx; both live until the function returns, which is after the
        // encode.
        eo->output_nclx_profile = nclx.get();
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(c.ctx, c.image, enc, eo.get(), &handle).code != heif_error_Ok || !handle)
        return false;
    // The encoded picture's handle is released on every return from here.
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> written(handle, heif_image_handle_release);
    // Metadata is attached to the encoded handle, so it has to come after encoding and before
    // writing.
    if (!meta.exif.isEmpty() &&
        heif_context_add_exif_metadata(c.ctx, handle, meta.exif.constData(), int(meta.exif.size())).code != heif_error_Ok)
        return false;
    if (!meta.xmp.isEmpty() &&
        heif_context_add_XMP_metadata(c.ctx, handle, meta.xmp.constData(), int(meta.xmp.size())).code != heif_error_Ok)
        return false;
    // Writer API version 1 with append as its callback; `out` is passed as its userdata.
    heif_writer writer{1, append};
    if (heif_context_write(c.ctx, &writer, &out).code != heif_error_Ok) {
        out.clear();
        return false;
    }
    return !out.isEmpty();
}

}  // namespace
}  // namespace lumtrex

// The module's only exported symbol: returns a static table, built once, holding the module
// version and this module's decode, header, metadata and encode functions.
extern "C" __attribute__((visibility("default"))) const lumtrex::ModernCodecTable* lumtrex_heif_codec()
{
    static const lumtrex::ModernCodecTable table = {lumtrex::kModernModuleVersion, lumtrex::heif_decode,
                                                    lumtrex::heif_header, lumtrex::heif_metadata,
                                                    lumtrex::heif_encode};
    return &table;
}
