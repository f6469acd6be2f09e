#include "platform/trash.h"

#include "imaging/files/native_path.h"
#include "imaging/files/write_all.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex {

namespace {

QString errno_text(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray folder_of(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

QByteArray name_of(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray uid_text() { return QByteArray::number(qulonglong(::geteuid())); }

// The home trash folder, from $XDG_DATA_HOME (ignored unless absolute) or the home folder.
QByteArray home_trash()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/')) {
        data = qgetenv("HOME");
        if (data.isEmpty())
            return {};
        data += "/.local/share";
    }
    return data + "/Trash";
}

// The file system of `path`, or where it does not exist yet, of its nearest existing folder.
bool device_of_nearest(QByteArray path, dev_t& dev)
{
    struct stat st {};
    while (!path.isEmpty()) {
        if (::stat(path.constData(), &st) == 0) {
            dev = st.st_dev;
            return true;
        }
        if (path == "/")
            return false;
        path = folder_of(path);
    }
    return false;
}

// A folder of ours: made with 0700 when missing; true when `path` is a folder and
// no symbolic link. `err` receives the reason otherwise.
bool own_folder(const QByteArray& path, int& err, bool check_owner)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        err = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        err = ENOTDIR;
        return false;
    }
    if (check_owner && st.st_uid != ::geteuid()) {
        err = EACCES;
        return false;
    }
    return true;
}

// The trash folder itself and its files/ and info/ folders.
bool trash_folders(const QByteArray& root, int& err, bool check_owner)
{
    return own_folder(root, err, check_owner) && own_folder(root + "/files", err, false) &&
           own_folder(root + "/info", err, false);
}

// The home trash, made with its parents when missing.
bool home_trash_folders(const QByteArray& root, int& err)
{
    errno = 0;
    if (!make_folders(path_from_native(folder_of(root)), 0700)) {
        // Something that is no folder stands where a folder belongs.
        err = errno == 0 || errno == EEXIST ? ENOTDIR : errno;
        return false;
    }
    return trash_folders(root, err, false);
}

// The top folder of the file system that holds `folder` (a real path): the
// highest folder above it on the same device.
QByteArray top_folder(const QByteArray& folder, dev_t dev)
{
    QByteArray top = folder;
    struct stat st {};
    while (top != "/") {
        const QByteArray up = folder_of(top);
        if (::stat(up.constData(), &st) != 0 || st.st_dev != dev)
            break;
        top = up;
    }
    return top;
}

struct Trash {
    QByteArray root;    // the trash folder
    QByteArray prefix;  // what Path= leaves out of the original path: empty in the home trash
};

// The trash of a file on device `dev` whose folder's real path is `folder`.
bool find_trash(const QByteArray& folder, dev_t dev, Trash& trash, QString& why)
{
    int err = 0;
    const QByteArray home = home_trash();
    dev_t home_dev = 0;
    if (!home.isEmpty() && device_of_nearest(home, home_dev) && home_dev == dev) {
        if (!home_trash_folders(home, err)) {
            why = QStringLiteral("回收站 %1 无法使用（%2）")
                      .arg(path_for_display(path_from_native(home)), errno_text(err));
            return false;
        }
        trash.root = home;
        trash.prefix.clear();
        return true;
    }
    const QByteArray top = top_folder(folder, dev);
    const QByteArray base = top == "/" ? QByteArray() : top;
    // An administrator's shared .Trash counts only as a real folder with the
    // sticky bit; each user has a folder of their own in it.
    const QByteArray shared = base + "/.Trash";
    struct stat st {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uid_text();
        if (trash_folders(mine, err, true)) {
            trash.root = mine;
            trash.prefix = base + '/';
            return true;
        }
    }
    const QByteArray own = base + "/.Trash-" + uid_text();
    if (!trash_folders(own, err, true)) {
        why = QStringLiteral("文件所在的文件系统（%1）上没有回收站，也无法建立（%2）")
                  .arg(path_for_display(path_from_native(top)), errno_text(err));
        return false;
    }
    trash.root = own;
    trash.prefix = base + '/';
    return true;
}

// Bytes that stay as they are in Path=; every other byte is percent-encoded.
bool plain_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

