// JPEG XL through libjxl: the picture (its orientation applied by the decoder),
// the Exif and XMP boxes and the colour profile. The one exported function
// makes this the JPEG XL module.
#include "imaging/codecs/modern_codecs.h"

#include <jxl/decode.h>
#include <jxl/encode.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace lumtrex {
namespace {

// Debian's libjxl prints a line on stderr for every damaged file it meets;
// the program reports such a file with its own message. While the decoder
// runs, stderr is held (other threads' messages wait, none is lost) and its
// descriptor points at /dev/null.
class QuietStderr {
public:
    // Takes the stdio lock on stderr first, so that other threads writing through stdio block
    // until the destructor instead of interleaving with the redirect.
    QuietStderr()
    {
        flockfile(stderr);
        std::fflush(stderr);
        // If /dev/null cannot be opened, nothing is redirected and saved_ stays -1, so the
        // destructor only flushes and unlocks.
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // The real stderr is duplicated onto a descriptor numbered 3 or above, marked
        // close-on-exec, so a child process does not inherit it.
        saved_ = null >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
        if (saved_ >= 0)
            ::dup2(null, STDERR_FILENO);
        // dup2 has made its own copy onto descriptor 2, so this descriptor is closed in every
        // case.
        if (null >= 0)
            ::close(null);
    }
    // The flush comes first so that anything buffered while quiet still goes to /dev/null. Only
    // then is the saved descriptor put back and closed.
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
        funlockfile(stderr);
    }
    // Not copyable: a copy would restore and close the same saved descriptor twice, and unlock
    // stderr twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // The duplicate of the real stderr, or -1 when nothing was redirected.
    int saved_ = -1;
};

