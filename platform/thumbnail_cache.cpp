#include "platform/thumbnail_cache.h"

#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/files/native_path.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumtrex {

namespace {

const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

// Our own key: the change time of the file the entry was made from.
const QByteArray kChangeTimeKey = "X-Lumtrex::CTime";

// Largest entry read: a 128 x 128 RGBA picture with its chunks is far below it.
constexpr qint64 kMaxEntryBytes = 4 << 20;

quint32 read_be32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

void append_be32(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24));
    out.append(char(v >> 16));
    out.append(char(v >> 8));
    out.append(char(v));
}

quint32 chunk_crc(const char* type_and_data, qsizetype n)
{
    return quint32(libdeflate_crc32(0, type_and_data, std::size_t(n)));
}

// An entry goes to a temporary name in the cache folder and is renamed over the
// old one, so a reader never sees half of it. It is not flushed to the disk
// first: an entry that a crash loses or cuts short fails its checks and is
// simply made again, while waiting for the disk before every thumbnail would
// hold the builder up longer than making the thumbnail takes.
bool write_entry(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = path_to_native(path);
    QByteArray temp = target + ".tmp-";
    for (int i = 0; i < 8; ++i)
        temp += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.constData(), target.constData()) == 0)
        return true;
    ::unlink(temp.constData());
    return false;
}

bool to_int(const QByteArray& text, qint64& out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok;
}

