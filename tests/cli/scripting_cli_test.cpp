// What scripts rely on: lists of names of any bytes (--files-from, -0, standard
// input), one JSON object a line per file (--json), the same exit status from
// every command, info --verify, and a progress line only on a terminal.
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "tests/support/test_support.h"
#include "tests/support/video_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lumtrex {
namespace {

const QByteArray kCli = QByteArrayLiteral(LUMTREX_CLI);

void write_raw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

bool exists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Every entry below `folder` with its bytes (folders as "<folder>").
std::map<QByteArray, QByteArray> snapshot(const QByteArray& folder)
{
    std::map<QByteArray, QByteArray> all;
    DIR* d = ::opendir(folder.constData());
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st;
        ::lstat(path.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            all[path] = "<folder>";
            for (const auto& [p, bytes] : snapshot(path))
                all[p] = bytes;
        } else {
            QFile f(QFile::decodeName(path));
            all[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
    }
    if (d)
        ::closedir(d);
    return all;
}

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

Outcome cli(const QList<QByteArray>& args)
{
    Outcome r;
    r.code = test::run_bytes(kCli, args, &r.out, &r.err);
    return r;
}

// The command with standard input read from `input_file`.
Outcome cli_with_input(const QByteArray& input_file, const QList<QByteArray>& args)
{
    Outcome r;
    r.code = test::run_bytes("/bin/sh", QList<QByteArray>{"-c", "f=$1; shift; exec \"$@\" < \"$f\"", "sh", input_file, kCli} + args,
                             &r.out, &r.err);
    return r;
}

// The command on a pseudo-terminal: its standard output and error as the
// terminal got them.
Outcome cli_on_terminal(const QList<QByteArray>& args)
{
    std::vector<char*> argv{const_cast<char*>(kCli.constData())};
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    Outcome r;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return r;
    if (pid == 0) {
        ::execv(kCli.constData(), argv.data());
        ::_exit(127);
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            r.out.append(buf, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the program has closed the terminal
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The JSON lines of standard output; every line must be one.
QList<QJsonObject> json_lines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_TRUE(doc.isObject()) << "not a JSON object: " << line.constData();
        objects << doc.object();
    }
    return objects;
}

// A path member's bytes: the "_bytes" form where there is one.
QByteArray path_of(const QJsonObject& o, const char* key)
{
    const QString bytes_key = QLatin1String(key) + QStringLiteral("_bytes");
    if (o.contains(bytes_key))
        return QByteArray::fromPercentEncoding(o[bytes_key].toString().toLatin1());
    return o[QLatin1String(key)].toString().toUtf8();
}

QByteArray bmp_bytes()
{
    QByteArray bytes;
    EXPECT_TRUE(encode_bmp(test::photo_like(12, 8), bytes));
    return bytes;
}

QByteArray animated_gif_bytes()
{
    GifWriter w;
    EXPECT_GE(add_gif_frame(w, test::photo_like(8, 6), 5), 0);
    EXPECT_GE(add_gif_frame(w, test::pattern(8, 6, PixelFormat::Bit24), 5), 0);
    QByteArray gif;
    EXPECT_TRUE(w.encode(gif));
    return gif;
}

class ScriptingCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("data")).toLocal8Bit());
        folder = QFile::encodeName(tmp.path());
    }
    test::TempDir tmp;
    QByteArray folder;
};