// Lets unique_ptr destroy the decoder on every early return from the functions below.
struct DecoderDeleter {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
using Decoder = std::unique_ptr<JxlDecoder, DecoderDeleter>;

// Returns null unless the bytes carry a JPEG XL signature (bare codestream or container) and the
// decoder accepts both the event mask and the input. `events` is the bitmask of JXL_DEC_* events
// that the caller will see.
Decoder start(const QByteArray& file, int events)
{
    const auto* data = reinterpret_cast<const uint8_t*>(file.constData());
    const JxlSignature sig = JxlSignatureCheck(data, std::size_t(file.size()));
    if (sig != JXL_SIG_CODESTREAM && sig != JXL_SIG_CONTAINER)
        return nullptr;
    Decoder d(JxlDecoderCreate(nullptr));
    if (!d || JxlDecoderSubscribeEvents(d.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(d.get(), data, std::size_t(file.size())) != JXL_DEC_SUCCESS)
        return nullptr;
    // The input is left open: a file cut short then ends in "need more input",
    // a normal status, instead of the failure Debian's libjxl prints on stderr.
    return d;
}

// The picture's size as shown (orientations 5..8 turn it a quarter).
bool shown_size(const JxlBasicInfo& info, const QByteArray& file, int& w, int& h)
{
    // Orientations 5 to 8 (JXL_ORIENT_TRANSPOSE and above) swap the axes: 4000x3000 stored with
    // orientation 6 is shown as 3000x4000.
    const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
    w = int(swap ? info.ysize : info.xsize);
    h = int(swap ? info.xsize : info.ysize);
    // libjxl 0.7 holds a lossy picture with alpha in full-size float planes,
    // about 45 bytes a pixel: a small file may describe a quarter as many pixels.
    const bool hungry = info.alpha_bits > 0 && !info.uses_original_profile;
    // Worked example for a 500 KB file with lossy alpha: 2048x2048 is exactly 2^22 pixels and
    // passes, while 2049x2048 is refused.
    if (hungry && file.size() < (1 << 20) && std::uint64_t(info.xsize) * info.ysize > (std::uint64_t(1) << 22))
        return false;
    // The general limit is applied to the stored size; a quarter turn does not change the pixel
    // count.
    return modern_size_allowed(info.xsize, info.ysize, std::uint64_t(file.size()));
}

// Subscribes only to basic info, so a single ProcessInput call must stop there. The header reports
// 32 bits when the file has alpha and 24 otherwise, for both format and depth.
bool jxl_header(const QByteArray& file, DecodedHeader& out)
{
    const QuietStderr quiet;
    Decoder d = start(file, JXL_DEC_BASIC_INFO);
    if (!d || JxlDecoderProcessInput(d.get()) != JXL_DEC_BASIC_INFO)
        return false;
    JxlBasicInfo info;
    int w = 0, h = 0;
    if (JxlDecoderGetBasicInfo(d.get(), &info) != JXL_DEC_SUCCESS || !shown_size(info, file, w, h))
        return false;
    out.width = w;
    out.height = h;
    out.format = out.depth = info.alpha_bits > 0 ? PixelFormat::Bit32 : PixelFormat::Bit24;
    return true;
}

ImageResult jxl_decode(const QByteArray& file)
{
    // Every decoder failure reports this one message; only a failed allocation has its own.
    auto fail = [] { return ImageResult::fail(QStringLiteral("JPEG XL: not a JPEG XL file, damaged or too large")); };
    const QuietStderr quiet;
    Decoder d = start(file, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    if (!d)
        return fail();
    Bitmap out;
    // The channel count starts at 3 and is corrected when the basic info arrives. Rows are aligned
    // to 4 bytes, and the size check below confirms that this layout matches the bitmap's.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
    for (;;) {
        const JxlDecoderStatus st = JxlDecoderProcessInput(d.get());
        if (st == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            int w = 0, h = 0;
            if (JxlDecoderGetBasicInfo(d.get(), &info) != JXL_DEC_SUCCESS || !shown_size(info, file, w, h))
                return fail();
            const bool alpha = info.alpha_bits > 0;
            // The channel count is set here, because the buffer-size query that follows the
            // basic-info event uses it.
            format.num_channels = alpha ? 4 : 3;
            // The bitmap is left uninitialised, because the decoder writes every byte of it.
            out = Bitmap::make_for_overwrite(w, h, alpha ? PixelFormat::Bit32 : PixelFormat::Bit24);
            if (out.empty())
                return ImageResult::fail(QStringLiteral("out of memory"));
        } else if (st == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t size = 0;
            // If the decoder's expected size differs from the bitmap's, decoding stops instead of
            // handing over a buffer of the wrong size. The same happens if the output buffer is
            // requested before any basic info.
            if (out.empty() || JxlDecoderImageOutBufferSize(d.get(), &format, &size) != JXL_DEC_SUCCESS ||
                size != out.size_bytes() ||
                JxlDecoderSetImageOutBuffer(d.get(), &format, out.data(), out.size_bytes()) != JXL_DEC_SUCCESS)
                return fail();
        } else if (st == JXL_DEC_FULL_IMAGE) {
            // Decoding stops at the first complete frame, so later animation frames are never
            // decoded.
            break;  // the first frame is the picture
        } else {
            return fail();  // JXL_DEC_ERROR, or input ending early (JXL_DEC_NEED_MORE_INPUT)
        }
    }
    // RGB(A) to our BGR(A).
    const int n = format.num_channels == 4 ? 4 : 3;
    for (int y = 0; y < out.height(); ++y) {
        // out.row(y) gives each row's start, so any padding at the end of a row is skipped.
        uint8_t* p = out.row(y);
        for (int x = 0; x < out.width(); ++x, p += n)
            std::swap(p[0], p[2]);
    }
    return ImageResult::of(std::move(out));
}

// Box types are four bytes with no terminator, so they are compared with memcmp, and the names
// carry trailing spaces ("xml ").
bool box_is(const JxlBoxType t, const char* name) { return std::memcmp(t, name, 4) == 0; }

// Gathers the ICC profile and the Exif and xml boxes into `out` as the events arrive. One reusable
// buffer collects the bytes of the box being read, and `filling` points at the field that will
// receive them.
bool jxl_metadata(const QByteArray& file, PictureMetadata& out)
{
    const QuietStderr quiet;
    Decoder d = start(file, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_BOX);
    if (!d)
        return false;
    // Brotli-compressed boxes (brob) are then delivered decompressed, under the type of the box
    // inside them.
    JxlDecoderSetDecompressBoxes(d.get(), JXL_TRUE);
    std::vector<uint8_t> box;
    QByteArray* filling = nullptr;
    std::size_t used = 0;
    // ReleaseBoxBuffer returns how many bytes of the buffer are still unwritten, so box.size() -
    // left is the length of the box's content.
    auto finish_box = [&] {
        if (!filling)
            return;
        const std::size_t left = JxlDecoderReleaseBoxBuffer(d.get());
        *filling = QByteArray(reinterpret_cast<const char*>(box.data()), qsizetype(box.size() - left));
        filling = nullptr;
    };
    // The step cap bounds the loop, so a file that keeps producing events cannot keep it running
    // forever.
    for (int steps = 0; steps < 10000; ++steps) {
        const JxlDecoderStatus st = JxlDecoderProcessInput(d.get());
        if (st == JXL_DEC_BASIC_INFO)
            continue;
        if (st == JXL_DEC_COLOR_ENCODING) {
            JxlColorEncoding enc;
            // A plain sRGB encoding stores no profile: jxl_encode falls back to sRGB when meta.icc
            // is empty, so the two sides agree.
            const bool plain_srgb =
                JxlDecoderGetColorAsEncodedProfile(d.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &enc) == JXL_DEC_SUCCESS &&
                enc.color_space == JXL_COLOR_SPACE_RGB && enc.white_point == JXL_WHITE_POINT_D65 &&
                enc.primaries == JXL_PRIMARIES_SRGB && enc.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
            std::size_t size = 0;
            // Profiles of 16 MiB or more are ignored, and the picture's other metadata is still
            // read.
            if (!plain_srgb &&
                JxlDecoderGetICCProfileSize(d.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) == JXL_DEC_SUCCESS &&
                size > 0 && size < (std::size_t(16) << 20)) {
                out.icc = QByteArray(qsizetype(size), Qt::Uninitialized);
                // If the copy fails, the half-filled profile is cleared, so `out.icc` is either
                // complete or empty.
                if (JxlDecoderGetColorAsICCProfile(d.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   reinterpret_cast<uint8_t*>(out.icc.data()), size) != JXL_DEC_SUCCESS)
                    out.icc.clear();
            }
            continue;
        }
        if (st == JXL_DEC_BOX) {
            // A new box event first finishes the box that was being filled.
            finish_box();
            JxlBoxType type;
            // JXL_TRUE asks for the decompressed type, so an Exif box wrapped in brob is seen as
            // "Exif".
            if (JxlDecoderGetBoxType(d.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS)
                return false;
            if (box_is(type, "Exif") || box_is(type, "xml ")) {
                filling = box_is(type, "Exif") ? &out.exif : &out.xmp;
                // Each wanted box starts with 64 KiB; other box types get no buffer and are
                // skipped.
                box.assign(64 * 1024, 0);
                used = 0;
                if (JxlDecoderSetBoxBuffer(d.get(), box.data(), box.size()) != JXL_DEC_SUCCESS)
                    return false;
            }
            continue;
        }
        // The filled part is kept and the buffer doubled. The decoder then gets the rest, starting
        // at `used`. The buffer is released before the resize because the resize may move the
        // data.
        if (st == JXL_DEC_BOX_NEED_MORE_OUTPUT && filling) {
            const std::size_t left = JxlDecoderReleaseBoxBuffer(d.get());
            used = box.size() - left;
            // The buffer grows by doubling from 64 KiB, and growth stops once it is past 64 MiB. A
            // buffer of exactly 64 MiB still doubles, so boxes of up to 128 MiB fit.
            if (box.size() > (std::size_t(64) << 20))
                return false;
            box.resize(box.size() * 2);
            if (JxlDecoderSetBoxBuffer(d.get(), box.data() + used, box.size() - used) != JXL_DEC_SUCCESS)
                return false;
            continue;
        }
        // With the input left open, reaching the end of the data gives NEED_MORE_INPUT, which
        // counts as the normal end here. The last box is finished in either case.
        if (st == JXL_DEC_SUCCESS || st == JXL_DEC_NEED_MORE_INPUT) {
            finish_box();
            break;
        }
        // Any other status ends the read with false, including JXL_DEC_ERROR and running out of
        // buffer for an unwanted box.
        return false;
    }
    // The Exif box's content begins with the 4-byte offset that jxl_encode writes, and it is
    // handed to modern::exif_from_tiff_header.
    out.exif = modern::exif_from_tiff_header(out.exif);
    return true;
}

// Quality 1..100 to the encoder's distance, as the library's own tools map it.
float distance(int quality)
{
    // Quality is clamped to 1..100.
    const double q = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    // From 30 up, distance is linear: quality 90 gives 0.1 + 10 x 0.09 = 1.0, and quality 30 gives
    // 6.4. Below 30 it grows exponentially: quality 20 gives 6.4 + 2.5^2 / 6.25 = 7.4.
    return float(q >= 30 ? 0.1 + (100 - q) * 0.09 : 6.4 + std::pow(2.5, (30 - q) / 5.0) / 6.25);
}

// Accepts only 24- and 32-bit bitmaps; `out` is cleared first, so every false return leaves it
// empty.
bool jxl_encode(const Bitmap& bmp, const EncodeSettings& s, const PictureMetadata& meta, QByteArray& out)
{
    out.clear();
    if (bmp.empty() || (bmp.format() != PixelFormat::Bit24 && bmp.format() != PixelFormat::Bit32))
        return false;
    // The library's own destroy function serves as the deleter, so the encoder is freed on every
    // return path.
    std::unique_ptr<JxlEncoder, void (*)(JxlEncoder*)> enc(JxlEncoderCreate(nullptr), JxlEncoderDestroy);
    if (!enc)
        return false;
    const bool alpha = bmp.format() == PixelFormat::Bit32;
    const bool boxes = !meta.exif.isEmpty() || !meta.xmp.isEmpty();
    // Boxes must be enabled before any box is added, so this is done only when there is Exif or
    // XMP to write.
    if (boxes && JxlEncoderUseBoxes(enc.get()) != JXL_ENC_SUCCESS)
        return false;
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(bmp.width());
    info.ysize = uint32_t(bmp.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.num_extra_channels = alpha ? 1 : 0;
    info.alpha_bits = alpha ? 8 : 0;
    // A lossless frame needs the original colour profile kept; lossy encoding lets the encoder
    // work in its own colour space.
    info.uses_original_profile = s.lossless ? JXL_TRUE : JXL_FALSE;
    if (JxlEncoderSetBasicInfo(enc.get(), &info) != JXL_ENC_SUCCESS)
        return false;
    // An empty profile, or one the encoder rejects, falls back to sRGB below.
    bool colour_set = false;
    if (!meta.icc.isEmpty())
        colour_set = JxlEncoderSetICCProfile(enc.get(), reinterpret_cast<const uint8_t*>(meta.icc.constData()),
                                             std::size_t(meta.icc.size())) == JXL_ENC_SUCCESS;
    if (!colour_set) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        if (JxlEncoderSetColorEncoding(enc.get(), &srgb) != JXL_ENC_SUCCESS)
            return false;
    }
    if (boxes) {
        if (!meta.exif.isEmpty()) {
            // The Exif box starts with the offset of the TIFF header: 0.
            QByteArray exif(4, '\0');
            exif += meta.exif;
            // The last argument is JXL_FALSE, so the boxes are stored uncompressed.
            if (JxlEncoderAddBox(enc.get(), "Exif", reinterpret_cast<const uint8_t*>(exif.constData()),
                                 std::size_t(exif.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
                return false;
        }
        if (!meta.xmp.isEmpty() &&
            JxlEncoderAddBox(enc.get(), "xml ", reinterpret_cast<const uint8_t*>(meta.xmp.constData()),
                             std::size_t(meta.xmp.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
            return false;
        // Closes the box list: no more metadata boxes can follow.
        JxlEncoderCloseBoxes(enc.get());
    }
    JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
    // Effort 7 is requested explicitly.
    if (!frame || JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT, 7) != JXL_ENC_SUCCESS)
        return false;
    if (s.lossless ? JxlEncoderSetFrameLossless(frame, JXL_TRUE) != JXL_ENC_SUCCESS
                   : JxlEncoderSetFrameDistance(frame, distance(s.quality)) != JXL_ENC_SUCCESS)
        return false;
    // Our BGR(A) rows to packed RGB(A).
    const int n = alpha ? 4 : 3;
    const int w = bmp.width(), h = bmp.height();
    // A packed copy with no row padding (alignment 0 in the format below), because bitmap rows may
    // be padded.
    std::vector<uint8_t> pixels(std::size_t(w) * std::size_t(h) * std::size_t(n));
    for (int y = 0; y < h; ++y) {
        const uint8_t* s8 = bmp.row(y);
        uint8_t* d = pixels.data() + std::size_t(y) * std::size_t(w) * std::size_t(n);
        for (int x = 0; x < w; ++x, s8 += n, d += n) {
            d[0] = s8[2];
            d[1] = s8[1];
            d[2] = s8[0];
            if (alpha)
                d[3] = s8[3];
        }
    }
    const JxlPixelFormat format{uint32_t(n), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(frame, &format, pixels.data(), pixels.size()) != JXL_ENC_SUCCESS)
        return false;
    // The packed copy is released before output is produced, which lowers peak memory while the
    // encoder writes.
    std::vector<uint8_t>().swap(pixels);
    // No more frames follow, so ProcessOutput can finish the file.
    JxlEncoderCloseInput(enc.get());
    // Output starts with 64 KiB and doubles on NEED_MORE_OUTPUT. `used` is recomputed from where
    // the encoder stopped writing, so each round continues after the bytes already produced.
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    std::size_t used = 0;
    for (;;) {
        uint8_t* next = reinterpret_cast<uint8_t*>(buf.data()) + used;
        std::size_t avail = std::size_t(buf.size()) - used;
        const JxlEncoderStatus st = JxlEncoderProcessOutput(enc.get(), &next, &avail);
        used = std::size_t(next - reinterpret_cast<uint8_t*>(buf.data()));
        if (st == JXL_ENC_SUCCESS)
            break;
        if (st != JXL_ENC_NEED_MORE_OUTPUT)
            return false;
        buf.resize(buf.size() * 2);
    }
    // The unused tail of the last doubling is cut off.
    buf.resize(qsizetype(used));
    out = buf;
    return !out.isEmpty();
}

}  // namespace
}  // namespace lumtrex

// The only exported symbol, with C linkage so the loader can find it by name. The table is built
// once and carries the module version and the four entry points.
extern "C" __attribute__((visibility("default"))) const lumtrex::ModernCodecTable* lumtrex_jxl_codec()
{
    static const lumtrex::ModernCodecTable table = {lumtrex::kModernModuleVersion, lumtrex::jxl_decode,
                                                    lumtrex::jxl_header, lumtrex::jxl_metadata,
                                                    lumtrex::jxl_encode};
    return &table;
}
