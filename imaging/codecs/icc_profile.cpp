#include "imaging/codecs/icc_profile.h"

#include "imaging/codecs/loader.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/files/native_path.h"

#include <QFile>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace lumtrex {

namespace {

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool is_jpeg(const QByteArray& f) { return f.size() >= 3 && f.startsWith("\xff\xd8\xff"); }
bool is_png(const QByteArray& f) { return f.startsWith("\x89PNG\r\n\x1a\n"); }
bool is_tiff(const QByteArray& f)
{
    return f.startsWith(QByteArray("II*\0", 4)) || f.startsWith(QByteArray("MM\0*", 4)) ||
           f.startsWith(QByteArray("II+\0", 4)) || f.startsWith(QByteArray("MM\0+", 4));
}

// The APP2 chunks of a JPEG, each "ICC_PROFILE\0", its number (1..count), the
// count, then its part of the profile. Markers are walked up to the first scan.
QByteArray jpeg_profile(const QByteArray& file)
{
    const auto* d = reinterpret_cast<const unsigned char*>(file.constData());
    const qsizetype n = file.size();
    static const char kTag[] = "ICC_PROFILE";  // and its closing zero: 12 bytes
    std::vector<QByteArray> parts;
    std::vector<bool> seen;
    int count = 0;
    qsizetype pos = 2;
    while (pos + 1 < n) {
        if (d[pos] != 0xff)
            return {};  // not at a marker: damaged
        const unsigned char m = d[pos + 1];
        if (m == 0xff) {  // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7))
            continue;  // markers without a length
        if (m == 0xd9 || m == 0xda || pos + 2 > n)
            break;  // end of picture, first scan, or the file ends
        const qsizetype len = (qsizetype(d[pos]) << 8) | d[pos + 1];
        if (len < 2 || pos + len > n)
            return {};
        if (m == 0xe2 && len >= 2 + 14 && std::memcmp(d + pos + 2, kTag, 12) == 0) {
            const int seq = d[pos + 14], total = d[pos + 15];
            if (total == 0 || seq == 0 || seq > total || (count && total != count))
                return {};
            count = total;
            parts.resize(std::size_t(count));
            seen.resize(std::size_t(count));
            if (seen[std::size_t(seq - 1)])
                return {};  // the same chunk twice
            seen[std::size_t(seq - 1)] = true;
            parts[std::size_t(seq - 1)] = QByteArray(reinterpret_cast<const char*>(d + pos + 16), len - 16);
        }
        pos += len;
    }
    QByteArray profile;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!seen[i])
            return {};  // a chunk is missing
        profile += parts[i];
    }
    return profile;
}

// Inflates a zlib stream into at most `limit` bytes; empty when it is damaged or longer.
QByteArray inflate_bounded(const unsigned char* data, std::size_t size, qsizetype limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    int rc = Z_OK;
    char buf[16384];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (out.size() > limit)
            break;
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            break;  // the data ends before the stream does
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && out.size() <= limit ? out : QByteArray();
}

// A PNG's iCCP chunk: a name of 1 to 79 bytes, a zero, the compression method
// (0, deflate), then the compressed profile. Chunks are walked up to the pixels.
QByteArray png_profile(const QByteArray& file)
{
    const auto* d = reinterpret_cast<const unsigned char*>(file.constData());
    const std::size_t n = std::size_t(file.size());
    std::size_t pos = 8;
    while (pos + 8 <= n) {
        const std::size_t len = be32(d + pos);
        const unsigned char* type = d + pos + 4;
        if (len > n - pos - 8)
            return {};
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            return {};
        if (std::memcmp(type, "iCCP", 4) == 0) {
            const unsigned char* c = d + pos + 8;
            const void* zero = std::memchr(c, 0, std::min<std::size_t>(len, 80));
            if (!zero)
                return {};
            const std::size_t name = std::size_t(static_cast<const unsigned char*>(zero) - c);
            if (name == 0 || name + 2 > len || c[name + 1] != 0)
                return {};
            return inflate_bounded(c + name + 2, len - name - 2, kMaxIccBytes);
        }
        pos += 8 + len + 4;
    }
    return {};
}

}  // namespace

bool icc_profile_sound(const QByteArray& profile)
{
    if (profile.size() < 128 || profile.size() > kMaxIccBytes)
        return false;
    const auto* d = reinterpret_cast<const unsigned char*>(profile.constData());
    return be32(d) == std::uint32_t(profile.size()) && std::memcmp(d + 36, "acsp", 4) == 0;
}

QByteArray icc_colour_space(const QByteArray& profile)
{
    return icc_profile_sound(profile) ? profile.mid(16, 4) : QByteArray();
}

QByteArray icc_profile_of(const QByteArray& file)
{
    QByteArray profile;
    if (is_jpeg(file))
        profile = jpeg_profile(file);
    else if (is_png(file))
        profile = png_profile(file);
    else if (is_tiff(file))
        profile = tiff_icc_profile(file);
    else if (const auto modern = modern_format_of_bytes(file.left(16))) {
        PictureMetadata meta;
        if (modern_format_built(*modern) && modern_metadata(*modern, file, meta))
            profile = meta.icc;
    }
    return icc_profile_sound(profile) ? profile : QByteArray();
}

QByteArray icc_profile_of_file(const QString& path)
{
    QFile f;
    if (!is_file(path) || !open_for_reading(f, path))
        return {};
    QByteArray head = f.read(16);
    // TIFF and today's formats keep their profile anywhere in the file.
    if (is_tiff(head) || modern_format_of_bytes(head)) {
        QByteArray whole;
        return read_file_bytes(path, whole) ? icc_profile_of(whole) : QByteArray();
    }
    if (!is_jpeg(head) && !is_png(head))
        return {};
    // The profile lies before the pixel data: at most a JPEG's largest profile
    // and the other markers before it.
    head += f.read(kMaxIccBytes + (qsizetype(1) << 20));
    return icc_profile_of(head);
}

}  // namespace lumtrex
