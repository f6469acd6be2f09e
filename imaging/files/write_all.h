// Writing a whole buffer to a file descriptor.
#pragma once

#include <QByteArray>

namespace lumtrex {

// Writes every byte of `bytes` to `fd`, going on after interrupted and partial
// writes. False with errno set when the write fails; a write that makes no
// progress counts as a full disk (ENOSPC).
bool write_all(int fd, const QByteArray& bytes);

}  // namespace lumtrex
