/*
 * Checks the converter's naming helpers: the target name chosen for each format, the time-stamped
 * new name built from it, and which file names the converter and size-run pages accept by
 * extension.
 */
#include "tools/convert/naming.h"
#include "tools/convert/size_run.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(ConvertNaming, TargetAndNewFileNames)
{
    struct Case {
        const char* source;
        TargetFormat f;
        const char* target;
    } cases[] = {
        {"photo.bmp", TargetFormat::Jpeg, "photo.JPG"},   {"photo.jpg", TargetFormat::Jpeg, "photo.jpg"},
        {"photo.JPEG", TargetFormat::Jpeg, "photo.JPG"},  {"a.b.gif", TargetFormat::Tga, "a.b.TGA"},
        {"noext", TargetFormat::Gif, "noext.GIF"},        {"x.Bmp", TargetFormat::Bmp, "x.Bmp"},
        {"photo.heic", TargetFormat::Avif, "photo.AVIF"}, {"photo.avif", TargetFormat::Avif, "photo.avif"},
        {"photo.jpg", TargetFormat::Heic, "photo.HEIC"},  {"photo.jpg", TargetFormat::Webp, "photo.WEBP"},
        {"photo.jpg", TargetFormat::Jxl, "photo.JXL"},    {"photo.jpg", TargetFormat::Png, "photo.PNG"},
        {"photo.jpg", TargetFormat::Tiff, "photo.TIF"},
    };
    // A name keeps its extension when it already matches the format in any letter case (photo.jpg,
    // x.Bmp, photo.avif); otherwise only the last extension is replaced by the format's upper-case
    // one, JPEG becoming JPG and TIFF becoming TIF, or one is appended when there is none.
    for (const Case& c : cases)
        EXPECT_EQ(target_name(QString::fromUtf8(c.source), c.f), QString::fromUtf8(c.target)) << c.source;
    // The new name appends an underscore, the stamp and the target's extension again: photo.JPG
    // with 20061231235959 gives photo.JPG_20061231235959.JPG.
    EXPECT_EQ(new_file_name(QStringLiteral("photo.JPG"), QStringLiteral("20061231235959")),
              QStringLiteral("photo.JPG_20061231235959.JPG"));
    EXPECT_EQ(new_file_name(target_name(QStringLiteral("photo.heic"), TargetFormat::Avif), QStringLiteral("20061231235959")),
              QStringLiteral("photo.AVIF_20061231235959.AVIF"));
    // The current stamp has the same 14 characters as the stamp used above.
    EXPECT_EQ(time_stamp_now().size(), 14);
}

TEST(ConvertNaming, AcceptsWhatThePictureListHoldsFollowedBySemicolon)
{
    EXPECT_TRUE(converter_accepts(QStringLiteral("photo.BMP")));
    EXPECT_FALSE(converter_accepts(QStringLiteral("notes.txt")));
    EXPECT_FALSE(converter_accepts(QStringLiteral("noext")));
    // The last entry has no ";" after it, so videos are not converted.
    EXPECT_FALSE(converter_accepts(QStringLiteral("clip.wmv")));
}

// Both pages take the pictures of today, in any case, as they take JPEG and BMP.
TEST(ConvertNaming, BothPagesTakePngTiffAndTodaysFormats)
{
    for (const char* name : {"a.png", "b.TIF", "c.tiff", "d.heic", "e.HEIF", "f.avif", "g.webp", "h.jxl", "i.jpg", "j.bmp"}) {
        EXPECT_TRUE(converter_accepts(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(size_run_accepts(QString::fromLatin1(name))) << name;
    }
    // Neither page takes a name without a dot or one whose last extension is not a picture, so
    // c.png.part is refused.
    for (const char* name : {"a.txt", "b.mp4", "png", "c.png.part"}) {
        EXPECT_FALSE(converter_accepts(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(size_run_accepts(QString::fromLatin1(name))) << name;
    }
}

}  // namespace
}  // namespace lumtrex
