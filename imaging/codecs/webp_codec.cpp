// WebP through libwebp: still pictures, the first frame of an animation
// (libwebpdemux), metadata chunks (demux to read, libwebpmux to write).
// The one exported function makes this the WebP module.
#include "imaging/codecs/modern_codecs.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <memory>

namespace lumtrex {
namespace {

// Lets a unique_ptr hand the demuxer back to libwebp on every return path.
struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

// Wraps the array's bytes without copying, so the array must outlive the WebPData and any demuxer
// or mux built on it.
WebPData data_of(const QByteArray& file)
{
    return WebPData{reinterpret_cast<const uint8_t*>(file.constData()), std::size_t(file.size())};
}

// The RIFF container must hold exactly what its header says (padding aside): a
// file cut short is refused before any decoding.
bool whole_riff(const QByteArray& file)
{
    // 20 bytes is the 12-byte RIFF/WEBP header plus one 8-byte chunk header; the tags are checked
    // at offsets 0 and 8.
    if (file.size() < 20 || std::memcmp(file.constData(), "RIFF", 4) != 0 || std::memcmp(file.constData() + 8, "WEBP", 4) != 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(file.constData());
    // Little-endian size at bytes 4..7, counting everything after the first 8 bytes; for example a
    // field of 1000 needs a file of at least 1008 bytes. The 64-bit sum cannot overflow.
    const std::uint64_t riff = std::uint64_t(p[4]) | std::uint64_t(p[5]) << 8 | std::uint64_t(p[6]) << 16 |
                               std::uint64_t(p[7]) << 24;
    return riff + 8 <= std::uint64_t(file.size());
}

// Fills f and the picture size; false for a cut-short or unparsable file, or one whose size
// modern_size_allowed refuses.
bool features(const QByteArray& file, WebPBitstreamFeatures& f, int& width, int& height)
{
    if (!whole_riff(file))
        return false;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.constData()), std::size_t(file.size()), &f) !=
        VP8_STATUS_OK)
        return false;
    width = f.width;
    height = f.height;
    if (f.has_animation) {
        // The canvas, not the first frame's rectangle, is the picture.
        const WebPData data = data_of(file);
        Demux demux(WebPDemux(&data));
        if (!demux)
            return false;
        width = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
        height = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    }
    // Checked last, so an animation is judged by its canvas size.
    return modern_size_allowed(std::uint64_t(width), std::uint64_t(height), std::uint64_t(file.size()));
}

bool webp_header(const QByteArray& file, DecodedHeader& out)
{
    WebPBitstreamFeatures f;
    int w = 0, h = 0;
    if (!features(file, f, w, h))
        return false;
    out.width = w;
    out.height = h;
    // Format and depth are both Bit32 when the stream has alpha, otherwise Bit24, matching what
    // webp_decode produces.
    out.format = out.depth = f.has_alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
    return true;
}

