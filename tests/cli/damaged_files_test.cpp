// Damaged files through the commands: truncated and byte-flipped copies of one
// valid file per format go through info, convert, rotate and edit. Each command
// ends normally; a file it refuses is named on every line of its message, and
// no output is left beside it and the file itself is not touched.
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace lumtrex {
namespace {

const QString kCli = QStringLiteral(LUMTREX_CLI);

struct Format {
    const char* ext;
    std::function<bool(const Bitmap&, QByteArray&)> encode;
};

QByteArray valid_file(const Format& f)
{
    QByteArray bytes;
    EXPECT_TRUE(f.encode(test::photo_like(40, 30), bytes)) << f.ext;
    return bytes;
}

struct Variant {
    QString name;
    QByteArray bytes;
    bool must_fail;  // a truncation loses pixels; a flipped byte may leave a valid file
};

std::vector<Variant> damaged(const QByteArray& good)
{
    std::vector<Variant> v;
    const qsizetype n = good.size();
    for (qsizetype cut : {qsizetype(16), n / 3, n * 2 / 3})
        v.push_back({QStringLiteral("cut at %1").arg(cut), good.left(cut), true});
    for (qsizetype at : {qsizetype(3), n / 2}) {
        QByteArray b = good;
        b[at] = char(~b[at]);
        v.push_back({QStringLiteral("byte %1 flipped").arg(at), b, false});
    }
    return v;
}

std::map<QString, QByteArray> snapshot(const QString& dir)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot))
        files[name] = test::read_all(QDir(dir).filePath(name));
    return files;
}

// Runs one command on one damaged file in a folder of its own and checks the
// outcome; returns the exit status.
int run_on(const QString& command_name, const QStringList& command, const QString& file_name, const Variant& v,
           QString* err_out = nullptr)
{
    test::TempDir work;
    const QString pics = work.file(QStringLiteral("pics"));
    QDir().mkpath(pics);
    const QString file = QDir(pics).filePath(file_name);
    test::write_all(file, v.bytes);
    const auto before = snapshot(pics);
    QString out, err;
    const int status = test::run(kCli, QStringList(command) << file, &out, &err);
    SCOPED_TRACE((command_name + QStringLiteral(" on ") + file_name + QStringLiteral(", ") + v.name).toStdString());
    EXPECT_TRUE(status == 0 || status == 1) << status << " " << err.toStdString();
    if (v.must_fail) {
        EXPECT_EQ(status, 1) << out.toStdString();
    }
    if (status == 1) {
        EXPECT_FALSE(err.trimmed().isEmpty());
        for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains(file_name)) << "a line without the file name: " << line.toStdString();
        EXPECT_EQ(snapshot(pics), before) << "output left or source touched";
    }
    if (err_out)
        *err_out = err;
    return status;
}

TEST(DamagedFiles, EveryCommandRefusesThemCleanly)
{
    test::TempDir dir;
    const QString settings = dir.file(QStringLiteral("settings.json"));
    test::write_all(settings, R"({"colour": {"negative": true}})");
    const std::vector<std::pair<QString, QStringList>> commands = {
        {QStringLiteral("info"), {QStringLiteral("info")}},
        {QStringLiteral("convert"), {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("bmp")}},
        {QStringLiteral("rotate"), {QStringLiteral("rotate"), QStringLiteral("cw")}},
        {QStringLiteral("edit"), {QStringLiteral("edit"), QStringLiteral("--settings"), settings}},
    };
    std::vector<Format> formats = {
        {"bmp", encode_bmp},
        {"tga", encode_tga_rle},
        {"gif", [](const Bitmap& b, QByteArray& out) { return encode_gif_still(b, GifPalette::Adaptive, out); }},
        {"jpg", [](const Bitmap& b, QByteArray& out) { return encode_jpeg(b, 90, out); }},
        {"png", encode_png},
        {"tif", encode_tiff},
    };
    // Today's formats, where this build has them.
    for (const auto& [ext, format] : {std::pair{"webp", ModernFormat::Webp}, std::pair{"avif", ModernFormat::Avif},
                                      std::pair{"heic", ModernFormat::Heif}, std::pair{"jxl", ModernFormat::Jxl}}) {
        if (!modern_format_built(format))
            continue;
        const ModernFormat f = format;
        formats.push_back({ext, [f](const Bitmap& b, QByteArray& out) {
                               EncodeSettings e;
                               e.speed = 9;
                               return encode_modern(f, b, e, {}, out);
                           }});
    }
    for (const Format& f : formats) {
        const QByteArray good = valid_file(f);
        const QString name = QStringLiteral("pic.") + QLatin1String(f.ext);
        for (const Variant& v : damaged(good))
            for (const auto& [command_name, command] : commands)
                run_on(command_name, command, name, v);
    }
}

// A small file that claims a giant picture is refused, by info too, although
// it ends as its format ends and its header alone looks sound.
TEST(DamagedFiles, SmallFilesClaimingGiantPicturesAreRefused)
{
    const QString corpus = QStringLiteral(LUMTREX_FUZZ_CORPUS "/");
    for (const char* name : {"jpeg/regress_huge_header.jpg", "png/regress_huge_header.png", "gif/regress_huge_screen.gif"}) {
        const QByteArray bytes = test::read_all(corpus + QLatin1String(name));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        ASSERT_LT(bytes.size(), 2000) << name;
        const QString file_name = QFileInfo(QLatin1String(name)).fileName();
        QString err;
        EXPECT_EQ(run_on(QStringLiteral("info"), {QStringLiteral("info")}, file_name,
                         {QStringLiteral("as stored"), bytes, true}, &err),
                  1);
        EXPECT_TRUE(err.contains(QStringLiteral("larger than its data"))) << err.toStdString();
    }
}

