// The whole resize job of the converter on one picture, for the side-by-side
// comparison with other tools (peer_resize.sh):
//
//   bench_resize_job make FILE      writes a 4000 x 3000 photo-like JPEG (quality 92)
//   bench_resize_job run IN OUT     decodes IN, resamples it to 800 x 600 with
//                                   Lanczos-3, encodes it at quality 80 into OUT
//
// One thread, no Qt application object: only what the job itself needs.

#include "imaging/jpeg_codec.h"
#include "imaging/resample.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using namespace lumtrex;

Bitmap photo_like(int width, int height)
{
    Bitmap b = Bitmap::make(width, height, PixelFormat::Bit24);
    std::uint32_t seed = 2024;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b.row(y);
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 9) - 4;
            const double wave = 40 * std::sin(fx * 9.0 + fy * 4.0) * std::cos(fy * 7.0 - fx * 2.0);
            auto clamp = [](double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
            row[3 * x] = clamp(90 + 100 * fy + wave + noise);
            row[3 * x + 1] = clamp(60 + 120 * fx * fy + 0.5 * wave + noise);
            row[3 * x + 2] = clamp(50 + 170 * fx - wave + noise);
        }
    }
    return b;
}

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
        if (!encode_jpeg(photo_like(4000, 3000), 92, jpeg) || !write_file(argv[2], jpeg)) {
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
