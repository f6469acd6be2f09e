// The whole resize job of the converter on one picture, for the side-by-side
// comparison with other tools (peer_resize.sh):
//
//   bench_resize_job make FILE      writes a 4000 x 3000 photo-like JPEG (quality 92)
//   bench_resize_job run IN OUT     decodes IN, resamples it to 800 x 600 with
//                                   Lanczos-3, encodes it at quality 80 into OUT
//
// One thread, no Qt application object: only what the job itself needs.

#include "bench/bench_support.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/effects/resample.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

using namespace lumtrex;

bool write_file(const char* path, const QByteArray& bytes)
{
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        QByteArray jpeg;
        if (!encode_jpeg(bench::photo_like(4000, 3000), 92, jpeg) || !write_file(argv[2], jpeg)) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "run") == 0) {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        const ImageResult decoded = decode_jpeg(in.readAll());
        if (!decoded.ok()) {
            std::fprintf(stderr, "cannot decode %s\n", argv[2]);
            return 1;
        }
        const Bitmap small = resample(decoded.bitmap, 800, 600, ResampleFilter::Sharp);
        QByteArray out;
        if (small.empty() || !encode_jpeg(small, 80, out) || !write_file(argv[3], out)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s make FILE | run IN.jpg OUT.jpg\n", argv[0]);
    return 2;
}
