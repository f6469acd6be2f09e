/*
 * Isolates each test program's environment and supplies synthetic inputs, program runners and a
 * reader for a freedesktop Trash. Two namespace-scope objects set XDG_DATA_HOME and the messages
 * locale before main, so every child process inherits them; TempDir and DataHome change the
 * environment further for their lifetime and clean up in their destructors. trashed and restore
 * read and undo what a program put into a Trash, working on raw bytes wherever a name may not be
 * valid UTF-8.
 */
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumtrex::test {

namespace {

// Every test program, and every program it starts, gets a data folder of its
// own, removed at exit: files the tests overwrite go to the Trash there, never
// to the Trash of the user running the tests. A test program's main or a test
// may point XDG_DATA_HOME elsewhere still.
struct PrivateDataHome {
    // The XXXXXX becomes a unique suffix; the folder goes when this object is destroyed at exit.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/lumtrex-test-data-XXXXXX")};
    PrivateDataHome() { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path())); }
};
const PrivateDataHome g_data_home;

// The command line speaks the language of its messages locale. The tests read
// its lines in the program's own Chinese texts, so every program a test starts
// runs under Chinese messages, whatever the locale of the machine (LANG and
// the other categories stay: only LC_MESSAGES, which nothing else in the tests
// reads, decides). A test may choose another locale for its runs.
struct ChineseMessages {
    ChineseMessages()
    {
        // LC_ALL would override LC_MESSAGES, so it is cleared.
        qunsetenv("LC_ALL");
        qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    }
};
const ChineseMessages g_chinese_messages;

}  // namespace

TempDir::TempDir() : dir_(std::make_unique<QTemporaryDir>())
{
    // Only the path is set; the config folder itself is not created here.
    qputenv("LUMTREX_CONFIG_DIR", dir_->filePath(QStringLiteral("config")).toLocal8Bit());
}

namespace {
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
}  // namespace

