#include "imaging/codecs/jpeg_codec.h"

#include <algorithm>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports fatal errors through error_exit, which must not return. We
// longjmp back to the function that called setjmp. That function keeps no C++
// object of its own, only plain values: everything else lives in a context
// struct owned by the caller and reached through a pointer, so nothing is left
// in an indeterminate state and no destructor is skipped (the frames jumped
// over are libjpeg's C frames).

namespace lumtrex {
namespace {

// A progressive file may declare any number of scans; each one makes the
// decoder walk the whole coefficient buffer again. Real files have about ten.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error_exit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// The whole file is in memory. When the decoder asks for more than there is,
// it gets an end marker (as libjpeg's own memory source does) and we remember
// that the file ran out. Ending that way is harmless when only the end marker
// was missing; whether pixels were lost shows later (see on_emit_message).
struct MemorySource {
    jpeg_source_mgr pub;
    bool ran_out = false;
};

const JOCTET kEndMarker[2] = {0xff, JPEG_EOI};

void source_init(j_decompress_ptr) {}
void source_term(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->ran_out = true;
    src->pub.next_input_byte = kEndMarker;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (count <= 0)
        return;
    while (std::size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        source_fill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
}

void init_source(MemorySource& src, const unsigned char* data, std::size_t size)
{
    src.pub.init_source = source_init;
    src.pub.fill_input_buffer = source_fill;
    src.pub.skip_input_data = source_skip;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = source_term;
    src.pub.next_input_byte = data;
    src.pub.bytes_in_buffer = size;
}

bool ran_out(j_common_ptr cinfo)
{
    return cinfo->is_decompressor &&
           reinterpret_cast<MemorySource*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src)->ran_out;
}

// Warnings about corrupt data are passed over (libjpeg repairs what it can).
// But when the decoder needed entropy data past the end of the file, or met the
// end marker while rows were still missing (a cut file with an end marker
// appended), the rest of the picture would be invented grey: a truncated file is
// a failed decode.
void on_emit_message(j_common_ptr cinfo, int level)
{
    if (level >= 0 || cinfo->err->msg_code != JWRN_HIT_MARKER)
        return;
    if (ran_out(cinfo) ||
        (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->unread_marker == JPEG_EOI))
        on_error_exit(cinfo);
}

bool plausible_size(j_decompress_ptr cinfo, std::size_t file_bytes)
{
    return jpeg_size_plausible(cinfo->image_width, cinfo->image_height,
                               !cinfo->progressive_mode && !cinfo->arith_code, file_bytes);
}
// A file of several scans that ran out has the missing scans' coefficients at
// zero without any warning (whole colour planes or all detail lost); it counts
// as complete only when every coefficient got its last refinement.
bool scans_complete(j_decompress_ptr cinfo)
{
    if (!jpeg_has_multiple_scans(cinfo) || !reinterpret_cast<MemorySource*>(cinfo->src)->ran_out)
        return true;
    if (!cinfo->progressive_mode || !cinfo->coef_bits)
        return false;
    for (int c = 0; c < cinfo->num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo->coef_bits[c][k] != 0)
                return false;
    return true;
}

void on_progress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
            std::snprintf(err->message, sizeof err->message, "too many scans in JPEG file");
            std::longjmp(err->jump, 1);
        }
    }
}

void init_error_manager(ErrorManager& em)
{
    jpeg_std_error(&em.pub);
    em.pub.error_exit = on_error_exit;
    em.pub.emit_message = on_emit_message;
    em.message[0] = '\0';
}

// Converts one row of CMYK samples to BGR. Files written by Adobe software
// store the inks inverted (0 = full ink), which is what the marker tells us.
void cmyk_row_to_bgr(const JSAMPLE* in, std::uint8_t* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        int c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[3 * x] = std::uint8_t(y * k / 255);
        out[3 * x + 1] = std::uint8_t(m * k / 255);
        out[3 * x + 2] = std::uint8_t(c * k / 255);
    }
}

struct DecodeContext {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    MemorySource source;
    std::size_t file_bytes = 0;
    bool created = false;
    Bitmap* out = nullptr;
    QSize full_size;  // the size stored in the file
    int eighths = 8;  // with JpegScale::Full: decode at eighths / 8 of the stored size
    std::vector<JSAMPLE> cmyk_row;  // sized before decoding starts
    QString error;
};