// Calls chunk(type, data, length) for every chunk from the first to IEND;
// false when the bytes are no PNG or a chunk is cut short or fails its CRC.
template <typename F>
bool each_chunk(const QByteArray& png, F&& chunk)
{
    if (png.size() < 8 || std::memcmp(png.constData(), kPngSignature, 8) != 0)
        return false;
    qsizetype at = 8;
    for (;;) {
        if (png.size() - at < 12)
            return false;
        const quint32 length = read_be32(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            return false;
        const char* type = png.constData() + at + 4;
        const char* data = type + 4;
        if (chunk_crc(type, qsizetype(length) + 4) != read_be32(data + length))
            return false;
        chunk(type, data, length);
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        at += qsizetype(length) + 12;
    }
}

// Adds the text of a tEXt or uncompressed iTXt chunk; a later key replaces an earlier one.
void add_text(QHash<QByteArray, QByteArray>& text, const char* kind, const char* data, quint32 length)
{
    const bool plain = std::memcmp(kind, "tEXt", 4) == 0;
    if (!plain && std::memcmp(kind, "iTXt", 4) != 0)
        return;
    const QByteArray body = QByteArray::fromRawData(data, qsizetype(length));
    const qsizetype nul = body.indexOf('\0');
    if (nul <= 0)
        return;
    if (plain) {
        text.insert(QByteArray(data, nul), QByteArray(data + nul + 1, body.size() - nul - 1));
        return;
    }
    // keyword \0 compression-flag method language \0 translated-keyword \0 text
    if (body.size() >= nul + 3 && body.at(nul + 1) == 0) {
        const qsizetype lang_end = body.indexOf('\0', nul + 3);
        const qsizetype key_end = lang_end < 0 ? -1 : body.indexOf('\0', lang_end + 1);
        if (key_end >= 0)
            text.insert(QByteArray(data, nul), QByteArray(data + key_end + 1, body.size() - key_end - 1));
    }
}

// Reads a whole entry; false when it cannot be opened or is larger than kMaxEntryBytes.
bool read_entry(const QString& path, QByteArray& out)
{
    const int fd = ::open(path_to_native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxEntryBytes;
    if (ok) {
        out.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, std::size_t(out.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        // A file cut short meanwhile is read as it is now: its chunks tell.
        out.truncate(got);
    }
    ::close(fd);
    return ok;
}

// What the entry's picture needs, gathered on the walk over its chunks.
struct EntryLayout {
    const char* header = nullptr;  // IHDR's 13 bytes when it is the first chunk
    QByteArray data;               // the IDAT chunks' bytes, one after the other
    bool plain = true;             // nothing else that changes how the picture decodes
    bool data_done = false;        // a chunk other than IDAT has followed the IDATs
    void add(const char* kind, const char* bytes, quint32 length, bool first)
    {
        if (std::memcmp(kind, "IHDR", 4) == 0) {
            if (first && length == 13)
                header = bytes;
            else
                plain = false;
        } else if (std::memcmp(kind, "IDAT", 4) == 0) {
            if (data_done)
                plain = false;
            data.append(bytes, qsizetype(length));
        } else {
            data_done = !data.isEmpty();
            // Transparency adds alpha, a palette or any other critical chunk is
            // left to libpng; text and other ancillary chunks change nothing.
            if (std::memcmp(kind, "tRNS", 4) == 0 || (std::memcmp(kind, "IEND", 4) != 0 && (kind[0] & 0x20) == 0))
                plain = false;
        }
    }
};

// The Paeth predictor of a byte from its left, upper and upper-left neighbours.
inline std::uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filter of one row in place; `up` is the row above, unfiltered
// (zeros for the first). False for an unknown filter.
bool unfilter_row(int filter, std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < n; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            row[i] = std::uint8_t(row[i] + up[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = std::uint8_t(row[i] + (up[i] >> 1));
        for (std::size_t i = bpp; i < n; ++i)
            row[i] = std::uint8_t(row[i] + ((row[i - bpp] + up[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = std::uint8_t(row[i] + up[i]);
        for (std::size_t i = bpp; i < n; ++i)
            row[i] = std::uint8_t(row[i] + paeth(row[i - bpp], up[i], up[i - bpp]));
        return true;
    default:
        return false;
    }
}

#if defined(__SSE2__)
// The bytes of one pixel as one number, first byte lowest, and back, built in
// registers (a copy through memory of 3 bytes read back as 4 stalls the load).
template <std::size_t bpp>
inline std::uint32_t load_pixel(const std::uint8_t* p)
{
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    if (bpp == 4)
        v |= std::uint32_t(p[3]) << 24;
    return v;
}

template <std::size_t bpp>
inline void store_pixel(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    if (bpp == 4)
        p[3] = std::uint8_t(v >> 24);
}

// Two pixels side by side, as 16-bit lanes: the first in lanes 0 - 3, the second in 4 - 7.
inline __m128i two_pixels(std::uint32_t first, std::uint32_t second)
{
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128(std::int64_t(std::uint64_t(second) << 32 | first)), _mm_setzero_si128());
}

// x plus the Paeth predictor of a (left), b (above), c (above left), lane by lane.
inline __m128i paeth_add(__m128i x, __m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i pa = _mm_sub_epi16(b, c);    // p - a, with p = a + b - c
    __m128i pb = _mm_sub_epi16(a, c);    // p - b
    __m128i pc = _mm_add_epi16(pa, pb);  // p - c
    pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
    pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
    pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
    const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i take_a = _mm_cmpeq_epi16(least, pa);
    const __m128i take_b = _mm_andnot_si128(take_a, _mm_cmpeq_epi16(least, pb));
    const __m128i take_c = _mm_andnot_si128(_mm_or_si128(take_a, take_b), _mm_cmpeq_epi16(zero, zero));
    const __m128i predicted =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(take_a, a), _mm_and_si128(take_b, b)), _mm_and_si128(take_c, c));
    return _mm_and_si128(_mm_add_epi16(x, predicted), _mm_set1_epi16(0xff));
}

// Undoes the Paeth filter of four rows at once, each one pixel behind the row
// above it: at step k row r does its pixel k - r, whose neighbours above the
// row above did at steps k - 1 and k - 2. Each pixel waits for the one to its
// left, so a row alone leaves the processor idle most of the time; rows 0 and 1
// share one register, rows 2 and 3 another, and the two run side by side. The
// comparisons are made without branches: which neighbour predicts a byte
// follows no pattern in a photo, and a mispredicted branch per byte had cost
// more than all the rest of reading the entry. On rows of noise this takes
// half the time of the rows one by one with branches. Kept out of line:
// inlined into the look-up, its state went to the stack at every step.
template <std::size_t bpp>
[[gnu::noinline]] void unpaeth_four_rows(std::uint8_t* row, const std::uint8_t* up, std::size_t n)
{
    const std::size_t w = n / bpp, stride = n + 1;
    std::uint8_t* rows[4] = {row, row + stride, row + 2 * stride, row + 3 * stride};
    const __m128i zero = _mm_setzero_si128();
    __m128i a01 = zero, a23 = zero, c01 = zero, c23 = zero;
    // Before its first pixel a row reads zeros, has zeros above it and so
    // makes zeros: its left and upper-left neighbours are zero when it starts.
    // Past its last pixel it is no longer written.
    for (std::size_t k = 0; k < w + 3; ++k) {
        std::uint32_t x[4] = {0, 0, 0, 0};
        for (std::size_t r = 0; r < 4; ++r)
            if (k >= r && k - r < w)
                x[r] = load_pixel<bpp>(rows[r] + (k - r) * bpp);
        const __m128i above = k < w ? two_pixels(load_pixel<bpp>(up + k * bpp), 0) : zero;
        const __m128i b01 = _mm_unpacklo_epi64(above, a01);
        const __m128i b23 = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(a01), _mm_castsi128_pd(a23), 1));
        a01 = paeth_add(two_pixels(x[0], x[1]), a01, b01, c01);
        a23 = paeth_add(two_pixels(x[2], x[3]), a23, b23, c23);
        c01 = b01;
        c23 = b23;
        const std::uint64_t p01 = std::uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(a01, a01)));
        const std::uint64_t p23 = std::uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(a23, a23)));
        const std::uint32_t done[4] = {std::uint32_t(p01), std::uint32_t(p01 >> 32), std::uint32_t(p23),
                                       std::uint32_t(p23 >> 32)};
        for (std::size_t r = 0; r < 4; ++r)
            if (k >= r && k - r < w)
                store_pixel<bpp>(rows[r] + (k - r) * bpp, done[r]);
    }
}
#endif

