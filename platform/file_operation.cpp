/*
 * Copies, moves and deletes files and folders, asking the FileOpUi to confirm deletes and
 * overwrites and reporting progress it can stop. file_operation makes one Runner per call. run
 * first measures every source in work units, then handles each top-level item with copy_item,
 * move_item or delete_item, which recurse into folders. While one item is copied or moved, each
 * entry it newly creates is listed in created_, so a cancel or failure rolls back that item; items
 * already finished stay. A file is written under a temporary name in the target folder, flushed,
 * and only then renamed to its target name.
 */
#include "platform/file_operation.h"

#include "imaging/files/native_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex {

namespace fs = std::filesystem;

namespace {

// Paths are handled as the bytes the file system stores, so names that are no
// valid UTF-8 survive a copy inside a folder.
std::string to_native(const QString& path) { return path_to_native(path).toStdString(); }
QString to_qt(const std::string& path) { return path_from_native(QByteArray::fromStdString(path)); }

// A trailing slash is not doubled: "/" and "a" give "/a".
std::string join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// Trailing slashes go first: "/a/b/" gives "b"; "/" stays "/".
std::string base_name(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "a" gives ".", "/a" gives "/", "/a/b" gives "/a".
std::string parent_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

QString sys_error(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Renames without replacing an existing entry; where the file system cannot do
// that in one step, the check and the rename follow each other.
int rename_noreplace(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the kernel itself fails with EEXIST when `to` exists.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only errors meaning the flag is unsupported fall back; any other error reaches the caller
    // with errno set.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    struct stat st;
    // lstat, so a dangling symbolic link at `to` still counts as taken.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Flushing the folder makes a new name in it durable; errors are ignored.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

enum class Step { Ok, Skipped, Cancelled, Failed };

class Runner {
public:
    Runner(FileOp op, FileOpUi& ui) : op_(op), ui_(ui) {}

    int run(const QStringList& sources, const QString& dest);

private:
    // Work units: the bytes of every regular file plus one per entry.
    std::int64_t measure(const std::string& path);
    // done_ is capped at total_ because sizes can grow after measuring; false when the UI asks to
    // stop.
    bool tick(std::int64_t units);
    Step fail(const QString& text)
    {
        ui_.error(text);
        return Step::Failed;
    }

    Step copy_item(const std::string& src, const std::string& dst, bool confirmed);
    Step copy_file(const std::string& src, const struct stat& st, const std::string& dst, bool replace);
    Step copy_link(const std::string& src, const std::string& dst, bool replace);
    Step copy_folder(const std::string& src, const struct stat& st, const std::string& dst);
    Step move_item(const std::string& src, const std::string& dst, bool confirmed);
    // `counted`: the removal is work of its own (delete), not the end of a move.
    Step delete_item(const std::string& path, bool counted = true);
    void roll_back();

    FileOp op_;
    FileOpUi& ui_;
    std::int64_t done_ = 0;
    std::int64_t total_ = 0;
    // Entries the item in hand has created, in order, so that a cancelled or
    // failed item can be taken back.
    std::vector<std::string> created_;
};

std::int64_t Runner::measure(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return 1;
    std::int64_t units = 1;
    if (S_ISREG(st.st_mode)) {
        units += st.st_size;
    } else if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        // A listing error ends the count silently; the total is only a progress measure.
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            units += measure(it->path().native());
    }
    return units;
}

bool Runner::tick(std::int64_t units)
{
    done_ += units;
    if (done_ > total_)
        done_ = total_;
    return ui_.progress(done_, total_);
}

void Runner::roll_back()
{
    // Newest first: files before the folders that hold them.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        struct stat st;
        // Entries already gone are passed over, and removal errors are ignored.
        if (::lstat(it->c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ::rmdir(it->c_str());
        else
            ::unlink(it->c_str());
    }
    created_.clear();
}

Step Runner::copy_file(const std::string& src, const struct stat& st, const std::string& dst, bool replace)
{
    // O_NOFOLLOW fails if the source became a symbolic link after the caller's lstat; O_NONBLOCK
    // keeps the open from waiting on a FIFO put in its place.
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0)
        return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), sys_error(errno)));
    struct stat in_st;
    // The inode must match the caller's lstat, so the copied file is the one that was examined.
    if (::fstat(in, &in_st) != 0 || !S_ISREG(in_st.st_mode) || in_st.st_ino != st.st_ino) {
        ::close(in);
        return fail(QStringLiteral("“%1”在复制时被改变了").arg(to_qt(src)));
    }
    // The temporary file sits in the target folder so the final rename stays within one file
    // system.
    std::string tmp = join(parent_of(dst), ".lumtrex-XXXXXX");
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    // mkostemp fills in the XXXXXX and creates the file exclusively; it rewrites the buffer, so
    // tmp is reread from it afterwards.
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(QStringLiteral("无法写入“%1”：%2").arg(to_qt(parent_of(dst)), sys_error(err)));
    }
    tmp.assign(name.data());
    // Closes both files and removes the temporary one; only a failure is reported to the user.
    auto give_up = [&](Step s, const QString& text) {
        ::close(in);
        ::close(out);
        ::unlink(tmp.c_str());
        return s == Step::Failed ? fail(text) : s;
    };

    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return give_up(Step::Failed, QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), sys_error(errno)));
        }
        if (n == 0)
            break;
        // write may take fewer bytes than asked, so this loops until all n are written.
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(out, buf.data() + off, std::size_t(n - off));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return give_up(Step::Failed, QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(errno)));
            }
            off += w;
        }
        // A stop here leaves the target untouched, since only the temporary file has been written.
        if (!tick(n))
            return give_up(Step::Cancelled, {});
    }
    // The copy keeps the source's permissions and times, and is on the disk
    // before it takes the target's name.
    ::fchmod(out, in_st.st_mode & 07777);
    const struct timespec times[2] = {in_st.st_atim, in_st.st_mtim};
    ::futimens(out, times);
    if (::fsync(out) != 0)
        return give_up(Step::Failed, QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(errno)));
    // Last chance to stop before the copy takes the target's name (an empty
    // file has reported no progress at all yet).
    if (!ui_.progress(done_, total_))
        return give_up(Step::Cancelled, {});
    ::close(in);
    // close can report a write error the kernel delayed.
    if (::close(out) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(err)));
    }
    // A confirmed replacement swaps in the new file in one step; otherwise an entry that appeared
    // meanwhile is not overwritten.
    const int r = replace ? ::rename(tmp.c_str(), dst.c_str()) : rename_noreplace(tmp, dst);
    if (r != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(err)));
    }
    // A replaced target is not listed, so a roll-back never deletes a file whose old content the
    // user agreed to lose.
    if (!replace)
        created_.push_back(dst);
    sync_folder(parent_of(dst));
    // The one unit for the entry itself, matching measure.
    return tick(1) ? Step::Ok : Step::Cancelled;
}