// Everything between setjmp and the end of decoding; see the note at the top.
bool run_decode(DecodeContext* ctx, JpegScale scale)
{
    if (setjmp(ctx->err.jump)) {
        ctx->error = QString::fromLocal8Bit(ctx->err.message);
        return false;
    }
    jpeg_create_decompress(&ctx->cinfo);
    ctx->created = true;
    ctx->cinfo.progress = &ctx->progress;
    // Whole-image coefficient buffers of progressive files are the large
    // allocations libjpeg makes itself; keep them within what a Bitmap may take.
    ctx->cinfo.mem->max_memory_to_use = long(Bitmap::kMaxBytes);
    ctx->cinfo.src = &ctx->source.pub;
    jpeg_read_header(&ctx->cinfo, TRUE);
    ctx->full_size = QSize(int(ctx->cinfo.image_width), int(ctx->cinfo.image_height));
    if (!plausible_size(&ctx->cinfo, ctx->file_bytes)) {
        ctx->error = QStringLiteral("JPEG picture larger than its data");
        return false;
    }

    const bool cmyk = ctx->cinfo.jpeg_color_space == JCS_CMYK || ctx->cinfo.jpeg_color_space == JCS_YCCK;
    ctx->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (scale == JpegScale::EighthFast) {
        ctx->cinfo.scale_num = 1;
        ctx->cinfo.scale_denom = 8;
        ctx->cinfo.dct_method = JDCT_IFAST;
        ctx->cinfo.do_fancy_upsampling = FALSE;
        ctx->cinfo.do_block_smoothing = FALSE;
    } else {
        ctx->cinfo.dct_method = JDCT_ISLOW;
        ctx->cinfo.scale_num = unsigned(ctx->eighths);
        ctx->cinfo.scale_denom = 8;
    }
    jpeg_calc_output_dimensions(&ctx->cinfo);
    const int w = int(ctx->cinfo.output_width);
    const int h = int(ctx->cinfo.output_height);
    if (!ctx->out->reset_for_overwrite(w, h, PixelFormat::Bit24)) {  // every row is decoded
        ctx->error = QStringLiteral("JPEG picture too large or invalid size");
        return false;
    }
    if (cmyk)
        ctx->cmyk_row.resize(std::size_t(w) * 4);  // w <= 65535 here

    jpeg_start_decompress(&ctx->cinfo);  // a file of several scans is read whole here
    if (!scans_complete(&ctx->cinfo)) {
        ctx->error = QStringLiteral("JPEG file is truncated");
        return false;
    }
    const bool inverted = ctx->cinfo.saw_Adobe_marker;
    while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
        const int y = int(ctx->cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = ctx->cmyk_row.data();
            jpeg_read_scanlines(&ctx->cinfo, &row, 1);
            cmyk_row_to_bgr(row, ctx->out->row(y), w, inverted);
        } else {
            // Several rows per call let the upsampler write straight into the bitmap.
            JSAMPROW rows[16];
            const int n = std::min(16, h - y);
            for (int i = 0; i < n; ++i)
                rows[i] = ctx->out->row(y + i);
            jpeg_read_scanlines(&ctx->cinfo, rows, JDIMENSION(n));
        }
    }
    jpeg_finish_decompress(&ctx->cinfo);
    return true;
}

struct EncodeContext {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const Bitmap* in = nullptr;
    const QByteArray* icc = nullptr;
};

bool run_encode(EncodeContext* ctx, int quality)
{
    if (setjmp(ctx->err.jump))
        return false;
    jpeg_create_compress(&ctx->cinfo);
    ctx->created = true;
    jpeg_mem_dest(&ctx->cinfo, &ctx->buffer, &ctx->size);
    ctx->cinfo.image_width = JDIMENSION(ctx->in->width());
    ctx->cinfo.image_height = JDIMENSION(ctx->in->height());
    ctx->cinfo.input_components = 3;
    ctx->cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&ctx->cinfo);
    jpeg_set_quality(&ctx->cinfo, quality, TRUE);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    if (ctx->icc && !ctx->icc->isEmpty())
        jpeg_write_icc_profile(&ctx->cinfo, reinterpret_cast<const JOCTET*>(ctx->icc->constData()),
                               unsigned(ctx->icc->size()));
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
        // libjpeg only reads the rows, whatever the missing const says.
        JSAMPROW row = const_cast<JSAMPROW>(ctx->in->row(int(ctx->cinfo.next_scanline)));
        jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    return true;
}

