#include "platform/thumbnail_cache.h"

#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/files/native_path.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <climits>
#include <cstring>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(type_and_data), uInt(n)));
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

}  // namespace

// ---- PNG text chunks ----

std::optional<QHash<QByteArray, QByteArray>> png_text(const QByteArray& png)
{
    if (png.size() < 8 || std::memcmp(png.constData(), kPngSignature, 8) != 0)
        return std::nullopt;
    QHash<QByteArray, QByteArray> text;
    qsizetype at = 8;
    bool ended = false;
    while (!ended) {
        if (png.size() - at < 12)
            return std::nullopt;
        const quint32 length = read_be32(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            return std::nullopt;
        const char* type = png.constData() + at + 4;
        const char* data = type + 4;
        if (chunk_crc(type, qsizetype(length) + 4) != read_be32(data + length))
            return std::nullopt;
        const QByteArray kind(type, 4);
        const QByteArray body(data, qsizetype(length));
        if (kind == "tEXt") {
            const qsizetype nul = body.indexOf('\0');
            if (nul > 0)
                text.insert(body.left(nul), body.mid(nul + 1));
        } else if (kind == "iTXt") {
            // keyword \0 compression-flag method language \0 translated-keyword \0 text
            const qsizetype nul = body.indexOf('\0');
            if (nul > 0 && body.size() >= nul + 3 && body.at(nul + 1) == 0) {
                const qsizetype lang_end = body.indexOf('\0', nul + 3);
                const qsizetype key_end = lang_end < 0 ? -1 : body.indexOf('\0', lang_end + 1);
                if (key_end >= 0)
                    text.insert(body.left(nul), body.mid(key_end + 1));
            }
        } else if (kind == "IEND") {
            ended = true;
        }
        at += qsizetype(length) + 12;
    }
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

QString ThumbnailCache::entry_path(const QString& file) const
{
    const QByteArray md5 = QCryptographicHash::hash(file_uri(file), QCryptographicHash::Md5).toHex();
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
    const QString entry = entry_path(file);
    QFile f(entry);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxEntryBytes)
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    const auto text = png_text(bytes);
    if (!text || text->value("Thumb::URI") != file_uri(file))
        return std::nullopt;
    qint64 v = 0;
    if (!to_int(text->value("Thumb::MTime"), v) || v != stamp.mtime)
        return std::nullopt;
    if (text->contains("Thumb::Size") && (!to_int(text->value("Thumb::Size"), v) || v != stamp.size))
        return std::nullopt;
    if (text->contains(kChangeTimeKey) && (!to_int(text->value(kChangeTimeKey), v) || v != stamp.ctime))
        return std::nullopt;
    ImageResult r = decode_png(bytes);
    if (!r.ok())
        return std::nullopt;
    CachedThumbnail out;
    out.picture = r.bitmap.format() == PixelFormat::Bit24 || r.bitmap.format() == PixelFormat::Bit32
                      ? std::move(r.bitmap)
                      : to_24(r.bitmap);
    if (out.picture.empty())
        return std::nullopt;
    qint64 w = 0, h = 0;
    if (to_int(text->value("Thumb::Image::Width"), w) && to_int(text->value("Thumb::Image::Height"), h) && w > 0 &&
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