// Every command takes its files from a list: one name a line (from a file or
// from standard input) or NUL-separated, names of any bytes, a name with a line
// end in it under -0, a name that begins with a dash, each kept as it was given.
TEST_F(ScriptingCli, EveryCommandTakesItsFilesFromAList)
{
    const QByteArray settings = folder + "/settings.json";
    write_raw(settings, R"({"colour": {"negative": true}})");
    struct Command {
        const char* name;
        QList<QByteArray> args;  // before the list options; OUT is a fresh folder
        const char* ext;         // what the files are
        const char* status;      // what each file comes to
    };
    const Command commands[] = {
        {"info", {"info"}, "bmp", "ok"},
        {"convert", {"convert", "--to", "gif"}, "bmp", "ok"},
        {"resize", {"resize", "--size", "6x4", "--jobs", "2"}, "bmp", "ok"},
        {"rotate", {"rotate", "cw"}, "bmp", "ok"},
        {"gif-frames", {"gif-frames"}, "gif", "ok"},
        {"gif", {"gif", "-o", "OUT/all.gif"}, "bmp", "ok"},
        {"edit", {"edit", "--settings", settings}, "bmp", "ok"},
        {"rename", {"rename", "--name", "renamed#"}, "bmp", "ok"},
        {"stills", {"stills", "sheet", "-o", "OUT"}, "bmp", "skipped"},
    };
    struct Mode {
        const char* name;
        QList<QByteArray> names;
        bool nul;
        bool from_stdin;
    };
    const Mode modes[] = {
        {"lines", {"one", "caf\xe9", "-dash"}, false, false},
        {"lines on standard input", {"one", "caf\xe9"}, false, true},
        {"NUL-separated", {"one", "new\nline", "tab\there", "\"quoted\" back\\slash"}, true, false},
    };
    const QByteArray bmp = bmp_bytes(), gif = animated_gif_bytes();
    int round = 0;
    for (const Command& c : commands) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(c.name) + ", " + m.name);
            const QByteArray dir = folder + "/run" + QByteArray::number(++round);
            ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
            ASSERT_EQ(::mkdir((dir + "/out").constData(), 0755), 0);
            QByteArray list;
            std::set<QByteArray> expected;
            for (const QByteArray& n : m.names) {
                const QByteArray path = dir + '/' + n + '.' + c.ext;
                write_raw(path, QByteArray(c.ext) == "gif" ? gif : bmp);
                expected.insert(path);
                list += path + (m.nul ? '\0' : '\n');
            }
            const QByteArray list_file = folder + "/list" + QByteArray::number(round);
            write_raw(list_file, list);
            QList<QByteArray> args;
            for (const QByteArray& a : c.args)
                args << QByteArray(a).replace("OUT", dir + "/out");
            args << "--json" << "--files-from" << (m.from_stdin ? QByteArray("-") : list_file);
            if (m.nul)
                args << "-0";
            const Outcome r = m.from_stdin ? cli_with_input(list_file, args) : cli(args);
            EXPECT_EQ(r.code, QByteArray(c.status) == "ok" ? 0 : 1) << r.err.constData();
            std::set<QByteArray> inputs;
            for (const QJsonObject& o : json_lines(r.out)) {
                inputs.insert(path_of(o, "input"));
                EXPECT_EQ(o[QStringLiteral("status")].toString(), QLatin1String(c.status)) << r.err.constData();
                if (o.contains(QStringLiteral("output")))
                    EXPECT_TRUE(exists(path_of(o, "output"))) << path_of(o, "output").constData();
                else
                    EXPECT_TRUE(QByteArray(c.name) == "info" || QByteArray(c.status) != "ok");
            }
            EXPECT_EQ(inputs, expected);
        }
    }
}