Step Runner::copy_link(const std::string& src, const std::string& dst, bool replace)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(src, ec);
    if (ec)
        return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), QString::fromStdString(ec.message())));
    if (!replace) {
        if (::symlink(target.c_str(), dst.c_str()) != 0)
            return fail(QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(errno)));
        created_.push_back(dst);
    } else {
        // The link is built under a per-process name, removing any leftover first, and then
        // renamed over the existing target in one step.
        const std::string tmp = join(parent_of(dst), ".lumtrex-link-" + std::to_string(::getpid()));
        ::unlink(tmp.c_str());
        if (::symlink(target.c_str(), tmp.c_str()) != 0 || ::rename(tmp.c_str(), dst.c_str()) != 0) {
            const int err = errno;
            ::unlink(tmp.c_str());
            return fail(QStringLiteral("无法写入“%1”：%2").arg(to_qt(dst), sys_error(err)));
        }
    }
    return tick(1) ? Step::Ok : Step::Cancelled;
}

Step Runner::copy_folder(const std::string& src, const struct stat& st, const std::string& dst)
{
    struct stat dst_st;
    const bool exists = ::lstat(dst.c_str(), &dst_st) == 0;
    // An existing folder is merged into and never listed in created_, so a roll-back never removes
    // it.
    if (!exists) {
        // Owner-only until its contents are in; then the source's permissions.
        if (::mkdir(dst.c_str(), 0700) != 0)
            return fail(QStringLiteral("无法创建文件夹“%1”：%2").arg(to_qt(dst), sys_error(errno)));
        created_.push_back(dst);
    }
    std::error_code ec;
    std::vector<std::string> children;
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
        children.push_back(it->path().filename().native());
    // A listing error fails the folder before any child is copied.
    if (ec)
        return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), QString::fromStdString(ec.message())));
    for (const std::string& child : children) {
        // Children are never pre-confirmed, so each existing child is asked about on its own.
        const Step s = copy_item(join(src, child), join(dst, child), false);
        // A skipped child does not stop its siblings.
        if (s == Step::Cancelled || s == Step::Failed)
            return s;
    }
    // A folder that already existed keeps its own permissions.
    if (!exists)
        ::chmod(dst.c_str(), st.st_mode & 07777);
    return tick(1) ? Step::Ok : Step::Cancelled;
}

