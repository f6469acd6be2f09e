/*
 * Rewrites a photo's EXIF, IPTC and XMP through exiv2 so that they describe pixels the program has
 * produced. The metadata comes either from a source file or from raw EXIF and XMP blocks.
 * describe_new_pixels then resets the orientation, the pixel dimensions and the embedded
 * thumbnail. The result is either encoded back into standalone blocks (metadata_blocks_for) or
 * written into an encoded file held in memory (embed_metadata_blocks, copy_metadata_into_jpeg)
 * through write_back. Each public function calls prepare_exiv2 before touching exiv2 and turns any
 * exception into a false return.
 */
#include "imaging/codecs/jpeg_metadata.h"

#include "imaging/codecs/metadata_module.h"
#include "imaging/codecs/photo_time.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <string>

// exiv2 0.27 still names std::auto_ptr in its headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lumtrex {
namespace {


// Sets a tag only when it is there already: we describe the new pixels, we do
// not invent records the camera never wrote.
template <typename Data, typename Key, typename V>
void update_if_present(Data& data, const char* key, const V& value)
{
    // findKey only looks the key up, whereas ExifData's operator[] adds a missing key, so this
    // lookup is what keeps absent tags absent.
    auto it = data.findKey(Key(key));
    if (it != data.end())
        it->setValue(value);
}

// The written pixels are upright and of the new size, so the records that say
// otherwise are corrected; a thumbnail of the old picture would be stale.
void describe_new_pixels(Exiv2::ExifData& exif, Exiv2::XmpData& xmp, int width, int height)
{
    // The guard matters because operator[] below creates entries. On an empty set it would invent
    // an EXIF block, and metadata_blocks_for, which tests exif.empty() again afterwards, would
    // then encode one for XMP-only input.
    if (!exif.empty()) {
        // The written pixels are already turned, so they are shown as stored (orientation 1), with
        // the new size in the two Photo dimension tags.
        exif["Exif.Image.Orientation"] = std::uint16_t(1);
        exif["Exif.Photo.PixelXDimension"] = std::uint32_t(width);
        exif["Exif.Photo.PixelYDimension"] = std::uint32_t(height);
        // The value is passed as text, and setValue parses it into whatever type the existing tag
        // has.
        update_if_present<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.ImageWidth", std::to_string(width));
        update_if_present<Exiv2::ExifData, Exiv2::ExifKey>(exif, "Exif.Image.ImageLength", std::to_string(height));
        // Drops the thumbnail from the EXIF set, so the rewritten file carries none.
        Exiv2::ExifThumb(exif).erase();
    }
    // Viewers honour the XMP copy of the orientation too.
    update_if_present<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.tiff.Orientation", std::string("1"));
    update_if_present<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelXDimension", std::to_string(width));
    update_if_present<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.exif.PixelYDimension", std::to_string(height));
    update_if_present<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.tiff.ImageWidth", std::to_string(width));
    update_if_present<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.tiff.ImageLength", std::to_string(height));
}

// Writes the metadata set on `image` (opened on a copy of `file` in memory)
// and takes the result back into `file`; false leaves `file` as it was.
bool write_back(Exiv2::Image& image, QByteArray& file)
{
    // writeMetadata rewrites the image into its own io (here the in-memory copy). The io is
    // rewound before reading, because the write leaves the position elsewhere.
    image.writeMetadata();
    Exiv2::BasicIo& io = image.io();
    io.seek(0, Exiv2::BasicIo::beg);
    // An empty or unknown size is refused before anything is assigned to `file`.
    const long size = io.size();
    if (size <= 0)
        return false;
    Exiv2::DataBuf buf = io.read(size);
    // A short read also returns before the assignment below, so `file` only changes once the whole
    // result is in hand.
    if (buf.size_ != size)
        return false;
    file = QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
    return true;
}

}  // namespace

