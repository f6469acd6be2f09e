/*
 * Writes a byte buffer to a descriptor in full, looping until every byte is written.
 */
#include "imaging/files/write_all.h"

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace lumtrex {

bool write_all(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        // A signal interrupted the call before anything was written, so it is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so ENOSPC is set for the caller to read.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace lumtrex