// Decodes only the first frame of an animation; w and h are the canvas size from features, which
// is also the size of the decoder's tightly packed BGRA canvas (4 * w bytes per row).
ImageResult first_frame(const QByteArray& file, int w, int h, bool alpha)
{
    const WebPData data = data_of(file);
    WebPAnimDecoderOptions opt;
    if (!WebPAnimDecoderOptionsInit(&opt))
        return ImageResult::fail(QStringLiteral("WebP: no animation decoder"));
    opt.color_mode = MODE_BGRA;
    opt.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> dec(WebPAnimDecoderNew(&data, &opt),
                                                                     WebPAnimDecoderDelete);
    if (!dec)
        return ImageResult::fail(QStringLiteral("WebP: damaged animation"));
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The canvas belongs to the decoder and stays valid only until dec is destroyed, so it is
    // copied out below.
    if (!WebPAnimDecoderGetNext(dec.get(), &canvas, &timestamp) || !canvas)
        return ImageResult::fail(QStringLiteral("WebP: damaged first frame"));
    Bitmap out = Bitmap::make_for_overwrite(w, h, alpha ? PixelFormat::Bit32 : PixelFormat::Bit24);
    if (out.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = canvas + std::size_t(y) * std::size_t(w) * 4;
        uint8_t* d = out.row(y);
        if (alpha) {
            // With alpha, a row is copied whole. Without it, the fourth byte of each pixel is
            // dropped: 2 pixels take 8 source bytes and give 6.
            std::memcpy(d, s, std::size_t(w) * 4);
        } else {
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
    return ImageResult::of(std::move(out));
}

ImageResult webp_decode(const QByteArray& file)
{
    WebPBitstreamFeatures f;
    int w = 0, h = 0;
    if (!features(file, f, w, h))
        return ImageResult::fail(QStringLiteral("WebP: not a WebP file, damaged or too large"));
    // Animations take the separate first-frame path; stills decode straight into the bitmap.
    if (f.has_animation)
        return first_frame(file, w, h, f.has_alpha);
    Bitmap out = Bitmap::make_for_overwrite(w, h, f.has_alpha ? PixelFormat::Bit32 : PixelFormat::Bit24);
    if (out.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    const auto* in = reinterpret_cast<const uint8_t*>(file.constData());
    // The bitmap's own stride is passed, so padded rows are written in place; size is the whole
    // buffer.
    const std::size_t size = std::size_t(out.stride()) * std::size_t(h);
    const int stride = int(out.stride());
    // The BGRA or BGR call matches the format the bitmap was made with.
    const uint8_t* done = f.has_alpha ? WebPDecodeBGRAInto(in, std::size_t(file.size()), out.data(), size, stride)
                                      : WebPDecodeBGRInto(in, std::size_t(file.size()), out.data(), size, stride);
    if (!done)
        return ImageResult::fail(QStringLiteral("WebP: damaged picture data"));
    return ImageResult::of(std::move(out));
}

QByteArray chunk(WebPDemuxer* demux, const char* fourcc)
{
    WebPChunkIterator it;
    QByteArray out;
    // Takes the first chunk with this tag (index 1) and copies it, because it points into the
    // demuxer's data. The result is empty when there is no such chunk.
    if (WebPDemuxGetChunk(demux, fourcc, 1, &it))
        out = QByteArray(reinterpret_cast<const char*>(it.chunk.bytes), qsizetype(it.chunk.size));
    // Released whether or not the chunk was found.
    WebPDemuxReleaseChunkIterator(&it);
    return out;
}

bool webp_metadata(const QByteArray& file, PictureMetadata& out)
{
    if (!whole_riff(file))
        return false;
    const WebPData data = data_of(file);
    Demux demux(WebPDemux(&data));
    if (!demux)
        return false;
    // The format flags say which metadata chunks exist; fields of out for absent chunks are left
    // as they were.
    const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    if (flags & EXIF_FLAG)
        out.exif = modern::exif_from_tiff_header(chunk(demux.get(), "EXIF"));
    if (flags & XMP_FLAG)
        out.xmp = chunk(demux.get(), "XMP ");
    if (flags & ICCP_FLAG)
        out.icc = chunk(demux.get(), "ICCP");
    // True even when the file carries none of the three chunks.
    return true;
}

// Frees the picture's buffers on every return after WebPPictureInit.
struct PictureGuard {
    WebPPicture pic;
    ~PictureGuard() { WebPPictureFree(&pic); }
};

bool webp_encode(const Bitmap& bmp, const EncodeSettings& s, const PictureMetadata& meta, QByteArray& out)
{
    // Cleared first, so out is empty on each false return before assembly.
    out.clear();
    // Only non-empty 24- or 32-bit pictures within libwebp's dimension limit are encoded.
    if (bmp.empty() || (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32) ||
        bmp.width() > WEBP_MAX_DIMENSION || bmp.height() > WEBP_MAX_DIMENSION)
        return false;
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return false;
    if (s.lossless) {
        WebPConfigLosslessPreset(&config, 6);  // cwebp -lossless's default effort
        config.exact = 1;                      // colours under transparent pixels stay
    } else {
        config.quality = float(s.quality);
        config.method = 4;
    }
    // A thread_level of 0 keeps encoding on the calling thread.
    config.thread_level = 0;
    if (!WebPValidateConfig(&config))
        return false;
    PictureGuard g;
    if (!WebPPictureInit(&g.pic))
        return false;
    // Lossless is encoded from ARGB samples, which the lossless encoder needs.
    g.pic.use_argb = s.lossless ? 1 : 0;
    g.pic.width = bmp.width();
    g.pic.height = bmp.height();
    const bool alpha = bmp.format() == PixelFormat::Bit32;
    // The row stride is passed, so padded bitmap rows are read correctly.
    const int ok = alpha ? WebPPictureImportBGRA(&g.pic, bmp.data(), int(bmp.stride()))
                         : WebPPictureImportBGR(&g.pic, bmp.data(), int(bmp.stride()));
    if (!ok)
        return false;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    g.pic.writer = WebPMemoryWrite;
    g.pic.custom_ptr = &writer;
    // The encoder writes into writer's growing buffer through WebPMemoryWrite.
    const bool encoded = WebPEncode(&config, &g.pic) != 0;
    QByteArray bitstream;
    if (encoded)
        bitstream = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
    // The writer's memory is freed on both outcomes, after the copy.
    WebPMemoryWriterClear(&writer);
    if (!encoded || bitstream.isEmpty())
        return false;
    // Without metadata the plain bitstream is the file.
    if (meta.empty()) {
        out = bitstream;
        return true;
    }
    // The metadata chunks go in through the mux, which writes the extended header.
    const WebPData image = data_of(bitstream);
    // copy_data 0 makes the mux refer to bitstream, which lives until this function returns.
    std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxCreate(&image, 0), WebPMuxDelete);
    if (!mux)
        return false;
    // Empty metadata is skipped; the chunk bytes are copied into the mux (copy_data 1).
    auto set = [&](const char* fourcc, const QByteArray& bytes) {
        if (bytes.isEmpty())
            return true;
        const WebPData d = data_of(bytes);
        return WebPMuxSetChunk(mux.get(), fourcc, &d, 1) == WEBP_MUX_OK;
    };
    // The first chunk that fails stops the encode with out still empty.
    if (!set("ICCP", meta.icc) || !set("EXIF", meta.exif) || !set("XMP ", meta.xmp))
        return false;
    WebPData assembled{nullptr, 0};
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        return false;
    out = QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    // The assembled buffer belongs to libwebp and is freed once copied.
    WebPDataClear(&assembled);
    return !out.isEmpty();
}

}  // namespace
}  // namespace lumtrex

// Exported C entry point. The table is built once and lives for the rest of the program, in the
// order version, decode, header, metadata, encode.
extern "C" __attribute__((visibility("default"))) const lumtrex::ModernCodecTable* lumtrex_webp_codec()
{
    static const lumtrex::ModernCodecTable table = {lumtrex::kModernModuleVersion, lumtrex::webp_decode,
                                                    lumtrex::webp_header, lumtrex::webp_metadata,
                                                    lumtrex::webp_encode};
    return &table;
}
