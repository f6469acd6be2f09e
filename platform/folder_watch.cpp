/*
 * Watches one folder through an inotify descriptor whose readability a QSocketNotifier reports.
 * read_events drains all pending events and starts the single-shot delay timer, and that timer's
 * timeout emits changed, so a burst of events becomes one signal. watch() always calls stop()
 * first, so at most one descriptor, watch and notifier exist at a time, and a failed watch leaves
 * everything reset.
 */
#include "platform/folder_watch.h"

#include "imaging/files/native_path.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumtrex {

FolderWatch::FolderWatch(QObject* parent, int delay_ms) : QObject(parent)
{
    delay_.setSingleShot(true);
    delay_.setInterval(delay_ms);
    connect(&delay_, &QTimer::timeout, this, &FolderWatch::changed);
}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::stop()
{
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);  // removes the watch with it
    fd_ = wd_ = -1;
    folder_.clear();
    delay_.stop();
}

bool FolderWatch::watch(const QString& folder)
{
    stop();
    if (folder.isEmpty())
        return true;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return false;
    const QByteArray bytes = path_to_native(folder);
    wd_ = inotify_add_watch(fd_, bytes.constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd_ < 0) {
        stop();
        return false;
    }
    folder_ = folder;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::read_events);
    return true;
}

void FolderWatch::read_events()
{
    // What changed is read again from the folder itself; the events only say when.
    alignas(inotify_event) char buf[16384];
    for (;;) {
        // The descriptor is non-blocking, so the loop reads until read returns 0 or fails with
        // something other than EINTR, such as EAGAIN; events left unread would keep the notifier
        // firing.
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // A running timer is not restarted, so a steady stream of events still emits changed once per
    // delay_ms instead of putting it off again and again.
    if (!delay_.isActive())
        delay_.start();
}

}  // namespace lumtrex
