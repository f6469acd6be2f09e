// The program's side of the metadata module: opens it at the first call that
// needs exiv2 and forwards to it; and the check that spares loading it for
// files that cannot carry EXIF.
#include "imaging/codecs/codec_module.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/metadata_module.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/pixels/exts.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/files/native_path.h"


#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

namespace lumtrex {
namespace {

const MetadataFunctions* metadata_functions()
{
    static std::once_flag once;
    static const MetadataFunctions* table = nullptr;
    std::call_once(once, [] {
        QString why;
        table = static_cast<const MetadataFunctions*>(
            open_codec_module(kMetadataModule, kMetadataEntry, kMetadataModuleVersion, why));
    });
    return table;
}

std::uint32_t be32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A text chunk's keyword (its first bytes up to a NUL) names what it holds;
// exiv2 takes EXIF only from the "Raw profile type ..." ones (compared here
// without regard to case, to stay on the safe side).
bool exif_keyword(int fd, off_t data_at, std::uint32_t length)
{
    static const char kPrefix[] = "raw profile type";
    const std::size_t n = sizeof kPrefix - 1;
    char key[sizeof kPrefix];
    if (length < n || pread(fd, key, n, data_at) != ssize_t(n))
        return length >= n;  // unreadable: let exiv2 look
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != kPrefix[i])
            return false;
    return true;
}

// Walks a PNG's chunks from their headers alone. True when a chunk that can
// carry EXIF is met, or when the chunk list cannot be followed to its end.
bool png_may_hold_exif(int fd)
{
    off_t at = 8;
    unsigned char head[8];
    for (;;) {
        if (pread(fd, head, 8, at) != 8)
            return true;
        const std::uint32_t length = be32(head);
        if (length > 0x7fffffffu)
            return true;
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (!std::memcmp(type, "eXIf", 4))
            return true;
        if ((!std::memcmp(type, "tEXt", 4) || !std::memcmp(type, "zTXt", 4) || !std::memcmp(type, "iTXt", 4)) &&
            exif_keyword(fd, at + 8, length))
            return true;
        if (!std::memcmp(type, "IEND", 4))
            return false;
        at += off_t(12) + off_t(length);
    }
}

}  // namespace

bool may_hold_exif(const QString& path)
{
    const int fd = open(path_to_native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true;
    unsigned char sig[8];
    bool may = true;
    if (pread(fd, sig, 8, 0) == 8) {
        if (!std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8))
            may = png_may_hold_exif(fd);
        else if (!std::memcmp(sig, "BM", 2) || !std::memcmp(sig, "GIF87a", 6) || !std::memcmp(sig, "GIF89a", 6))
            may = false;
    }
    close(fd);
    return may;
}

// The EXIF block of a file in one of today's formats (exiv2 reads none of
// them here), from the format's own container; nullopt for other files.
std::optional<QByteArray> modern_exif(const QString& path)
{
    const auto format = modern_format_of_ext(file_ext(path).mid(1));
    if (!format)
        return std::nullopt;
    QFile file;
    PictureMetadata meta;
    if (!is_file(path) || !open_for_reading(file, path) || file.size() > (qint64(1) << 31))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (!modern_metadata(*format, bytes, meta))
        return QByteArray();
    return meta.exif;
}

QString exif_date_time(const QString& path)
{
    const MetadataFunctions* m = metadata_functions();
    if (!m)
        return {};
    if (const auto exif = modern_exif(path))
        return m->exif_date_time_of_block(*exif);
    return m->exif_date_time(path);
}

QString exif_date_time_of_block(const QByteArray& exif)
{
    const MetadataFunctions* m = metadata_functions();
    return m ? m->exif_date_time_of_block(exif) : QString();
}

bool metadata_blocks_for(const QString& source, const QByteArray& exif, const QByteArray& xmp, int width, int height,
                         QByteArray& exif_out, QByteArray& xmp_out)
{
    const MetadataFunctions* m = metadata_functions();
    return m && m->metadata_blocks_for(source, exif, xmp, width, height, exif_out, xmp_out);
}

bool embed_metadata_blocks(QByteArray& file, const QByteArray& exif, const QByteArray& xmp)
{
    const MetadataFunctions* m = metadata_functions();
    return m && m->embed_metadata_blocks(file, exif, xmp);
}

bool copy_metadata_into_jpeg(const QString& source, QByteArray& jpeg, int width, int height)
{
    const MetadataFunctions* m = metadata_functions();
    return m && m->copy_metadata_into_jpeg(source, jpeg, width, height);
}

void prepare_exiv2()
{
    if (const MetadataFunctions* m = metadata_functions())
        m->prepare_exiv2();
}

}  // namespace lumtrex
