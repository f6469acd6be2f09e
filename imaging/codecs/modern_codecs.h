// The formats of today's phones and the web: HEIC/HEIF (libheif), AVIF
// (libavif), WebP (libwebp) and JPEG XL (libjxl). Each is a codec module of
// its own (codec_module.h), opened at the first call that needs it, so that
// start-up does not pay for these libraries and a build without one of them
// simply lacks that format.
#pragma once

#include "imaging/codecs/decoded_header.h"
#include "imaging/codecs/image_result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumtrex {

enum class ModernFormat { Heif, Avif, Webp, Jxl };

// How a picture is encoded: quality 1..100 for the lossy mode, lossless where
// the format has it (WebP, AVIF, HEIC, JPEG XL), and the encoder's speed 0..10
// (0 slowest, best compression; AVIF and HEIC only).
struct EncodeSettings {
    int quality = 90;
    bool lossless = false;
    int speed = 6;
};

// The metadata a picture carries beside its pixels, as plain blocks: the EXIF
// block starting at its TIFF header ("II*\0" or "MM\0*"), the XMP packet, the
// ICC profile. Empty blocks are absent.
struct PictureMetadata {
    QByteArray exif;
    QByteArray xmp;
    QByteArray icc;
    bool empty() const { return exif.isEmpty() && xmp.isEmpty() && icc.isEmpty(); }
};

// The largest picture a reader decodes: files under 1 MB at most 4096 x 4096
// pixels' worth (so that no such file costs more than 256 MB with the
// decoder's own planes), larger files at most 2^28 pixels, no side over 65535.
bool modern_size_allowed(std::uint64_t width, std::uint64_t height, std::uint64_t file_size);

// The format a file extension (without dot, lower case) names; nullopt for others.
std::optional<ModernFormat> modern_format_of_ext(const QString& ext);
// The format the first bytes of a file show; nullopt for others.
std::optional<ModernFormat> modern_format_of_bytes(const QByteArray& head);
// Whether this build has the format (its library was found when it was built).
bool modern_format_built(ModernFormat f);

// Decodes the first picture of the file (an animated WebP's first frame, over
// a transparent canvas): 24 bits, or 32 when it has alpha. The container's
// rotation and mirroring are applied. Refuses pictures modern_size_allowed refuses.
ImageResult decode_modern(ModernFormat f, const QByteArray& file);
// Width, height and pixel format decode_modern would give, from the container alone.
bool modern_header(ModernFormat f, const QByteArray& file, DecodedHeader& out);
// The metadata blocks of the file; false when the file cannot be read.
bool modern_metadata(ModernFormat f, const QByteArray& file, PictureMetadata& out);
// Encodes a 24- or 32-bit picture (32: with alpha) with `meta` embedded. False,
// with `out` emptied, when the encoder fails.
bool encode_modern(ModernFormat f, const Bitmap& bmp, const EncodeSettings& settings,
                   const PictureMetadata& meta, QByteArray& out);

// The module table every one of these modules exports.
struct ModernCodecTable {
    int version;
    ImageResult (*decode)(const QByteArray& file);
    bool (*header)(const QByteArray& file, DecodedHeader& out);
    bool (*metadata)(const QByteArray& file, PictureMetadata& out);
    bool (*encode)(const Bitmap& bmp, const EncodeSettings& settings, const PictureMetadata& meta,
                   QByteArray& out);
};
constexpr int kModernModuleVersion = 1;

// Helpers the modules share (modern_support.cpp, compiled into each module).
namespace modern {
// Where the TIFF header starts inside an EXIF block as containers store it
// (with a 4-byte offset, an "Exif\0\0" prefix, or none); -1 when there is none.
int tiff_header_offset(const QByteArray& exif);
// The EXIF block from its TIFF header on; empty when it has none.
QByteArray exif_from_tiff_header(const QByteArray& exif);
// Rotates a picture by quarter turns counter-clockwise (0..3), then mirrors it
// (vertical: top and bottom exchanged) when asked.
Bitmap rotate_ccw(const Bitmap& src, int quarter_turns);
Bitmap mirror(const Bitmap& src, bool top_bottom);
}  // namespace modern

}  // namespace lumtrex
