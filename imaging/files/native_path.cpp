/*
 * Converts between byte paths and QString without losing bytes: valid UTF-8 decodes as text, and
 * each byte that starts no valid sequence becomes U+DC00 plus that byte, which path_to_native
 * turns back into the raw byte. path_for_display shows those escapes as U+FFFD, and path_on_disk
 * maps such displayed text back to a real name by matching folder entries. The remaining helpers
 * resolve absolute paths, stat, open, list and create folders and build file URIs, always passing
 * the native bytes to the system.
 */
#include "imaging/files/native_path.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lumtrex {

namespace {

// Bytes below 0x80 always decode, so only U+DC80..U+DCFF are ever produced: byte 0xFF becomes
// U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;  // a byte b >= 0x80 becomes U+DC00 + b

// The length of the valid UTF-8 sequence at p (at most `left` bytes), 0 when
// there is none: truncated, overlong, a surrogate or beyond U+10FFFF.
int valid_sequence(const unsigned char* p, qsizetype left, char32_t& cp)
{
    const unsigned char b = p[0];
    int n = 0;
    char32_t min = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation loop so it never reads past the end of the buffer.
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong; ED A0 80 decodes to
    // 0xD800 and is rejected as a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Bytes known to be valid UTF-8 as text. QString::fromUtf8 drops a byte order
// mark at the start, which is a character like any other in a name.
QString utf8_text(const char* p, qsizetype n)
{
    if (n >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(p + 3, n - 3);
    return QString::fromUtf8(p, n);
}

bool is_escape(char16_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

QString sys_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

QString path_from_native(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // Nearly every name is plain UTF-8: Qt's decoder gives what it gave before.
    qsizetype i = 0;
    // Finds the longest valid prefix; i stops at the first undecodable byte.
    for (; i < size;) {
        char32_t cp;
        const int n = valid_sequence(p + i, size - i, cp);
        if (n == 0)
            break;
        i += n;
    }
    if (i == size)
        return utf8_text(bytes.constData(), size);
    QString out = utf8_text(bytes.constData(), i);
    out.reserve(size);
    while (i < size) {
        char32_t cp;
        const int n = valid_sequence(p + i, size - i, cp);
        // Escapes one byte only and resumes decoding at the next, so "a", 0xFF, "b" gives "a",
        // U+DCFF, "b".
        if (n == 0) {
            out += QChar(char16_t(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        // Characters above U+FFFF take a surrogate pair, whose low half each_escape must skip.
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += n;
    }
    return out;
}

QString path_from_native(const char* bytes) { return path_from_native(QByteArray(bytes)); }

QStringList paths_from_native(int argc, char** argv, int first)
{
    QStringList out;
    for (int i = first; i < argc; ++i)
        out << path_from_native(argv[i]);
    return out;
}

namespace {

// Calls f(i) for each escaped byte at index i (a lone U+DC80..U+DCFF; the low
// half of a surrogate pair is a character, not an escape); stops when f returns false.
template <class F>
void each_escape(const QString& path, F f)
{
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = path.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(path.at(i + 1).unicode()))
            ++i;
        else if (is_escape(c) && !f(i))
            return;
    }
}

}  // namespace

bool has_escaped_bytes(const QString& path)
{
    bool found = false;
    // The lambda sets found and returns false, stopping at the first escape.
    each_escape(path, [&](qsizetype) { return !(found = true); });
    return found;
}

QByteArray path_to_native(const QString& path)
{
    QByteArray out;
    qsizetype done = 0;  // the text before this index is converted
    each_escape(path, [&](qsizetype i) {
        out += QStringView(path).mid(done, i - done).toUtf8();
        // Subtracting the base restores the byte: U+DCFF gives 0xFF.
        out += char(path.at(i).unicode() - kEscapeBase);
        done = i + 1;
        return true;
    });
    // An escape at index 0 still sets done to 1, so done == 0 means no escape was seen and the
    // whole path encodes as UTF-8.
    return done == 0 ? path.toUtf8() : out + QStringView(path).mid(done).toUtf8();
}

QString path_for_display(const QString& path)
{
    QString out = path;
    each_escape(path, [&](qsizetype i) {
        // Different byte names can thus display alike; path_on_disk deals with that.
        out[i] = QChar::ReplacementCharacter;
        return true;
    });
    return out;
}

QString absolute_path(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    std::vector<char> buf(4096);
    // getcwd fails with ERANGE while the buffer is too small, so it doubles from 4096 to 8192 and
    // on; any other error falls back to cleaning the path as given.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return QDir::cleanPath(path);
        buf.resize(buf.size() * 2);
    }
    const QString cwd = path_from_native(buf.data());
    // An empty path gives the working folder itself.
    return QDir::cleanPath(path.isEmpty() ? cwd : cwd + QLatin1Char('/') + path);
}

QString absolute_folder(const QString& path)
{
    const QString abs = absolute_path(path);
    const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
    // "/a" has its slash at 0 and gives "/"; "/a/b" gives "/a".
    return slash <= 0 ? QStringLiteral("/") : abs.left(slash);
}

QString nearest_text_path(const QString& path)
{
    QString p = absolute_path(path);
    // Climbs to parent folders until no escaped byte is left; "/" has none, so the loop ends.
    while (has_escaped_bytes(p))
        p = absolute_folder(p);
    return p;
}

PathStat path_stat(const QString& path, bool follow_links)
{
    PathStat s;
    if (path.isEmpty())
        return s;
    const QByteArray name = path_to_native(path);
    struct stat st {};
    // With lstat a link reports is_link and not its target's type; any failure returns the default
    // PathStat with exists false.
    if ((follow_links ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return s;
    s.exists = true;
    s.is_file = S_ISREG(st.st_mode);
    s.is_dir = S_ISDIR(st.st_mode);
    s.is_link = S_ISLNK(st.st_mode);
    s.size = qint64(st.st_size);
    // Nanoseconds are truncated to whole milliseconds.
    s.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    return s;
}

// Passes false, so a link counts as existing even when its target is gone.
bool path_exists(const QString& path) { return path_stat(path, false).exists; }
bool is_file(const QString& path) { return path_stat(path).is_file; }
bool is_dir(const QString& path) { return path_stat(path).is_dir; }

bool open_for_reading(QFile& file, const QString& path, QString* error)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; reads of a regular
    // file are not affected by it.
    const int fd = ::open(path_to_native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = sys_error(errno);
        return false;
    }
    // Clears O_NONBLOCK again so later reads wait normally; if F_GETFL fails the flag stays set.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

QStringList folder_names(const QString& folder)
{
    QStringList out;
    DIR* d = ::opendir(path_to_native(folder).constData());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // Decoded with escapes, so an undecodable name can still be reopened from the returned
        // text.
        out << path_from_native(e->d_name);
    }
    ::closedir(d);
    return out;
}

QString path_on_disk(const QString& listed)
{
    // Returns unchanged when there is no U+FFFD, or when a name really containing U+FFFD exists.
    if (!listed.contains(QChar::ReplacementCharacter) || path_exists(listed))
        return listed;
    const QString abs = absolute_path(listed);
    const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
    // The folder is resolved first, recursively, so its own replaced characters are matched before
    // the last name.
    const QString folder = slash <= 0 ? QStringLiteral("/") : path_on_disk(abs.left(slash));
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString name = abs.mid(slash + 1);
    if (!name.contains(QChar::ReplacementCharacter))
        return prefix + name;
    QString found;
    for (const QString& n : folder_names(folder)) {
        // An entry matches when it shows as the given text either through this file's escapes or
        // through Qt's decodeName of its bytes.
        if (path_for_display(n) != name && QFile::decodeName(path_to_native(n)) != name)
            continue;
        if (!found.isNull())
            return listed;  // two names look alike: which one was meant is unknown
        found = n;
    }
    return found.isNull() ? listed : prefix + found;
}

bool make_folders(const QString& folder, unsigned mode)
{
    const QString abs = absolute_path(folder);
    if (is_dir(abs))
        return true;
    const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
    // Parents are created first; slash > 0 stops the recursion at the root.
    if (slash > 0 && !make_folders(abs.left(slash), mode))
        return false;
    // A folder that appears between the check and mkdir still counts as success; a file of that
    // name does not.
    return ::mkdir(path_to_native(abs).constData(), mode_t(mode)) == 0 || (errno == EEXIST && is_dir(abs));
}

bool make_folder(const QString& folder)
{
    // Unlike make_folders, no parents are created and an existing folder gives false.
    return ::mkdir(path_to_native(absolute_path(folder)).constData(), 0777) == 0;
}

// Percent-encodes the raw bytes, so an escaped U+DCFF goes out as %FF.
QByteArray file_uri(const QString& path)
{
    // A path keeps letters, digits and -_.~ (never encoded) and !*'()/:@&=+$, unescaped.
    return "file://" + path_to_native(absolute_path(path)).toPercentEncoding("!*'()/:@&=+$,");
}

}  // namespace lumtrex