// Undoes the filters of `height` rows of `n` bytes each, each after its filter
// byte, in place; `zeros` is n zero bytes (above the first row). False for an
// unknown filter.
bool unfilter_rows(std::uint8_t* raw, std::size_t n, std::size_t height, std::size_t bpp, const std::uint8_t* zeros)
{
    const std::uint8_t* up = zeros;
    for (std::size_t y = 0; y < height;) {
        std::uint8_t* row = raw + y * (n + 1);
#if defined(__SSE2__)
        if (y + 3 < height && row[0] == 4 && row[n + 1] == 4 && row[2 * (n + 1)] == 4 && row[3 * (n + 1)] == 4) {
            if (bpp == 3)
                unpaeth_four_rows<3>(row + 1, up, n);
            else
                unpaeth_four_rows<4>(row + 1, up, n);
            up = row + 3 * (n + 1) + 1;
            y += 4;
            continue;
        }
#endif
        if (!unfilter_row(row[0], row + 1, up, n, bpp))
            return false;
        up = row + 1;
        ++y;
    }
    return true;
}

// The picture of an entry as most programs write them (8-bit RGB or RGBA, not
// interlaced, no transparency or palette chunk), inflated in one go and
// unfiltered here: libpng works a row at a time, inflating each row on its own
// and copying it twice, which for a 128-pixel entry costs as much again. The
// pixels are those decode_png gives (24-bit BGR or 32-bit BGRA). Empty when the
// entry is of another kind or its data does not come out at exactly its size;
// decode_png then has the last word.
Bitmap decode_plain_entry(const EntryLayout& layout)
{
    if (!layout.plain || !layout.header || layout.data.isEmpty())
        return {};
    const auto* h = reinterpret_cast<const unsigned char*>(layout.header);
    const quint32 w = read_be32(layout.header), ht = read_be32(layout.header + 4);
    const int depth = h[8], colour = h[9];
    // Compression, filter method and interlacing: 0 is the only kind here.
    if (w == 0 || ht == 0 || w > 1024 || ht > 1024 || depth != 8 || (colour != 2 && colour != 6) || h[10] != 0 ||
        h[11] != 0 || h[12] != 0)
        return {};
    const std::size_t bpp = colour == 6 ? 4 : 3;
    const std::size_t n = std::size_t(w) * bpp;
    const std::size_t raw_size = (n + 1) * ht;
    std::vector<std::uint8_t> raw(raw_size + n);  // the filtered rows, then a row of zeros for "above the first"
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater)
        return {};
    std::size_t used = 0, made = 0;
    if (libdeflate_zlib_decompress_ex(inflater.get(), layout.data.constData(), std::size_t(layout.data.size()), raw.data(),
                                      raw_size, &used, &made) != LIBDEFLATE_SUCCESS ||
        used != std::size_t(layout.data.size()) || made != raw_size)
        return {};
    Bitmap out = Bitmap::make_for_overwrite(int(w), int(ht), colour == 6 ? PixelFormat::Bit32 : PixelFormat::Bit24);
    if (out.empty())
        return {};
    if (!unfilter_rows(raw.data(), n, ht, bpp, raw.data() + raw_size))
        return {};
    for (quint32 y = 0; y < ht; ++y) {
        const std::uint8_t* s = raw.data() + y * (n + 1) + 1;
        std::uint8_t* d = out.row(int(y));
        for (std::size_t i = 0; i < n; i += bpp) {
            d[i] = s[i + 2];
            d[i + 1] = s[i + 1];
            d[i + 2] = s[i];
            if (bpp == 4)
                d[i + 3] = s[i + 3];
        }
    }
    return out;
}

}  // namespace

// ---- PNG text chunks ----

std::optional<QHash<QByteArray, QByteArray>> png_text(const QByteArray& png)
{
    QHash<QByteArray, QByteArray> text;
    if (!each_chunk(png, [&](const char* kind, const char* data, quint32 length) {
            add_text(text, kind, data, length);
        }))
        return std::nullopt;
    return text;
}

