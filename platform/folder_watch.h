// Tells when the entries of one folder change: a name added, removed or renamed,
// a file written or its dates or permissions changed, the folder itself removed
// or moved. The folder is named by its bytes (imaging/files/native_path.h), so
// a folder whose name is no valid UTF-8 can be watched too, which Qt's own
// watcher cannot do. Linux inotify; a burst of changes (a large file being
// written) gives one notice per `delay_ms`.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace lumtrex {

class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr, int delay_ms = 100);
    ~FolderWatch() override;

    // Watches `folder` instead of the one before; false (and nothing watched)
    // when the folder cannot be watched. An empty path stops watching.
    bool watch(const QString& folder);
    QString folder() const { return folder_; }

signals:
    void changed();

private:
    void read_events();
    void stop();

    QString folder_;
    int fd_ = -1;
    int wd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer delay_;
};

}  // namespace lumtrex