// Copies one entry to `dst`. `confirmed`: the user already agreed to replace it.
Step Runner::copy_item(const std::string& src, const std::string& dst, bool confirmed)
{
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0)
        return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), sys_error(errno)));
    struct stat dst_st;
    const bool exists = ::lstat(dst.c_str(), &dst_st) == 0;
    if (exists) {
        const bool dst_dir = S_ISDIR(dst_st.st_mode);
        // A folder and a non-folder of the same name are never replaced by each other, confirmed
        // or not.
        if (dst_dir != S_ISDIR(st.st_mode))
            return fail(QStringLiteral("无法用“%1”替换“%2”：一个是文件夹，另一个不是").arg(to_qt(src), to_qt(dst)));
        if (!confirmed && !ui_.confirm_overwrite(to_qt(dst), dst_dir)) {
            // A declined item counts its whole size as done so progress still reaches the total.
            tick(measure(src));
            return Step::Skipped;
        }
        // A stop asked for while the question was open wins over its yes.
        if (!confirmed && !ui_.progress(done_, total_))
            return Step::Cancelled;
    }
    if (S_ISDIR(st.st_mode))
        return copy_folder(src, st, dst);
    if (S_ISLNK(st.st_mode))
        return copy_link(src, dst, exists);
    // An existing target is a confirmed replacement here, so copy_file renames over it.
    if (S_ISREG(st.st_mode))
        return copy_file(src, st, dst, exists);
    // Devices, FIFOs and sockets are refused.
    return fail(QStringLiteral("无法复制“%1”：它不是普通文件或文件夹").arg(to_qt(src)));
}

// Removes one entry and everything in it.
Step Runner::delete_item(const std::string& path, bool counted)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return fail(QStringLiteral("无法删除“%1”：%2").arg(to_qt(path), sys_error(errno)));
    if (S_ISDIR(st.st_mode)) {
        std::error_code ec;
        std::vector<std::string> children;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path().native());
        if (ec)
            return fail(QStringLiteral("无法删除“%1”：%2").arg(to_qt(path), QString::fromStdString(ec.message())));
        for (const std::string& child : children) {
            // delete_item never returns Skipped, so anything but Ok is a failure or a stop and
            // ends the removal.
            const Step s = delete_item(child, counted);
            if (s != Step::Ok)
                return s;
        }
        if (::rmdir(path.c_str()) != 0)
            return fail(QStringLiteral("无法删除“%1”：%2").arg(to_qt(path), sys_error(errno)));
    } else if (::unlink(path.c_str()) != 0) {
        return fail(QStringLiteral("无法删除“%1”：%2").arg(to_qt(path), sys_error(errno)));
    }
    // In a move the copy already counted these units.
    if (!counted)
        return Step::Ok;
    // Same units as measure: one per entry plus a file's bytes; a folder's children counted
    // themselves above.
    const std::int64_t units = S_ISREG(st.st_mode) ? 1 + st.st_size : 1;
    return tick(units) ? Step::Ok : Step::Cancelled;
}

