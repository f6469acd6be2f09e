// exiv2 set-up and the photo time's EXIF read; part of the metadata module.
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/metadata_module.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/files/native_path.h"


#include <mutex>

// exiv2 0.27 still names std::auto_ptr in its headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lumtrex {
namespace {

std::mutex& xmp_mutex()
{
    static std::mutex m;
    return m;
}

void lock_xmp(void*, bool lock)
{
    if (lock)
        xmp_mutex().lock();
    else
        xmp_mutex().unlock();
}

}  // namespace

// exiv2 takes a name with a scheme ("http://...") for a remote file; an absolute
// path always starts with "/" and so is only ever opened as a local file.
std::string exiv2_path(const QString& path)
{
    return path_to_native(absolute_path(path)).toStdString();
}

void prepare_exiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lock_xmp, nullptr);
    });
}

QString exif_date_time(const QString& path)
{
    prepare_exiv2();
    try {
        auto image = Exiv2::ImageFactory::open(exiv2_path(path));
        if (!image.get())
            return {};
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.DateTime"));
        if (it == exif.end())
            return {};
        return QString::fromStdString(it->toString());
    } catch (...) {
        // exiv2 throws Exiv2::AnyError for files it cannot read, and standard
        // exceptions (bad_alloc, out_of_range) for some damaged ones.
        return {};
    }
}

QString exif_date_time_of_block(const QByteArray& block)
{
    if (block.isEmpty())
        return {};
    prepare_exiv2();
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()), uint32_t(block.size()));
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.DateTime"));
        return it == exif.end() ? QString() : QString::fromStdString(it->toString());
    } catch (...) {
        return {};
    }
}

}  // namespace lumtrex

extern "C" __attribute__((visibility("default"))) const lumtrex::MetadataFunctions* lumtrex_metadata_functions()
{
    static const lumtrex::MetadataFunctions table = {
        lumtrex::kMetadataModuleVersion,
        lumtrex::exif_date_time,
        lumtrex::copy_metadata_into_jpeg,
        lumtrex::prepare_exiv2,
        lumtrex::exif_date_time_of_block,
        lumtrex::metadata_blocks_for,
        lumtrex::embed_metadata_blocks,
    };
    return &table;
}