// The JSON lines tell each file's outcome, one line each, and nothing else is
// on standard output; the run goes on past missing, damaged, unreadable and
// unsuitable entries.
TEST_F(ScriptingCli, JsonLinesTellOkFailedAndSkippedFiles)
{
    const QByteArray good = folder + "/good.bmp", odd = folder + "/odd\xff.bmp", bad = folder + "/bad.jpg",
                     text = folder + "/notes.txt", missing = folder + "/missing.jpg", dir = folder + "/folder.jpg";
    write_raw(good, bmp_bytes());
    write_raw(odd, bmp_bytes());
    write_raw(bad, "garbage");
    write_raw(text, "text");
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);

    Outcome r = cli({"convert", "--to", "gif", "--json", good, odd, bad, text, missing, dir});
    EXPECT_EQ(r.code, 1);
    const QList<QJsonObject> lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 6) << r.out.constData();
    std::map<QByteArray, QJsonObject> by_input;
    for (const QJsonObject& o : lines)
        by_input[path_of(o, "input")] = o;
    const struct {
        QByteArray input;
        const char* status;
        const char* reason;  // a part of it
    } expected[] = {
        {good, "ok", nullptr},
        {odd, "ok", nullptr},
        {bad, "failed", "打开出错"},
        {text, "skipped", "不是图片文件"},
        {missing, "failed", "文件不存在"},
        {dir, "failed", "文件夹"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.input.constData());
        ASSERT_EQ(by_input.count(e.input), 1u);
        const QJsonObject& o = by_input[e.input];
        EXPECT_EQ(o[QStringLiteral("status")].toString(), QLatin1String(e.status));
        if (e.reason) {
            EXPECT_TRUE(o[QStringLiteral("reason")].toString().contains(QString::fromUtf8(e.reason)))
                << o[QStringLiteral("reason")].toString().toStdString();
            EXPECT_FALSE(o.contains(QStringLiteral("output")));
        } else {
            EXPECT_FALSE(o.contains(QStringLiteral("reason")));
            const QByteArray out = path_of(o, "output");
            EXPECT_TRUE(exists(out)) << out.constData();
            EXPECT_TRUE(load_any(QFile::decodeName(out)).ok() || out.contains('\xff'));
        }
    }
    // A name that is no valid UTF-8: readable text with U+FFFD, and its bytes.
    const QJsonObject& o = by_input[odd];
    EXPECT_EQ(o[QStringLiteral("input")].toString(), QFile::decodeName(folder) + QStringLiteral("/odd\uFFFD.bmp"));
    EXPECT_EQ(o[QStringLiteral("input_bytes")].toString().toLatin1(), folder + "/odd%FF.bmp");
    EXPECT_TRUE(path_of(o, "output").startsWith(folder + "/odd\xff.GIF")) << path_of(o, "output").constData();
    EXPECT_TRUE(r.err.contains("bad.jpg")) << "messages stay on standard error";

    // info: the fields it prints, as JSON members.
    r = cli({"info", "--json", good, missing});
    EXPECT_EQ(r.code, 1);
    const QList<QJsonObject> info = json_lines(r.out);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0][QStringLiteral("status")].toString(), QStringLiteral("ok"));
    EXPECT_EQ(info[0][QStringLiteral("width")].toInt(), 12);
    EXPECT_EQ(info[0][QStringLiteral("height")].toInt(), 8);
    EXPECT_EQ(info[0][QStringLiteral("bits")].toInt(), 24);
    EXPECT_FALSE(info[0][QStringLiteral("depth")].toString().isEmpty());
    EXPECT_EQ(info[0][QStringLiteral("photo_time")].toString().size(), 19);
    EXPECT_EQ(info[1][QStringLiteral("status")].toString(), QStringLiteral("failed"));
}

