// One language per run: under a Chinese messages locale every line the command
// line prints is Chinese, help included; under any other every line is English,
// the core's Chinese messages translated. Only file names, option names and
// the words scripts type (commands, option values, JSON keys) stay as they are.
#include "tests/support/test_support.h"

#include "imaging/codecs/savepic.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/prompt.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

const QString kCli = QStringLiteral(LUMTREX_CLI);

// The locale of the runs that follow; the other locale variables are cleared
// so that LANG decides.
class Locale {
public:
    explicit Locale(const char* lang)
    {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            saved_ << qgetenv(v);
            had_ << qEnvironmentVariableIsSet(v);
            qunsetenv(v);
        }
        qputenv("LANG", lang);
    }
    ~Locale()
    {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (int i = 0; i < 3; ++i) {
            if (had_[i])
                qputenv(names[i], saved_[i]);
            else
                qunsetenv(names[i]);
        }
    }

private:
    QList<QByteArray> saved_;
    QList<bool> had_;
};

const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// The words a Chinese line may hold: what a user types (commands, option
// values, JSON keys) and the names of formats and standards.
const QSet<QString>& typed_words()
{
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char* s :
             {"lumtrex", "cli", "info", "convert", "resize", "rotate", "gif", "frames", "edit", "rename", "stills",
              "sheet", "jpeg", "jpg", "bmp", "tga", "png", "avi", "mpg", "mpeg", "vob", "json", "adaptive", "system",
              "web", "area", "resolution", "smooth", "sharp", "jagged", "cw", "ccw", "flip", "new", "overwrite", "dir",
              "upper", "lower", "name", "ext", "input", "status", "ok", "failed", "skipped", "output", "reason", "width",
              "height", "bits", "depth", "photo_time", "bytes", "utf", "u", "fffd", "xx", "targa", "x", "print",
              "defaults", "h", "v", "photo", "time", "webp", "avif", "heic", "jxl", "tiff", "gp"})
            w.insert(QString::fromLatin1(s));
        return w;
    }();
    return words;
}

// The words of `text` that are neither typed words nor part of an option name
// ("--dry-run"), an extension (".heic") or one of `names`.
QStringList foreign_words(QString text, const QStringList& names)
{
    for (const QString& n : names)
        text.remove(n);
    static const QRegularExpression token(QStringLiteral("[-.]*[A-Za-z_][A-Za-z_0-9]*(?:-[A-Za-z_0-9]+)*"));
    QStringList out;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QString w = it.next().captured(0);
        if (w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1Char('.')))
            continue;
        bool typed = true;
        static const QRegularExpression joint(QStringLiteral("[-_]"));
        for (const QString& part : w.toLower().split(joint))
            typed = typed && (typed_words().contains(part) || part.toInt() > 0);
        if (!typed)
            out << w;
    }
    return out;
}

class CliLanguage : public ::testing::Test {
protected:
    test::TempDir tmp;
    QString unknown, missing, text_file, a, b, settings;

    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("data")).toLocal8Bit());
        unknown = tmp.file(QStringLiteral("phone.qoi"));
        missing = tmp.file(QStringLiteral("missing.jpg"));
        text_file = tmp.file(QStringLiteral("notes.txt"));
        a = tmp.file(QStringLiteral("a.bmp"));
        b = tmp.file(QStringLiteral("b.bmp"));
        ASSERT_TRUE(test::write_all(unknown, "not really a phone picture"));
        ASSERT_TRUE(test::write_all(text_file, "notes"));
        settings = tmp.file(QStringLiteral("settings.json"));
        ASSERT_TRUE(test::write_all(settings, R"({"nope": 1})"));
        RecordingPrompt prompt;
        Bitmap pic = test::photo_like(4, 4);
        ASSERT_TRUE(savepic(a, a, pic, SaveOptions(), prompt));
        ASSERT_TRUE(savepic(b, b, pic, SaveOptions(), prompt));
    }

    struct Run {
        QStringList args;
        int status;
    };
    // The runs: help, refusals of usage, of an unknown extension, of a missing
    // file and of a file a command does not take, a refused rename, a rename
    // plan with a clash, an unknown command and a bad settings file.
    QList<Run> runs() const
    {
        const QString s = QStringLiteral("--dry-run");
        return {
            {{QStringLiteral("--help")}, 0},
            {{QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("psd"), a}, 2},
            {{QStringLiteral("info"), unknown, missing}, 1},
            {{QStringLiteral("info"), QStringLiteral("--json"), unknown, a}, 1},
            {{QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("8x8"), text_file}, 1},
            {{QStringLiteral("rename"), QStringLiteral("--name"), QStringLiteral("same"), a}, 2},
            {{QStringLiteral("rename"), QStringLiteral("--name"), QStringLiteral("x#"), QStringLiteral("--step"),
              QStringLiteral("0"), s, a, b},
             1},
            {{QStringLiteral("frobnicate")}, 2},
            {{QStringLiteral("edit"), QStringLiteral("--settings"), settings, a}, 2},
        };
    }
    // What the user typed as names: files and the unknown command.
    QStringList names() const
    {
        return {unknown, missing, text_file, a, b, tmp.file(QStringLiteral("x0.bmp")), QStringLiteral("frobnicate"), settings,
                QStringLiteral("nope")};
    }
};