// Uses the given blocks when either one is non-empty, and otherwise reads the source file. Both
// outputs are cleared first and again in the catch, so every false return leaves them empty. A
// false return also covers a zero or negative size, no metadata at all, and an unopenable source.
bool metadata_blocks_for(const QString& source, const QByteArray& exif_in, const QByteArray& xmp_in, int width,
                         int height, QByteArray& exif_out, QByteArray& xmp_out)
{
    exif_out.clear();
    xmp_out.clear();
    if (width <= 0 || height <= 0)
        return false;
    prepare_exiv2();
    try {
        Exiv2::ExifData exif;
        Exiv2::XmpData xmp;
        // The decoded EXIF's byte order is kept so that re-encoding writes the same order. Little
        // endian is the fallback when only XMP is given.
        Exiv2::ByteOrder order = Exiv2::littleEndian;
        if (!exif_in.isEmpty() || !xmp_in.isEmpty()) {
            if (!exif_in.isEmpty())
                order = Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(exif_in.constData()),
                                                  uint32_t(exif_in.size()));
            // XMP that fails to parse is dropped as a whole; the EXIF half can still go on alone.
            if (!xmp_in.isEmpty() && Exiv2::XmpParser::decode(xmp, xmp_in.toStdString()) != 0)
                xmp.clear();
        } else {
            auto src = Exiv2::ImageFactory::open(exiv2_path(source));
            if (!src.get())
                return false;
            src->readMetadata();
            exif = src->exifData();
            xmp = src->xmpData();
            // A source that reports no byte order gets little endian, as with the given blocks.
            order = src->byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian : src->byteOrder();
        }
        // Nothing to describe: the caller gets false with both outputs empty.
        if (exif.empty() && xmp.empty())
            return false;
        describe_new_pixels(exif, xmp, width, height);
        if (!exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, order, exif);
            exif_out = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        }
        if (!xmp.empty()) {
            std::string packet;
            // XmpParser::encode returns 0 on success. On failure xmp_out stays empty, and the EXIF
            // block alone can still make the result true.
            if (Exiv2::XmpParser::encode(packet, xmp) == 0)
                xmp_out = QByteArray::fromStdString(packet);
        }
        return !exif_out.isEmpty() || !xmp_out.isEmpty();
    } catch (...) {
        exif_out.clear();
        xmp_out.clear();
        return false;
    }
}

// Opens `file` from memory, and accepts only JPEG, PNG or TIFF. The file's metadata is read first,
// and then only the sets that were given replace it; the others stay as the file had them. `file`
// changes only through write_back.
bool embed_metadata_blocks(QByteArray& file, const QByteArray& exif_in, const QByteArray& xmp_in)
{
    if (file.isEmpty() || (exif_in.isEmpty() && xmp_in.isEmpty()))
        return false;
    prepare_exiv2();
    try {
        Exiv2::ExifData exif;
        Exiv2::XmpData xmp;
        // The byte order returned by decode is not needed here, because exiv2 writes with the
        // destination's order.
        if (!exif_in.isEmpty())
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(exif_in.constData()),
                                      uint32_t(exif_in.size()));
        if (!xmp_in.isEmpty() && Exiv2::XmpParser::decode(xmp, xmp_in.toStdString()) != 0)
            xmp.clear();
        auto dst = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.constData()), long(file.size()));
        if (!dst.get())
            return false;
        const std::string mime = dst->mimeType();
        // Any other type exiv2 recognises is refused and left untouched.
        if (mime != "image/jpeg" && mime != "image/png" && mime != "image/tiff")
            return false;
        dst->readMetadata();
        if (!exif.empty())
            dst->setExifData(exif);
        if (!xmp.empty())
            dst->setXmpData(xmp);
        return write_back(*dst, file);
    } catch (...) {
        return false;
    }
}

// All three sets from the source replace the JPEG's own, after describe_new_pixels has corrected
// the EXIF and XMP. Any false return leaves `jpeg` as it was, because only write_back assigns to
// it.
bool copy_metadata_into_jpeg(const QString& source, QByteArray& jpeg, int width, int height)
{
    if (jpeg.isEmpty() || width <= 0 || height <= 0)
        return false;
    prepare_exiv2();
    try {
        auto src = Exiv2::ImageFactory::open(exiv2_path(source));
        if (!src.get())
            return false;
        src->readMetadata();
        Exiv2::ExifData exif = src->exifData();
        Exiv2::IptcData iptc = src->iptcData();
        Exiv2::XmpData xmp = src->xmpData();
        // A source with no metadata at all returns false before the JPEG is even opened.
        if (exif.empty() && iptc.empty() && xmp.empty())
            return false;

        auto dst = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                             long(jpeg.size()));
        if (!dst.get() || dst->mimeType() != "image/jpeg")
            return false;
        // The destination is read first so that the write starts from what the file already holds;
        // the three setters below then replace its metadata.
        dst->readMetadata();
        // Runs on the source's copies, so the stale thumbnail and the old dimensions are not
        // carried into the JPEG.
        describe_new_pixels(exif, xmp, width, height);
        dst->setExifData(exif);
        dst->setIptcData(iptc);
        dst->setXmpData(xmp);
        return write_back(*dst, jpeg);
    } catch (...) {
        // Exiv2::AnyError for unreadable or oversized metadata, standard
        // exceptions for some damaged files: the JPEG stays as it was.
        return false;
    }
}

}  // namespace lumtrex