// 0 every file done, 1 some file failed or was skipped, 2 bad usage or
// settings with nothing touched: the same for every command.
TEST_F(ScriptingCli, ExitStatusIsTheSameForEveryCommand)
{
    const QByteArray pics = folder + "/pics";
    ASSERT_EQ(::mkdir(pics.constData(), 0755), 0);
    const QByteArray good = pics + "/good.bmp", bad = pics + "/bad.bmp", text = pics + "/notes.txt";
    write_raw(good, bmp_bytes());
    write_raw(bad, "garbage");
    write_raw(text, "text");
    const QByteArray empty_list = folder + "/empty.txt", blank_list = folder + "/blank.txt";
    write_raw(empty_list, "");
    write_raw(blank_list, "\n\n");
    const QByteArray no_list = folder + "/no-such-list.txt";
    const QByteArray settings = folder + "/settings.json";
    write_raw(settings, R"({"colour": {"negative": true}})");

    const struct {
        QList<QByteArray> args;
        int status;
    } cases[] = {
        {{"info", good}, 0},
        {{"info", good, bad}, 1},
        {{"info", "--bogus", good}, 2},
        {{"convert", "--to", "bmp", good}, 0},
        {{"convert", "--to", "bmp", good, text}, 1},
        {{"convert", "--to", "psd", good}, 2},
        {{"resize", "--size", "0x5", good}, 2},
        {{"rotate", "cw", good, text}, 1},
        {{"rotate", "sideways", good}, 2},
        {{"gif-frames", good}, 1},
        {{"gif", "-o", pics + "/x.gif", good}, 2},
        {{"edit", "--settings", settings, good, bad}, 1},
        {{"edit", "--settings", no_list, good}, 2},
        {{"rename", "--name", "same", good}, 2},
        {{"stills", "sheet", "-o", pics + "/none", good}, 2},
        // Lists: one that cannot be read, one naming nothing, -0 without one.
        {{"convert", "--to", "bmp", "--overwrite", good, "--files-from", no_list}, 2},
        {{"rotate", "cw", "--files-from", pics}, 2},
        {{"resize", "--size", "5x5", "--overwrite", "--files-from", empty_list}, 2},
        {{"rename", "--name", "x#", "--files-from", blank_list, good}, 2},
        {{"edit", "--settings", settings, "--files-from", no_list, good}, 2},
        {{"info", "-0", good}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').constData());
        const auto before = snapshot(pics);
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.code, c.status) << r.err.constData();
        if (c.status == 2) {
            EXPECT_EQ(snapshot(pics), before) << "touched";
            EXPECT_FALSE(r.err.isEmpty());
        }
        // Each run starts from the same pictures.
        for (const auto& [path, bytes] : before)
            if (bytes != "<folder>")
                write_raw(path, bytes);
        for (const auto& [path, bytes] : snapshot(pics))
            if (!before.count(path))
                ::unlink(path.constData());
    }
}

// info reads headers only, so a picture whose pixel data is damaged passes it;
// --verify decodes the pixels and fails it, and still passes sound pictures,
// every frame of an animated GIF included.
TEST_F(ScriptingCli, InfoVerifyDecodesThePixels)
{
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(64, 48), 90, jpeg));
    const QByteArray sound = folder + "/sound.jpg", cut = folder + "/cut.jpg", gif = folder + "/anim.gif",
                     bad_gif = folder + "/bad.gif";
    write_raw(sound, jpeg);
    // Its scan cut short and an end marker put after it: the header is whole.
    write_raw(cut, jpeg.left(jpeg.size() * 2 / 3) + QByteArray("\xff\xd9", 2));
    const QByteArray anim = animated_gif_bytes();
    write_raw(gif, anim);
    // The last frame's pixel data broken: the frames before it and every header are sound.
    QByteArray broken = anim;
    const qsizetype last = broken.lastIndexOf(QByteArray("\x21\xf9\x04", 3));
    ASSERT_GT(last, 0);
    for (qsizetype i = last + 8 + 10 + 2; i < broken.size() - 2; ++i)
        broken[i] = char(0xff);
    write_raw(bad_gif, broken);

    EXPECT_EQ(cli({"info", sound, cut, gif, bad_gif}).code, 0) << "the headers are sound";
    const Outcome r = cli({"info", "--verify", "--json", sound, cut, gif, bad_gif});
    EXPECT_EQ(r.code, 1);
    std::map<QByteArray, QString> status;
    for (const QJsonObject& o : json_lines(r.out))
        status[path_of(o, "input")] = o[QStringLiteral("status")].toString();
    EXPECT_EQ(status[sound], QStringLiteral("ok"));
    EXPECT_EQ(status[cut], QStringLiteral("failed"));
    EXPECT_EQ(status[gif], QStringLiteral("ok"));
    EXPECT_EQ(status[bad_gif], QStringLiteral("failed"));
    EXPECT_TRUE(r.err.contains(cut) && r.err.contains(bad_gif)) << r.err.constData();
}