TEST_F(CliLanguage, ChineseLocaleSpeaksChineseOnly)
{
    const Locale zh("zh_CN.UTF-8");
    for (const Run& r : runs()) {
        QString out, err;
        EXPECT_EQ(test::run(kCli, r.args, &out, &err), r.status) << r.args.join(' ').toStdString();
        const QString all = out + err;
        EXPECT_TRUE(all.contains(kCjk)) << all.toStdString();
        EXPECT_EQ(foreign_words(all, names()).join(QLatin1Char(' ')).toStdString(), "") << all.toStdString();
    }
}

TEST_F(CliLanguage, OtherLocalesSpeakEnglishOnly)
{
    for (const char* lang : {"C", "en_GB.UTF-8", "de_DE.UTF-8"}) {
        const Locale other(lang);
        for (const Run& r : runs()) {
            QString out, err;
            EXPECT_EQ(test::run(kCli, r.args, &out, &err), r.status) << r.args.join(' ').toStdString();
            const QString all = out + err;
            EXPECT_FALSE(all.contains(kCjk)) << lang << ": " << all.toStdString();
            EXPECT_FALSE(all.isEmpty());
        }
    }
}

// The messages that matter most, as the user reads them in each language.
TEST_F(CliLanguage, MessagesInBothLanguages)
{
    struct Case {
        const char* lang;
        QStringList args;
        QString expected;  // a line of standard error
    } cases[] = {
        {"zh_CN.UTF-8", {QStringLiteral("info"), missing}, missing + QStringLiteral(": 文件不存在")},
        {"C", {QStringLiteral("info"), missing}, missing + QStringLiteral(": no such file")},
        {"zh_CN.UTF-8", {QStringLiteral("info"), unknown}, unknown + QStringLiteral(": 未知的图片文件扩展名（.qoi）")},
        {"C", {QStringLiteral("info"), unknown}, unknown + QStringLiteral(": Unknown picture file extension (.qoi)")},
        {"zh_CN.UTF-8", {QStringLiteral("rename"), QStringLiteral("--name"), QStringLiteral("same"), a},
         QStringLiteral("文件名没有变动,可能会出现重名!")},
        {"C", {QStringLiteral("rename"), QStringLiteral("--name"), QStringLiteral("same"), a},
         QStringLiteral("The file names do not change; names may repeat!")},
    };
    for (const Case& c : cases) {
        const Locale l(c.lang);
        QString err;
        test::run(kCli, c.args, nullptr, &err);
        EXPECT_TRUE(err.split(QLatin1Char('\n')).contains(c.expected)) << c.lang << ": " << err.toStdString();
    }
    // LC_ALL, then LC_MESSAGES, decide before LANG.
    {
        const Locale l("C");
        qputenv("LC_MESSAGES", "zh_CN.UTF-8");
        QString err;
        test::run(kCli, {QStringLiteral("info"), missing}, nullptr, &err);
        EXPECT_TRUE(err.contains(QStringLiteral("文件不存在"))) << err.toStdString();
        qputenv("LC_ALL", "en_US.UTF-8");
        test::run(kCli, {QStringLiteral("info"), missing}, nullptr, &err);
        EXPECT_TRUE(err.contains(QStringLiteral("no such file"))) << err.toStdString();
    }
}

}  // namespace
}  // namespace lumtrex