// The folder is removed by its bytes first: QTemporaryDir cannot remove names
// that are no valid UTF-8, which some tests create.
TempDir::~TempDir() { ::nftw(QFile::encodeName(dir_->path()).constData(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

Bitmap photo_like(int width, int height)
{
    Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* r = b.row(y);
        for (int x = 0; x < width; ++x) {
            // Fixed seed, so every call gives the same picture; the top four bits make noise from
            // -8 to 7.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) & 15) - 8;
            // Red runs from 40 at the left edge to 220 at the right, green from 60 at the top to
            // 210 at the bottom; the width > 1 test avoids dividing by zero.
            const int base_r = 40 + 180 * x / (width > 1 ? width - 1 : 1);
            const int base_g = 60 + 150 * y / (height > 1 ? height - 1 : 1);
            // Blue alternates between 128 and 208 over blocks of 37 x 29 pixels.
            const int base_b = 128 + int(80 * ((x / 37 + y / 29) % 2));
            auto clamp = [](int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            r[3 * x] = clamp(base_b + noise);
            r[3 * x + 1] = clamp(base_g + noise);
            r[3 * x + 2] = clamp(base_r + noise);
        }
    }
    return b;
}

Bitmap pattern(int width, int height, PixelFormat format)
{
    Bitmap b = Bitmap::make(width, height, format);
    const int bits = storage_bits(format);
    // Formats of 8 bits or fewer are indexed: one palette entry per index, pixel (x, y) taking (3x
    // + 5y) mod n, and two entries become black and white.
    if (bits <= 8) {
        const int n = 1 << bits;
        Palette p(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            p[std::size_t(i)] = {std::uint8_t((i * 97 + 13) & 255), std::uint8_t((i * 53 + 200) & 255),
                                 std::uint8_t((i * 29 + 7) & 255)};
        if (n == 2)
            p = {{0, 0, 0}, {255, 255, 255}};
        b.set_palette(p);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b.set_index(x, y, (x * 3 + y * 5) % n);
        return b;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* r = b.row(y);
        for (int x = 0; x < width; ++x) {
            const int v = (x * 37 + y * 11) & 255;
            // Low byte first; Bit15 clears the top bit.
            if (bits == 16) {
                const unsigned px = unsigned(x * 1021 + y * 613) & 0xffff;
                r[2 * x] = std::uint8_t(px & 0xff);
                r[2 * x + 1] = std::uint8_t((px >> 8) & (format == PixelFormat::Bit15 ? 0x7f : 0xff));
            } else {
                const int n = bits / 8;
                r[n * x] = std::uint8_t(v);
                r[n * x + 1] = std::uint8_t(255 - v);
                r[n * x + 2] = std::uint8_t((x * y) & 255);
                if (n == 4)
                    r[n * x + 3] = std::uint8_t((x + y) * 16 & 255);
            }
        }
    }
    return b;
}

QByteArray with_exif_datetime(const QByteArray& jpeg, const QByteArray& date_time)
{
    // Little-endian TIFF block: header, one IFD with one ASCII entry, then the text.
    QByteArray text = date_time;
    text.append('\0');
    QByteArray tiff("II*\0", 4);
    auto u16 = [&](int v) { tiff.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((v >> (8 * i)) & 0xff));
    };
    u32(8);        // first IFD
    u16(1);        // one entry
    u16(0x0132);   // DateTime
    u16(2);        // ASCII
    u32(quint32(text.size()));
    // 8 header bytes, the 2-byte count, one 12-byte entry and the 4-byte next-IFD offset put the
    // text at 26.
    u32(8 + 2 + 12 + 4);  // value offset, right after the IFD
    u32(0);        // no next IFD
    tiff.append(text);
    QByteArray app1("Exif\0\0", 6);
    app1.append(tiff);
    // Counts its own two bytes but not the marker: a 20-byte date text makes the TIFF block 46
    // bytes, the APP1 body 52, the length 54.
    const int len = app1.size() + 2;
    QByteArray seg;
    seg.append(char(0xff)).append(char(0xe1)).append(char(len >> 8)).append(char(len & 0xff)).append(app1);
    // The segment goes after the first two bytes, the start-of-image marker.
    QByteArray out = jpeg.left(2);
    out.append(seg).append(jpeg.mid(2));
    return out;
}

bool set_mtime(const QString& path, qint64 secs)
{
    struct timespec t[2];
    t[0].tv_sec = time_t(secs);
    t[0].tv_nsec = 0;
    t[1] = t[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0) == 0;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as empty, like an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int run(const QString& program, const QStringList& args, QString* out, QString* err)
{
    QProcess p;
    p.start(program, args);
    // After two minutes it returns -1 without filling out or err; a crash fills them but still
    // gives -1.
    if (!p.waitForFinished(120000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int run_bytes(const QByteArray& program, const QList<QByteArray>& args, QByteArray* out, QByteArray* err)
{
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the pipe ends from surviving exec; the dup2 copies on 1 and 2 lack the
    // flag, so only those stay open in the program.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // 127 is the child's status when execv fails.
    if (pid == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The parent's write ends are closed above so that a read sees end of file once the child
    // closes its own.
    QByteArray o, e;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_fds = 2;
    // Both pipes are drained together, so a child filling one cannot block while the other is
    // awaited; the loop ends once both close, after two minutes without activity, or on a poll
    // error.
    while (open_fds > 0 && ::poll(fds, 2, 120000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            // A read interrupted by a signal keeps the pipe for the next round; end of file or
            // another error closes it.
            if (n > 0) {
                (i == 0 ? o : e).append(buf, n);
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    // A failed fork gets here too: with the write ends closed the loop ended at once, and pid < 0
    // gives -1.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    if (out)
        *out = o;
    if (err)
        *err = e;
    // Death by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keeping both the value and whether it was set lets the destructor unset a variable that was
// unset, rather than leave it empty.
DataHome::DataHome(const QString& folder)
    : old_(qgetenv("XDG_DATA_HOME")), had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
      trash_(folder + QStringLiteral("/Trash"))
{
    QDir().mkpath(folder);
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
}

DataHome::~DataHome()
{
    if (had_)
        qputenv("XDG_DATA_HOME", old_);
    else
        qunsetenv("XDG_DATA_HOME");
}

namespace {

QByteArray read_bytes(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, n);
    ::close(fd);
    return out;
}

}  // namespace

std::vector<TrashedFile> trashed(const QString& root)
{
    std::vector<TrashedFile> out;
    const QByteArray base = QFile::encodeName(root);
    // Listed by their bytes: a name that is no valid UTF-8 stays as it is.
    std::vector<QByteArray> infos;
    // A missing info folder gives no entries.
    if (DIR* d = ::opendir((base + "/info").constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name.endsWith(".trashinfo"))
                infos.push_back(name);
        }
        ::closedir(d);
    }
    // Byte order, independent of the directory's listing order.
    std::sort(infos.begin(), infos.end());
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
    for (const QByteArray& info_name : infos) {
        TrashedFile t;
        // Drops the 10 bytes of .trashinfo.
        t.name = info_name.chopped(10);
        const QByteArray text = read_bytes(base + "/info/" + info_name);
        const QList<QByteArray> lines = text.split('\n');
        bool header = !lines.isEmpty() && lines.first() == "[Trash Info]";
        bool plain = true;
        for (const QByteArray& line : lines) {
            if (line.startsWith("Path=")) {
                const QByteArray encoded = line.mid(5);
                // Every byte must be printable ASCII other than space; bytes from 128 up fail
                // whether char is signed or not.
                for (const char c : encoded)
                    plain = plain && c > 32 && c < 127;
                t.path = QByteArray::fromPercentEncoding(encoded);
            } else if (line.startsWith("DeletionDate=")) {
                t.deleted = QString::fromLatin1(line.mid(13));
            }
        }
        const QByteArray file = base + "/files/" + t.name;
        struct stat st {};
        // lstat, so a symbolic link counts as there even if it points nowhere; unreadable contents
        // give empty bytes.
        const bool there = ::lstat(file.constData(), &st) == 0;
        t.bytes = read_bytes(file);
        t.valid = header && plain && !t.path.isEmpty() && date.match(t.deleted).hasMatch() && there;
        out.push_back(t);
    }
    return out;
}

bool restore(const QString& root, const TrashedFile& entry, const QByteArray& prefix)
{
    const QByteArray base = QFile::encodeName(root);
    // Absolute paths stand as they are; a relative one gets prefix in front.
    const QByteArray to = entry.path.startsWith('/') ? entry.path : prefix + entry.path;
    struct stat st {};
    // Any existing name, a dangling link included, makes it refuse, so nothing is overwritten.
    if (::lstat(to.constData(), &st) == 0)
        return false;
    if (::rename((base + "/files/" + entry.name).constData(), to.constData()) != 0)
        return false;
    // True only once the description is removed as well.
    return ::unlink((base + "/info/" + entry.name + ".trashinfo").constData()) == 0;
}

}  // namespace lumtrex::test