// Hands over the bytes libjpeg wrote into its memory destination when `ok`,
// and frees its buffer either way; false when there was nothing to hand over.
bool take_written(unsigned char* buffer, unsigned long size, bool ok, QByteArray& out)
{
    try {
        if (ok)
            out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::free(buffer);
    return ok;
}

}  // namespace

bool jpeg_size_plausible(double width, double height, bool sequential_huffman, std::size_t file_bytes)
{
    // In a sequential Huffman-coded file every 8 x 8 block of the full-resolution
    // component costs at least two bits (a DC code and an end-of-block code, each
    // at least one bit long), so one byte holds at most 256 pixels. Progressive
    // and arithmetic-coded files can describe flat areas more cheaply; for them a
    // generous ratio applies above a size any file may declare.
    const double pixels = width * height;
    if (sequential_huffman)
        return pixels <= 256.0 * double(file_bytes) + 65536.0;
    return pixels <= std::max(double(1 << 24), 1024.0 * double(file_bytes));
}

namespace {

ImageResult decode(const QByteArray& file, JpegScale scale, int eighths, QSize* full_size)
{
    if (file.isEmpty())
        return ImageResult::fail(QStringLiteral("empty JPEG file"));
    ImageResult result;
    DecodeContext ctx;
    init_error_manager(ctx.err);
    ctx.cinfo.err = &ctx.err.pub;
    ctx.progress = {};
    ctx.progress.progress_monitor = on_progress;
    ctx.out = &result.bitmap;
    init_source(ctx.source, reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()));
    ctx.file_bytes = std::size_t(file.size());
    ctx.eighths = std::clamp(eighths, 1, 8);
    bool ok = false;
    try {
        ok = run_decode(&ctx, scale);
    } catch (const std::bad_alloc&) {  // from our own allocations between libjpeg calls
        ctx.error = QStringLiteral("out of memory");
    }
    if (ctx.created)
        jpeg_destroy_decompress(&ctx.cinfo);
    if (!ok)
        return ImageResult::fail(ctx.error);
    result.depth = PixelFormat::Bit24;
    if (full_size)
        *full_size = ctx.full_size;
    return result;
}

}  // namespace

ImageResult decode_jpeg(const QByteArray& file, JpegScale scale, QSize* full_size)
{
    return decode(file, scale, 8, full_size);
}

ImageResult decode_jpeg_scaled(const QByteArray& file, int eighths, QSize* full_size)
{
    return decode(file, JpegScale::Full, eighths, full_size);
}

int jpeg_eighths_covering(int width, int height, int min_width, int min_height)
{
    // libjpeg's scaled output is the stored size times n / 8, rounded up.
    for (int n = 1; n < 8; ++n)
        if ((std::int64_t(width) * n + 7) / 8 >= min_width && (std::int64_t(height) * n + 7) / 8 >= min_height)
            return n;
    return 8;
}

bool encode_jpeg(const Bitmap& bmp, int quality, QByteArray& out, const QByteArray& icc)
{
    if (bmp.empty())
        return false;
    Bitmap converted;
    const Bitmap* src = &bmp;
    if (bmp.format() != PixelFormat::Bit24) {
        converted = to_24(bmp);
        if (converted.empty())
            return false;
        src = &converted;
    }
    EncodeContext ctx;
    init_error_manager(ctx.err);
    ctx.cinfo.err = &ctx.err.pub;
    ctx.in = src;
    ctx.icc = &icc;
    bool ok = run_encode(&ctx, std::clamp(quality, 0, 100));
    if (ctx.created)
        jpeg_destroy_compress(&ctx.cinfo);
    ok = take_written(ctx.buffer, ctx.size, ok, out);
    return ok;
}

bool jpeg_transform_perfect(JpegTransform t, int width, int height, int mcu_width, int mcu_height)
{
    if (width <= 0 || height <= 0 || mcu_width <= 0 || mcu_height <= 0)
        return false;
    switch (t) {
    case JpegTransform::RotateCw:
    case JpegTransform::FlipV: return height % mcu_height == 0;
    case JpegTransform::RotateCcw:
    case JpegTransform::FlipH: return width % mcu_width == 0;
    }
    return false;
}