// Moves one entry to `dst`: a rename where it can, else a copy whose source goes
// only once the copy is complete.
Step Runner::move_item(const std::string& src, const std::string& dst, bool confirmed)
{
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0)
        return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), sys_error(errno)));
    struct stat dst_st;
    const bool exists = ::lstat(dst.c_str(), &dst_st) == 0;
    if (exists) {
        const bool dst_dir = S_ISDIR(dst_st.st_mode);
        if (dst_dir != S_ISDIR(st.st_mode))
            return fail(QStringLiteral("无法用“%1”替换“%2”：一个是文件夹，另一个不是").arg(to_qt(src), to_qt(dst)));
        if (!confirmed && !ui_.confirm_overwrite(to_qt(dst), dst_dir)) {
            tick(measure(src));
            return Step::Skipped;
        }
        // A stop asked for while the question was open wins over its yes.
        if (!confirmed && !ui_.progress(done_, total_))
            return Step::Cancelled;
        if (dst_dir) {
            // Folders merge: each entry moves on its own, then the emptied source goes.
            std::error_code ec;
            std::vector<std::string> children;
            for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
                children.push_back(it->path().filename().native());
            if (ec)
                return fail(QStringLiteral("无法读取“%1”：%2").arg(to_qt(src), QString::fromStdString(ec.message())));
            bool all_moved = true;
            for (const std::string& child : children) {
                const Step s = move_item(join(src, child), join(dst, child), false);
                if (s == Step::Cancelled || s == Step::Failed)
                    return s;
                // A skipped child leaves its source behind, so the source folder is removed only
                // when every child moved; an rmdir failure is ignored.
                all_moved = all_moved && s == Step::Ok;
            }
            if (all_moved)
                ::rmdir(src.c_str());
            return tick(1) ? Step::Ok : Step::Cancelled;
        }
        // The target was confirmed, so rename may replace it.
        if (::rename(src.c_str(), dst.c_str()) == 0)
            return tick(measure(dst)) ? Step::Ok : Step::Cancelled;
        // EXDEV means the target is on another file system; only then does the code fall through
        // to copying.
        if (errno != EXDEV)
            return fail(QStringLiteral("无法移动“%1”：%2").arg(to_qt(src), sys_error(errno)));
    } else {
        if (rename_noreplace(src, dst) == 0)
            return tick(measure(dst)) ? Step::Ok : Step::Cancelled;
        if (errno != EXDEV)
            return fail(QStringLiteral("无法移动“%1”：%2").arg(to_qt(src), sys_error(errno)));
    }
    // Another file system: copy all of it, and only then remove the source.
    std::vector<std::string> outer;
    // The enclosing item's list is set aside, so a roll-back here removes only what this copy
    // created; the list is restored below.
    outer.swap(created_);
    // Passed as confirmed because the overwrite question, if any, was already answered.
    Step s = copy_item(src, dst, true);
    if (s == Step::Ok) {
        // The copy is complete and on disk; a failure to remove the source
        // leaves both, never neither. The copy is not in created_ once this
        // returns, so nothing rolls it back.
        s = delete_item(src, false);
    } else {
        roll_back();
    }
    created_.swap(outer);
    return s;
}

