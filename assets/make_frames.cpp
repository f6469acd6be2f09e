// Writes the bundled pattern frames as ".zeb" files (32-bit Targa with alpha),
// and the sample watermark and mask as BMP files, into the folder given on the
// command line.
#include "assets/frame_art.h"
#include "assets/sample_pictures.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/tga_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    // Anything but exactly one folder argument exits with code 2, kept apart from code 1 for a
    // failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const lumtrex::FrameArt& f : lumtrex::bundled_frames()) {
        QByteArray bytes;
        const lumtrex::Bitmap pic = f.draw();
        const QString path = QDir(folder).filePath(QString::fromLatin1(f.name) + QStringLiteral(".zeb"));
        QFile out(path);
        // A frame must be 32-bit so that its alpha reaches the Targa. The first failure ends the
        // run with code 1, and files already written stay in place.
        if (pic.format() != lumtrex::PixelFormat::Bit32 || !lumtrex::encode_tga_rle(pic, bytes) ||
            !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    const struct {
        const char* name;
        lumtrex::Bitmap (*draw)();
    } samples[] = {{"sample_logo.bmp", lumtrex::sample_logo}, {"sample_mask.bmp", lumtrex::sample_mask}};
    // Each sample is drawn and BMP-encoded in turn, and the first failure to encode, open or fully
    // write ends the run with code 1.
    for (const auto& s : samples) {
        QByteArray bytes;
        const QString path = QDir(folder).filePath(QString::fromLatin1(s.name));
        QFile out(path);
        if (!lumtrex::encode_bmp(s.draw(), bytes) || !out.open(QIODevice::WriteOnly) ||
            out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