namespace {

bool turns(JpegTransform t) { return t == JpegTransform::RotateCw || t == JpegTransform::RotateCcw; }

JDIMENSION round_up(JDIMENSION a, int b) { return (a + JDIMENSION(b) - 1) / JDIMENSION(b) * JDIMENSION(b); }

// One 8 x 8 block of coefficients (natural order, row = vertical frequency v,
// column = horizontal frequency u) moved as its pixels move. Mirroring a block
// left-right negates the odd horizontal frequencies, top-bottom the odd vertical
// ones; a quarter turn transposes it and then mirrors: clockwise left-right,
// counter-clockwise top-bottom.
void move_block(const JCOEF* in, JCOEF* out, JpegTransform t)
{
    for (int v = 0; v < DCTSIZE; ++v)
        for (int u = 0; u < DCTSIZE; ++u) {
            const bool transpose = turns(t);
            const JCOEF c = transpose ? in[u * DCTSIZE + v] : in[v * DCTSIZE + u];
            const bool negate = (t == JpegTransform::RotateCw || t == JpegTransform::FlipH) ? (u & 1) : (v & 1);
            out[v * DCTSIZE + u] = negate ? JCOEF(-c) : c;
        }
}

struct TransformContext {
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    ErrorManager err;
    MemorySource source;
    std::size_t file_bytes = 0;
    bool src_created = false, dst_created = false;
    bool perfect = true;
    JOCTET* icc = nullptr;  // malloc'ed by libjpeg
    unsigned icc_size = 0;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jvirt_barray_ptr moved[MAX_COMPONENTS] = {};
};

// Everything between setjmp and the written file; see the note at the top.
bool run_transform(TransformContext* ctx, JpegTransform t)
{
    if (setjmp(ctx->err.jump))
        return false;
    j_decompress_ptr src = &ctx->src;
    j_compress_ptr dst = &ctx->dst;
    jpeg_create_decompress(src);
    ctx->src_created = true;
    src->mem->max_memory_to_use = long(Bitmap::kMaxBytes);
    src->src = &ctx->source.pub;
    jpeg_save_markers(src, JPEG_APP0 + 2, 0xffff);
    jpeg_read_header(src, TRUE);
    if (!plausible_size(src, ctx->file_bytes))
        return false;
    // Only what the decoder reads as plain YCbCr or grey: Adobe's CMYK and
    // inverted inks would not survive the markers libjpeg writes itself.
    const bool plain = (src->jpeg_color_space == JCS_YCbCr && src->num_components == 3) ||
                       (src->jpeg_color_space == JCS_GRAYSCALE && src->num_components == 1);
    // A single component is coded in 8 x 8 blocks whatever its sampling factors say.
    const int mcu_w = src->num_components == 1 ? DCTSIZE : src->max_h_samp_factor * DCTSIZE;
    const int mcu_h = src->num_components == 1 ? DCTSIZE : src->max_v_samp_factor * DCTSIZE;
    if (!plain || src->data_precision != 8 ||
        !jpeg_transform_perfect(t, int(src->image_width), int(src->image_height), mcu_w, mcu_h)) {
        ctx->perfect = false;
        return false;
    }
    const bool turn = turns(t);
    // The arrays for the moved coefficients, requested before the source's
    // arrays are realised. A component's array in the new picture covers its
    // blocks rounded up to whole MCUs.
    for (int c = 0; c < src->num_components; ++c) {
        const jpeg_component_info& ci = src->comp_info[c];
        const int h = src->num_components == 1 ? 1 : ci.h_samp_factor;
        const int v = src->num_components == 1 ? 1 : ci.v_samp_factor;
        const JDIMENSION w_blocks = turn ? ci.height_in_blocks : ci.width_in_blocks;
        const JDIMENSION h_blocks = turn ? ci.width_in_blocks : ci.height_in_blocks;
        const int new_h = turn ? v : h, new_v = turn ? h : v;
        ctx->moved[c] = src->mem->request_virt_barray(
            reinterpret_cast<j_common_ptr>(src), JPOOL_IMAGE, FALSE,
            round_up(w_blocks, new_h), round_up(h_blocks, new_v), JDIMENSION(new_v));
    }
    jvirt_barray_ptr* coefs = jpeg_read_coefficients(src);
    if (!scans_complete(src))
        return false;
    jpeg_read_icc_profile(src, &ctx->icc, &ctx->icc_size);

    // Move every block. The mirrored axis spans whole MCUs (the transform is
    // perfect), so its block count is exact; blocks past the picture's other
    // edge only pad the last MCU and are carried along or left zero.
    for (int c = 0; c < src->num_components; ++c) {
        const jpeg_component_info& ci = src->comp_info[c];
        const JDIMENSION src_w = ci.width_in_blocks, src_h = ci.height_in_blocks;
        const int h = src->num_components == 1 ? 1 : ci.h_samp_factor;
        const int v = src->num_components == 1 ? 1 : ci.v_samp_factor;
        const JDIMENSION src_rows = round_up(src_h, v), src_cols = round_up(src_w, h);
        const int new_h = turn ? v : h, new_v = turn ? h : v;
        const JDIMENSION out_cols = round_up(turn ? src_h : src_w, new_h);
        const JDIMENSION out_rows = round_up(turn ? src_w : src_h, new_v);
        for (JDIMENSION y0 = 0; y0 < out_rows; y0 += JDIMENSION(new_v)) {
            JBLOCKARRAY out = src->mem->access_virt_barray(reinterpret_cast<j_common_ptr>(src), ctx->moved[c], y0,
                                                           JDIMENSION(new_v), TRUE);
            for (int dy = 0; dy < new_v; ++dy) {
                const JDIMENSION y = y0 + JDIMENSION(dy);
                for (JDIMENSION x = 0; x < out_cols; ++x) {
                    // The source block whose pixels land here.
                    JDIMENSION sx = x, sy = y;
                    switch (t) {
                    case JpegTransform::RotateCw: sx = y; sy = src_h - 1 - x; break;
                    case JpegTransform::RotateCcw: sx = src_w - 1 - y; sy = x; break;
                    case JpegTransform::FlipH: sx = src_w - 1 - x; break;
                    case JpegTransform::FlipV: sy = src_h - 1 - y; break;
                    }
                    JCOEF* block = out[dy][x];
                    if (sx >= src_cols || sy >= src_rows) {
                        std::fill(block, block + DCTSIZE2, JCOEF(0));
                        continue;
                    }
                    JBLOCKARRAY in = src->mem->access_virt_barray(reinterpret_cast<j_common_ptr>(src), coefs[c], sy,
                                                                  1, FALSE);
                    move_block(in[0][sx], block, t);
                }
            }
        }
    }

    jpeg_create_compress(dst);
    ctx->dst_created = true;
    jpeg_copy_critical_parameters(src, dst);
    if (dst->num_components == 1)  // coded in single blocks, as read
        dst->comp_info[0].h_samp_factor = dst->comp_info[0].v_samp_factor = 1;
    if (turn) {
        std::swap(dst->image_width, dst->image_height);
        for (int c = 0; c < dst->num_components; ++c)
            std::swap(dst->comp_info[c].h_samp_factor, dst->comp_info[c].v_samp_factor);
        // A coefficient moved from (v, u) to (u, v) was quantised by the
        // table's (v, u) entry: the tables are transposed with the blocks.
        for (JQUANT_TBL* q : dst->quant_tbl_ptrs)
            if (q)
                for (int v = 0; v < DCTSIZE; ++v)
                    for (int u = v + 1; u < DCTSIZE; ++u)
                        std::swap(q->quantval[v * DCTSIZE + u], q->quantval[u * DCTSIZE + v]);
    }
    dst->optimize_coding = TRUE;
    jpeg_mem_dest(dst, &ctx->buffer, &ctx->size);
    jpeg_write_coefficients(dst, ctx->moved);
    if (ctx->icc && ctx->icc_size > 0)
        jpeg_write_icc_profile(dst, ctx->icc, ctx->icc_size);
    jpeg_finish_compress(dst);
    jpeg_finish_decompress(src);
    return true;
}

}  // namespace

LosslessJpeg transform_jpeg_lossless(const QByteArray& file, JpegTransform t, QByteArray& out)
{
    if (file.isEmpty())
        return LosslessJpeg::Failed;
    TransformContext ctx;
    init_error_manager(ctx.err);
    ctx.src.err = &ctx.err.pub;
    ctx.dst.err = &ctx.err.pub;
    init_source(ctx.source, reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()));
    ctx.file_bytes = std::size_t(file.size());
    bool ok = false;
    try {
        ok = run_transform(&ctx, t);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (ctx.dst_created)
        jpeg_destroy_compress(&ctx.dst);
    if (ctx.src_created)
        jpeg_destroy_decompress(&ctx.src);
    std::free(ctx.icc);
    ok = take_written(ctx.buffer, ctx.size, ok, out);
    if (ok)
        return LosslessJpeg::Done;
    return ctx.perfect ? LosslessJpeg::Failed : LosslessJpeg::NotPerfect;
}

}  // namespace lumtrex