int Runner::run(const QStringList& sources, const QString& dest)
{
    std::vector<std::string> items;
    for (const QString& s : sources)
        if (!s.isEmpty())
            items.push_back(to_native(absolute_path(s)));
    // An empty source list succeeds without asking anything.
    if (items.empty())
        return kFileOpOk;

    if (op_ == FileOp::Delete) {
        if (!ui_.confirm_delete(int(items.size()), to_qt(base_name(items.front()))))
            return kFileOpCancelled;
        for (const std::string& i : items)
            total_ += measure(i);
        ui_.progress(0, total_);
        // Deletes have no roll-back: items removed before a failure or a stop stay removed.
        for (const std::string& i : items) {
            const Step s = delete_item(i);
            if (s == Step::Failed)
                return kFileOpFailed;
            if (s == Step::Cancelled)
                return kFileOpCancelled;
        }
        return kFileOpOk;
    }

    const std::string folder = to_native(absolute_path(dest));
    struct stat dst_st;
    // stat follows links, so the destination may be a link to a folder.
    if (dest.isEmpty() || ::stat(folder.c_str(), &dst_st) != 0 || !S_ISDIR(dst_st.st_mode)) {
        ui_.error(QStringLiteral("目标文件夹“%1”不存在").arg(dest));
        return kFileOpFailed;
    }
    // A folder into itself or one of its subfolders: refused before anything is touched.
    std::error_code ec;
    // weakly_canonical resolves links and "..", so a folder reached through another path is still
    // caught.
    const fs::path real_dest = fs::weakly_canonical(fs::path(folder), ec);
    for (const std::string& i : items) {
        struct stat st;
        if (::lstat(i.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        std::error_code e2;
        const fs::path real_src = fs::weakly_canonical(fs::path(i), e2);
        // The trailing '/' keeps /a/bc from counting as inside /a/b. Example: source /a/b and
        // destination /a/b/c give "/a/b/c/", which starts with "/a/b/", so the operation is
        // refused; the folder itself as destination is refused too.
        const std::string a = real_src.native() + '/';
        const std::string b = real_dest.native() + '/';
        // When either path cannot be resolved the check is skipped.
        if (!ec && !e2 && b.compare(0, a.size(), a) == 0) {
            ui_.error(QStringLiteral("无法把文件夹“%1”复制或移动到它自己的里面").arg(to_qt(i)));
            return kFileOpFailed;
        }
    }
    for (const std::string& i : items)
        total_ += measure(i);
    ui_.progress(0, total_);

    for (const std::string& src : items) {
        const std::string name = base_name(src);
        std::string dst = join(folder, name);
        std::error_code e1, e2;
        const bool same = fs::equivalent(fs::path(src), fs::path(dst), e1) && !e1;
        // The same entry under a different parent folder was reached through a link and is left as
        // it is.
        if (same && parent_of(src) != parent_of(dst)) {
            // The same entry reached through another path (a link): nothing to do.
            tick(measure(src));
            continue;
        }
        Step s;
        // Moving an entry onto itself does nothing but count its units.
        if (same && op_ == FileOp::Move) {
            tick(measure(src));
            continue;
        }
        // Copying into the entry's own folder picks the first free name from copy_name: attempt 1,
        // then 2, and so on.
        if (same) {
            struct stat st;
            const bool is_dir = ::lstat(src.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            for (int attempt = 1;; ++attempt) {
                dst = join(folder, to_native(copy_name(to_qt(name), is_dir, attempt)));
                if (::lstat(dst.c_str(), &st) != 0)
                    break;
            }
        }
        // The list starts empty for each item, so a roll-back touches only the item that failed.
        created_.clear();
        s = op_ == FileOp::Move ? move_item(src, dst, false) : copy_item(src, dst, false);
        if (s == Step::Cancelled || s == Step::Failed) {
            roll_back();
            return s == Step::Failed ? kFileOpFailed : kFileOpCancelled;
        }
    }
    created_.clear();
    return kFileOpOk;
}

}  // namespace

QString copy_name(const QString& name, bool folder, int attempt)
{
    QString stem = name;
    QString ext;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (!folder && dot > 0) {
        stem = name.left(dot);
        ext = name.mid(dot);
    }
    QString copy = stem + QStringLiteral(" - 副本");
    if (attempt > 1)
        copy += QStringLiteral(" (%1)").arg(attempt);
    return copy + ext;
}

int file_operation(FileOp op, const QStringList& sources, const QString& dest, FileOpUi& ui)
{
    // A fresh Runner per call, so the counters and created_ always start empty.
    Runner r(op, ui);
    return r.run(sources, dest);
}

}  // namespace lumtrex
