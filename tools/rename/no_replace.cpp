#include "tools/rename/no_replace.h"

#include "imaging/files/native_path.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace lumtrex::rename {

namespace {

QString err_text(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

int sys_renameat2(const char* from, const char* to, unsigned flags)
{
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
}

bool unsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == ENOTSUP; }

// Where the kernel or file system has no RENAME_NOREPLACE. A file gets its new
// name as a hard link (which fails when the name is taken) before the old
// name goes. A folder first reserves the new name as an empty folder of our
// own, which rename may then replace: it never replaces anything else.
int fallback(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(to.constData(), 0700) != 0)
            return errno;
        if (::rename(from.constData(), to.constData()) != 0) {
            const int e = errno;
            ::rmdir(to.constData());
            return e;
        }
        return 0;
    }
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int e = errno;
        ::unlink(to.constData());
        return e;
    }
    return 0;
}

int rename_once(const QByteArray& from, const QByteArray& to, NoReplaceMethod method)
{
    if (method == NoReplaceMethod::Auto) {
        if (sys_renameat2(from.constData(), to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (!unsupported(errno))
            return errno;
    }
    return fallback(from, to);
}

bool same_single_file(const QByteArray& a, const QByteArray& b)
{
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino && (S_ISDIR(sa.st_mode) || sa.st_nlink == 1);
}

}  // namespace

bool rename_no_replace(const QByteArray& from, const QByteArray& to, QString* why, NoReplaceMethod method)
{
    int e = rename_once(from, to, method);
    if (e == EEXIST && from != to && same_single_file(from, to)) {
        // The folder ignores letter case: both names lead to this very entry.
        const int slash = from.lastIndexOf('/');
        const QByteArray temp = from.left(slash + 1) + ".lumtrex-rename-" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        e = rename_once(from, temp, method);
        if (e == 0) {
            e = rename_once(temp, to, method);
            if (e != 0 && rename_once(temp, from, method) != 0) {
                if (why)
                    *why = QStringLiteral("%1；文件留在临时名称 %2").arg(err_text(e), path_from_native(temp));
                return false;
            }
        }
    }
    if (e == 0)
        return true;
    if (why)
        *why = e == EEXIST || e == ENOTEMPTY ? QStringLiteral("目标名称已存在") : err_text(e);
    return false;
}

}  // namespace lumtrex::rename
