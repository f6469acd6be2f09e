/*
 * Runs the command line tool at the built-in LUMTREX_CLI path on small BMP files made in temporary
 * folders, then checks its exit codes, its output streams and the files it writes. write_bmp
 * encodes a 12 by 8 test pattern in a chosen pixel format. The tests expect exit code 0 when every
 * input succeeds, 1 when some input fails, and 2 for a target format or job count the tool
 * rejects.
 */
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/loader.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

const QString kCli = QStringLiteral(LUMTREX_CLI);

QString write_bmp(const test::TempDir& dir, const char* name, PixelFormat f)
{
    QByteArray bytes;
    // EXPECT is used here instead of ASSERT because the helper returns a value. The result of
    // write_all is not checked.
    EXPECT_TRUE(encode_bmp(test::pattern(12, 8, f), bytes));
    const QString path = dir.file(QString::fromUtf8(name));
    test::write_all(path, bytes);
    return path;
}

TEST(Cli, InfoListsEveryReadableFileAndFailsForTheRest)
{
    test::TempDir dir;
    const QString a = write_bmp(dir, "a.bmp", PixelFormat::Bit8);
    // The file has a .jpg name but holds plain text, so loading it fails.
    const QString bad = dir.file(QStringLiteral("bad.jpg"));
    test::write_all(bad, "garbage");
    // The "--" placed before this path makes the name that starts with a dash count as a file, not
    // an option.
    const QString b = write_bmp(dir, "-b.bmp", PixelFormat::Bit1);
    QString out, err;
    EXPECT_EQ(test::run(kCli, {QStringLiteral("info"), a, bad, QStringLiteral("--"), b}, &out, &err), 1);
    const QStringList lines = out.trimmed().split(u'\n');
    // Only two lines appear because the failed file is reported on err, not out.
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    const QStringList f = lines[0].split(u'\t');
    // The six tab-separated fields are the path, width 12, height 8, bit depth 8, a depth label
    // and the file time.
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f.mid(0, 5), (QStringList{a, QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("8"),
                                        QStringLiteral("色深：8位(256色)")}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(f[5]).hasMatch());
    EXPECT_TRUE(lines[1].startsWith(b + QStringLiteral("\t12\t8\t1\t")));
    EXPECT_TRUE(err.contains(QStringLiteral("不能识别的格式或者有其它程序正使用此文件，打开出错！"))) << err.toStdString();
}

TEST(Cli, ConvertNamesNewFilesAndOverwritesOnRequest)
{
    test::TempDir dir;
    const QString src = write_bmp(dir, "photo.bmp", PixelFormat::Bit24);
    const QString notes = dir.file(QStringLiteral("notes.txt"));
    test::write_all(notes, "text");
    QString out, err;
    // Exit code 1 comes from the text file, while the BMP still converts.
    EXPECT_EQ(test::run(kCli, {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("jpeg"), src, notes},
                        &out, &err),
              1)
        << "the text file fails";
    const QStringList made = QDir(dir.path()).entryList({QStringLiteral("photo.JPG_*")});
    ASSERT_EQ(made.size(), 1);
    // The new file takes the source name, then .JPG_, then fourteen digits and .JPG, and the
    // source stays in place.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^photo\\.JPG_\\d{14}\\.JPG$")).match(made[0]).hasMatch()) << made[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(src));

    // --overwrite replaces src itself, so reloading it must give the 1-bit format that --bmp-bits
    // asked for.
    ASSERT_EQ(test::run(kCli, {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("bmp"),
                               QStringLiteral("--bmp-bits"), QStringLiteral("1"), QStringLiteral("--overwrite"), src}),
              0);
    const ImageResult r = load_registered(src);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.depth, PixelFormat::Bit1);

    EXPECT_EQ(test::run(kCli, {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("psd"), src}), 2);
}

TEST(Cli, SeveralJobsWriteTheSameFiles)
{
    test::TempDir dir;
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << write_bmp(dir, QStringLiteral("p%1.bmp").arg(i).toUtf8().constData(), PixelFormat::Bit24);
    QDir(dir.path()).mkdir(QStringLiteral("one"));
    QDir(dir.path()).mkdir(QStringLiteral("two"));
    QStringList outputs[2];
    // The same five files are converted once with one job and once with two, each run in its own
    // subfolder of copies.
    for (int jobs : {1, 2}) {
        const QString sub = dir.file(jobs == 1 ? QStringLiteral("one") : QStringLiteral("two"));
        QStringList copies;
        for (const QString& f : files) {
            const QString c = sub + QLatin1Char('/') + QFileInfo(f).fileName();
            QFile::copy(f, c);
            copies << c;
        }
        ASSERT_EQ(test::run(kCli, QStringList{QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("gif"),
                                              QStringLiteral("--overwrite"), QStringLiteral("--jobs"),
                                              QString::number(jobs)} + copies),
                  0);
        for (const QString& c : copies)
            outputs[jobs - 1] << QString::fromLatin1(test::read_all(QString(c).replace(QStringLiteral(".bmp"), QStringLiteral(".GIF"))).toHex());
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // A missing output would read back as an empty string, so this check makes sure every file was
    // written.
    EXPECT_FALSE(outputs[0].contains(QString()));
    // A job count of 0 is expected to end with exit code 2.
    EXPECT_EQ(test::run(kCli, {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("gif"),
                               QStringLiteral("--jobs"), QStringLiteral("0"), files[0]}),
              2);
}

}  // namespace
}  // namespace lumtrex