QByteArray png_with_text(const QByteArray& png, const QList<QPair<QByteArray, QByteArray>>& text)
{
    // Signature, then the 13-byte IHDR chunk (25 bytes with length, type and CRC).
    constexpr qsizetype kHeaderEnd = 8 + 25;
    if (png.size() < kHeaderEnd || std::memcmp(png.constData(), kPngSignature, 8) != 0 ||
        png.mid(12, 4) != "IHDR" || read_be32(png.constData() + 8) != 13)
        return {};
    QByteArray out = png.left(kHeaderEnd);
    for (const auto& [key, value] : text) {
        QByteArray chunk = "tEXt" + key + '\0' + value;
        append_be32(out, quint32(chunk.size() - 4));
        out += chunk;
        append_be32(out, chunk_crc(chunk.constData(), chunk.size()));
    }
    out += png.mid(kHeaderEnd);
    return out;
}

// ---- the cache ----

QString ThumbnailCache::default_folder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base + QStringLiteral("/thumbnails/normal"));
}

ThumbnailCache::ThumbnailCache(QString folder) : folder_(QDir::cleanPath(folder)) {}

std::optional<FileStamp> ThumbnailCache::stamp_of(const QString& file)
{
    struct stat st {};
    if (::stat(path_to_native(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{qint64(st.st_mtim.tv_sec), qint64(st.st_size), qint64(st.st_ctim.tv_sec)};
}

QByteArray ThumbnailCache::file_uri(const QString& file) { return lumtrex::file_uri(file); }

QString ThumbnailCache::entry_path(const QString& file) const { return path_of_entry(file_uri(file)); }

QString ThumbnailCache::path_of_entry(const QByteArray& uri) const
{
    const QByteArray md5 = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(md5) + QStringLiteral(".png");
}

bool ThumbnailCache::may_cache(const QString& file) const
{
    // The thumbnail folder holds normal/, large/, fail/ ...; none of it is thumbnailed.
    const QString root = absolute_folder(folder_);
    const QString path = absolute_path(file);
    return !path.startsWith(root + QLatin1Char('/'));
}

std::optional<CachedThumbnail> ThumbnailCache::lookup(const QString& file, const FileStamp& stamp) const
{
    if (!may_cache(file))
        return std::nullopt;
    const QByteArray uri = file_uri(file);
    QByteArray bytes;
    if (!read_entry(path_of_entry(uri), bytes))
        return std::nullopt;
    QHash<QByteArray, QByteArray> text;
    EntryLayout layout;
    layout.data.reserve(bytes.size());
    bool first = true;
    if (!each_chunk(bytes, [&](const char* kind, const char* data, quint32 length) {
            add_text(text, kind, data, length);
            layout.add(kind, data, length, first);
            first = false;
        }))
        return std::nullopt;
    if (text.value("Thumb::URI") != uri)
        return std::nullopt;
    qint64 v = 0;
    if (!to_int(text.value("Thumb::MTime"), v) || v != stamp.mtime)
        return std::nullopt;
    if (text.contains("Thumb::Size") && (!to_int(text.value("Thumb::Size"), v) || v != stamp.size))
        return std::nullopt;
    if (text.contains(kChangeTimeKey) && (!to_int(text.value(kChangeTimeKey), v) || v != stamp.ctime))
        return std::nullopt;
    Bitmap picture = decode_plain_entry(layout);
    if (picture.empty()) {
        ImageResult r = decode_png(bytes);
        if (!r.ok())
            return std::nullopt;
        picture = std::move(r.bitmap);
    }
    CachedThumbnail out;
    out.picture = picture.format() == PixelFormat::Bit24 || picture.format() == PixelFormat::Bit32
                      ? std::move(picture)
                      : to_24(picture);
    if (out.picture.empty())
        return std::nullopt;
    qint64 w = 0, h = 0;
    if (to_int(text.value("Thumb::Image::Width"), w) && to_int(text.value("Thumb::Image::Height"), h) && w > 0 &&
        h > 0 && w <= INT_MAX && h <= INT_MAX)
        out.full_size = QSize(int(w), int(h));
    else
        out.full_size = QSize(out.picture.width(), out.picture.height());
    return out;
}

bool ThumbnailCache::store(const QString& file, const FileStamp& stamp, const Bitmap& picture, QSize full_size) const
{
    if (picture.empty() || picture.width() > kSize || picture.height() > kSize || !may_cache(file))
        return false;
    QByteArray png;
    if (!encode_png(picture, png))
        return false;
    png = png_with_text(png, {
                                 {"Thumb::URI", file_uri(file)},
                                 {"Thumb::MTime", QByteArray::number(stamp.mtime)},
                                 {"Thumb::Size", QByteArray::number(stamp.size)},
                                 {kChangeTimeKey, QByteArray::number(stamp.ctime)},
                                 {"Thumb::Image::Width", QByteArray::number(full_size.width())},
                                 {"Thumb::Image::Height", QByteArray::number(full_size.height())},
                                 {"Software", "Lumtrex"},
                             });
    if (png.isEmpty() || !make_folders(folder_, 0700))
        return false;
    return write_entry(entry_path(file), png);
}

}  // namespace lumtrex