// stills: a line per movie (its pictures in the output folder), and for a movie
// that cannot be read and for a file that is no movie.
TEST_F(ScriptingCli, StillsTellsEachMovie)
{
    const QString clip = tmp.file(QStringLiteral("clip.avi"));
    ASSERT_TRUE(test::write_test_video(clip, "avi", AV_CODEC_ID_MJPEG, 32, 24, 20,
                                       [](int i) { return Rgb{std::uint8_t(10 * i), 80, 160}; }));
    const QByteArray broken = folder + "/broken.avi", picture = folder + "/still.bmp", out = folder + "/out";
    write_raw(broken, "not a movie at all");
    write_raw(picture, bmp_bytes());
    ASSERT_EQ(::mkdir(out.constData(), 0755), 0);
    const QByteArray list = folder + "/movies.txt";
    write_raw(list, QFile::encodeName(clip) + '\n' + broken + '\n' + picture + '\n');
    const Outcome r = cli({"stills", "sheet", "--rows", "2", "--cols", "2", "--interval", "5", "-o", out, "--json",
                           "--files-from", list});
    EXPECT_EQ(r.code, 1);
    std::map<QByteArray, QJsonObject> by_input;
    for (const QJsonObject& o : json_lines(r.out))
        by_input[path_of(o, "input")] = o;
    ASSERT_EQ(by_input.size(), 3u) << r.out.constData();
    const QJsonObject ok = by_input[QFile::encodeName(clip)];
    EXPECT_EQ(ok[QStringLiteral("status")].toString(), QStringLiteral("ok")) << r.err.constData();
    EXPECT_EQ(path_of(ok, "output"), out);
    EXPECT_TRUE(exists(out + "/clip.avi.bmp"));
    EXPECT_EQ(by_input[broken][QStringLiteral("status")].toString(), QStringLiteral("failed"));
    EXPECT_FALSE(by_input[broken][QStringLiteral("reason")].toString().isEmpty());
    EXPECT_EQ(by_input[picture][QStringLiteral("status")].toString(), QStringLiteral("skipped"));
}

// A run over several files shows a progress line on a terminal and ends it with
// a summary; not on a pipe, not with --json and not for one file.
TEST_F(ScriptingCli, ProgressLineOnlyOnATerminal)
{
    QList<QByteArray> files;
    for (int i = 0; i < 3; ++i) {
        files << folder + "/p" + QByteArray::number(i) + ".bmp";
        write_raw(files.back(), bmp_bytes());
    }
    const QList<QByteArray> convert{"convert", "--to", "gif", "--overwrite"};
    // In English here (the line reads the same in Chinese with its words translated).
    const QByteArray messages = qgetenv("LC_MESSAGES");
    qputenv("LC_MESSAGES", "C");

    Outcome r = cli_on_terminal(convert + files);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("0/3 files")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("files/s")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\r\x1b[K3 files in ")) << "the summary replaces it: " << r.out.constData();
    EXPECT_TRUE(r.out.contains("3 done")) << r.out.constData();
    for (const QByteArray& f : files)
        EXPECT_TRUE(r.out.contains(f + " -> ")) << "result lines still shown";

    r = cli(convert + files);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.err.contains("files")) << r.err.constData();
    EXPECT_FALSE(r.err.contains('\r'));

    r = cli_on_terminal(convert + files + QList<QByteArray>{"--json"});
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains("files/s")) << r.out.constData();
    EXPECT_EQ(r.out.count("\"status\":\"ok\""), 3);

    r = cli_on_terminal(convert + files.mid(0, 1));
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains("files/s")) << r.out.constData();
    qputenv("LC_MESSAGES", messages);
}

}  // namespace
}  // namespace lumtrex