QByteArray percent_encoded(const QByteArray& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (plain_byte(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The name of the n-th try in files/ (n from 1): the original name, then
// "stem.n.ext", shortened so that NAME.trashinfo still fits in a folder.
QByteArray entry_name(const QByteArray& name, int n)
{
    constexpr int kLongest = NAME_MAX - 10;  // room for ".trashinfo"
    int dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot > 32)
        dot = int(name.size());
    QByteArray stem = name.left(dot);
    const QByteArray ext = name.mid(dot);
    const QByteArray number = n > 1 ? '.' + QByteArray::number(n) : QByteArray();
    const int room = kLongest - int(number.size() + ext.size());
    if (stem.size() > room) {
        int cut = room;
        // Never cut a UTF-8 character in two.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    return stem + number + ext;
}

// rename(2) that never replaces an existing entry.
int rename_no_replace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the flag: look first, then rename.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

QString reason(int err, const QByteArray& root)
{
    if (err == ENOSPC || err == EDQUOT)
        return QStringLiteral("回收站所在的磁盘已满");
    if (err == EXDEV)
        return QStringLiteral("回收站与文件不在同一文件系统上");
    return QStringLiteral("无法放入回收站 %1（%2）").arg(path_for_display(path_from_native(root)), errno_text(err));
}

// trash_file; `err` receives errno of a failed link or rename.
bool put(const QByteArray& given, TrashHow how, TrashEntry* entry, QString& why, int& err)
{
    err = 0;
    QByteArray path = given;
    if (!path.startsWith('/')) {
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) {
            why = errno_text(errno);
            return false;
        }
        path = QByteArray(cwd) + '/' + path;
        std::free(cwd);
    }
    const QByteArray name = name_of(path);
    char* real = ::realpath(folder_of(path).constData(), nullptr);
    if (!real || name.isEmpty() || name == "." || name == "..") {
        std::free(real);
        why = errno_text(ENOENT);
        return false;
    }
    const QByteArray folder = real;
    std::free(real);
    const QByteArray original = (folder == "/" ? QByteArray() : folder) + '/' + name;
    struct stat st {};
    if (::lstat(original.constData(), &st) != 0) {
        why = errno_text(errno);
        return false;
    }
    Trash trash;
    if (!find_trash(folder, st.st_dev, trash, why))
        return false;
    struct stat files_st {};
    if (::stat((trash.root + "/files").constData(), &files_st) != 0 || files_st.st_dev != st.st_dev) {
        why = reason(EXDEV, trash.root);
        return false;
    }
    QByteArray in_trash = original;
    if (!trash.prefix.isEmpty()) {
        if (!original.startsWith(trash.prefix)) {
            why = reason(EXDEV, trash.root);
            return false;
        }
        in_trash = original.mid(trash.prefix.size());
    }
    const QByteArray info_text = trash_info_text(in_trash, QDateTime::currentDateTime());
    for (int n = 1; n < 10000; ++n) {
        const QByteArray entry_base = entry_name(name, n);
        const QByteArray info = trash.root + "/info/" + entry_base + ".trashinfo";
        const QByteArray file = trash.root + "/files/" + entry_base;
        // The description first: whoever makes it owns the name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            why = reason(errno, trash.root);
            return false;
        }
        bool ok = write_all(fd, info_text) && ::fsync(fd) == 0;
        int write_err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            write_err = errno;
        }
        if (!ok) {
            ::unlink(info.constData());
            why = reason(write_err, trash.root);
            return false;
        }
        const int r = how == TrashHow::Link ? ::link(original.constData(), file.constData())
                                            : rename_no_replace(original, file);
        if (r == 0) {
            if (entry)
                *entry = {file, info};
            return true;
        }
        err = errno;
        ::unlink(info.constData());
        if (err == EEXIST)
            continue;  // a file without its description: leave it, take the next name
        why = reason(err, trash.root);
        return false;
    }
    why = reason(EEXIST, trash.root);
    return false;
}

}  // namespace

QByteArray trash_info_text(const QByteArray& path_in_trash, const QDateTime& deleted)
{
    return "[Trash Info]\nPath=" + percent_encoded(path_in_trash) + "\nDeletionDate=" +
           deleted.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

bool trash_file(const QByteArray& path, TrashHow how, TrashEntry* entry, QString* why)
{
    QString reason_text;
    int err = 0;
    const bool ok = put(path, how, entry, reason_text, err);
    if (!ok && why)
        *why = reason_text;
    return ok;
}

void trash_take_back(const TrashEntry& entry, const QByteArray& original, TrashHow how)
{
    if (how == TrashHow::Link) {
        ::unlink(entry.file.constData());
        ::unlink(entry.info.constData());
        return;
    }
    // Back under its own name; when that name was taken meanwhile the file
    // stays in the trash, restorable from there.
    if (rename_no_replace(entry.file, original) == 0)
        ::unlink(entry.info.constData());
}

KeptOriginal keep_in_trash(const QByteArray& target)
{
    KeptOriginal kept;
    TrashEntry entry;
    int err = 0;
    TrashHow how = TrashHow::Link;
    kept.ok = put(target, how, &entry, kept.why, err);
    // A file system without hard links (FAT, some network file systems): the
    // file is renamed into the trash instead, and the new file takes its name
    // a moment later.
    if (!kept.ok && (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS)) {
        how = TrashHow::Move;
        kept.why.clear();
        kept.ok = put(target, how, &entry, kept.why, err);
    }
    if (kept.ok) {
        kept.why.clear();
        kept.undo = [entry, target, how] { trash_take_back(entry, target, how); };
    }
    return kept;
}

}  // namespace lumtrex
