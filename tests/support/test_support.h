// Helpers shared by the tests: a private temporary folder per test, small
// synthetic pictures, and file helpers.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace lumtrex::test {

// A fresh folder that is removed when the object goes away; also points the
// settings store at it (LUMTREX_CONFIG_DIR) so no test touches real settings.
class TempDir {
public:
    TempDir();
    ~TempDir();
    QString path() const { return dir_->path(); }
    QString file(const QString& name) const { return dir_->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// A smooth, photo-like 24-bit picture (gradients with some texture), deterministic.
Bitmap photo_like(int width, int height);
// A picture of `format` filled with a recognisable pattern; indexed formats get a
// palette of distinct colours.
Bitmap pattern(int width, int height, PixelFormat format);

// A JPEG with an EXIF block holding only the DateTime tag (306) inserted after
// its start marker; `date_time` is the tag's text, e.g. "2006:05:13 10:20:30".
QByteArray with_exif_datetime(const QByteArray& jpeg, const QByteArray& date_time);
// Sets a file's modification time (seconds since the epoch).
bool set_mtime(const QString& path, qint64 secs);

QByteArray read_all(const QString& path);
bool write_all(const QString& path, const QByteArray& bytes);
// Runs a program (argument list, no shell) and returns its exit code; output in *out.
int run(const QString& program, const QStringList& args, QString* out = nullptr, QString* err = nullptr);
// The same with arguments and output as raw bytes (QProcess would pass names
// that are no valid UTF-8 through its own lossy encoding).
int run_bytes(const QByteArray& program, const QList<QByteArray>& args, QByteArray* out = nullptr,
              QByteArray* err = nullptr);

// Points XDG_DATA_HOME, and with it the home Trash, at `folder` while it lives;
// the old value comes back afterwards.
class DataHome {
public:
    explicit DataHome(const QString& folder);
    ~DataHome();
    QString trash() const { return trash_; }

private:
    QByteArray old_;
    bool had_ = false;
    QString trash_;
};

// One entry of a Trash folder, read back as a file manager reads it.
struct TrashedFile {
    QByteArray name;   // its name under files/
    QByteArray path;   // Path=, percent-decoded: the bytes of the name it came from
    QString deleted;   // DeletionDate=
    QByteArray bytes;  // what the file holds
    // The description has the form a file manager needs: the "[Trash Info]"
    // header, a Path= of plain ASCII, a DeletionDate= of YYYY-MM-DDThh:mm:ss,
    // and its file is there under files/.
    bool valid = false;
};
// Every entry of the Trash folder `root` (the one holding files/ and info/), by name.
std::vector<TrashedFile> trashed(const QString& root);
// Puts an entry back where it came from, as a file manager's "restore" does
// (`prefix` is put before a relative Path=). False when that name is taken.
bool restore(const QString& root, const TrashedFile& entry, const QByteArray& prefix = {});

}  // namespace lumtrex::test