// The same for today's formats: a few kilobytes whose container claims
// 30000 x 30000 (or 16383 x 16383) pixels, or more than the decoder can hold
// within 256 MB, are refused before any decoding.
TEST(DamagedFiles, SmallModernFilesClaimingGiantPicturesAreRefused)
{
    const QString corpus = QStringLiteral(LUMTREX_FUZZ_CORPUS "/");
    for (const auto& [name, format] : {std::pair{"webp/regress_huge_size.webp", ModernFormat::Webp},
                                       std::pair{"avif/regress_huge_ispe.avif", ModernFormat::Avif},
                                       // 7 KB of lossy 4096 x 4096 with alpha: libjxl would need 700 MB.
                                       std::pair{"jxl/regress_alpha_16mp.jxl", ModernFormat::Jxl}}) {
        if (!modern_format_built(format))
            continue;
        const QByteArray bytes = test::read_all(corpus + QLatin1String(name));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        const QString file_name = QFileInfo(QLatin1String(name)).fileName();
        EXPECT_EQ(run_on(QStringLiteral("info"), {QStringLiteral("info")}, file_name, {QStringLiteral("as stored"), bytes, true}),
                  1);
        EXPECT_EQ(run_on(QStringLiteral("convert"), {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("png")},
                         file_name, {QStringLiteral("as stored"), bytes, true}),
                  1);
    }
}

// A run-length BMP of 60 KB declaring 30000 x 30000 pixels, made of end-of-line
// codes only (found by fuzzing): every command refuses it at once instead of
// decoding gigabytes of nothing.
TEST(DamagedFiles, RunLengthBmpOfSkippedRowsIsRefused)
{
    const QByteArray bytes = test::read_all(QStringLiteral(LUMTREX_FUZZ_CORPUS "/bmp/regress_rle_huge.bmp"));
    ASSERT_GT(bytes.size(), 50000);
    ASSERT_LT(bytes.size(), 1 << 20);
    test::TempDir dir;
    const QString settings = dir.file(QStringLiteral("settings.json"));
    test::write_all(settings, R"({"colour": {"negative": true}})");
    const std::vector<std::pair<QString, QStringList>> commands = {
        {QStringLiteral("info"), {QStringLiteral("info")}},
        {QStringLiteral("convert"), {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("jpeg")}},
        {QStringLiteral("resize"), {QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("100x100")}},
        {QStringLiteral("rotate"), {QStringLiteral("rotate"), QStringLiteral("cw")}},
        {QStringLiteral("edit"), {QStringLiteral("edit"), QStringLiteral("--settings"), settings}},
    };
    for (const auto& [command_name, command] : commands) {
        QString err;
        EXPECT_EQ(run_on(command_name, command, QStringLiteral("huge.bmp"), {QStringLiteral("as stored"), bytes, true},
                         &err),
                  1)
            << command_name.toStdString();
        if (command_name == QLatin1String("info")) {
            EXPECT_TRUE(err.contains(QStringLiteral("larger than its data"))) << err.toStdString();
        }
    }
}

// Damage in a later frame's pixel data shows only when the frames are drawn:
// rotate says the picture is damaged, not that it could not be saved.
TEST(DamagedFiles, AnimatedGifDamagedInItsLastFrame)
{
    GifWriter w;
    ASSERT_GE(add_gif_frame(w, test::photo_like(16, 12), 5), 0);
    ASSERT_GE(add_gif_frame(w, test::pattern(16, 12, PixelFormat::Bit24), 5), 0);
    QByteArray gif;
    ASSERT_TRUE(w.encode(gif));
    // The last frame: its control block, image descriptor, colour table, code
    // size, then sub-blocks whose data bytes are overwritten with all ones (codes
    // past the end of the code table).
    int at = int(gif.lastIndexOf(QByteArray("\x21\xf9\x04", 3)));
    ASSERT_GT(at, 0);
    at += 8;
    ASSERT_EQ(gif[at], ',');
    const auto flags = std::uint8_t(gif[at + 9]);
    at += 10;
    if (flags & 0x80)
        at += 3 * (2 << (flags & 7));
    ++at;  // LZW code size
    while (at < gif.size() && gif[at] != 0) {
        const int len = std::uint8_t(gif[at]);
        for (int i = 1; i <= len && at + i < gif.size(); ++i)
            gif[at + i] = char(0xff);
        at += len + 1;
    }
    QString err;
    EXPECT_EQ(run_on(QStringLiteral("rotate"), {QStringLiteral("rotate"), QStringLiteral("cw")},
                     QStringLiteral("anim.gif"), {QStringLiteral("last frame damaged"), gif, true}, &err),
              1);
    EXPECT_TRUE(err.contains(QString::fromUtf8(kLoadFailedText))) << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromUtf8(kSaveFailedText))) << err.toStdString();
}

}  // namespace
}  // namespace lumtrex
