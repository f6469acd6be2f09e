#include "cli/commands.h"
#include "cli/edit_module.h"
#include "cli/language.h"
#include "imaging/codecs/codec_module.h"
#include "imaging/files/native_path.h"

#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

const char* const kUsage = QT_TRANSLATE_NOOP("cli",
    "Usage: lumtrex-cli COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Commands:\n"
    "  info [--verify] FILE...           width, height, depth and photo time of each picture\n"
    "  convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless]\n"
    "          [--speed 0..10] [--bmp-bits 1|4|8|16|24|32]\n"
    "          [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] FILE...\n"
    "                                    write each picture again in another format\n"
    "  resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged]\n"
    "         [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] FILE...\n"
    "                                    write each picture again at another size\n"
    "  rotate cw|ccw|flip-h|flip-v [--no-trash] FILE...\n"
    "                                    rotate or mirror each picture in place\n"
    "  gif-frames FILE...                write every frame of each animated GIF as a BMP\n"
    "  gif [--delay N] [--gif-palette adaptive|system|web] -o OUT FILE...\n"
    "                                    one animated GIF from the pictures in order\n"
    "  edit --settings FILE.json [--save new|overwrite|dir:PATH] [--quality 0..100]\n"
    "       [--gif-palette adaptive|system|web] [--no-trash] FILE...  (or edit --print-defaults)\n"
    "                                    the editor's batch run: stamps, watermarks, effects, crop, borders\n"
    "  rename --name TEMPLATE [--ext TEMPLATE] [--start N|LETTERS] [--step N] [--letters]\n"
    "         [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] FILE...\n"
    "         (or rename --undo JOURNAL)\n"
    "                                    rename from templates, never replacing; undo from the journal\n"
    "  stills sheet|frames|gif [--start N] [--end N] [--interval N] [--width N] [--height N]\n"
    "         [--rows N] [--cols N] [--gap N] [--gif-palette adaptive|system|web] -o DIR FILE...\n"
    "                                    contact sheets, numbered stills or one GIF from movies\n"
    "                                    (.mp4 .m4v .mov .mkv .webm .wmv .flv .3gp .ts .avi .mpeg .mpg .vob);\n"
    "                                    positions are frame numbers, 0 the first frame shown\n"
    "\n"
    "Options of every command:\n"
    "  --files-from LIST                 the files named in LIST as well (\"-\": standard input),\n"
    "                                    one a line; each name is taken byte for byte\n"
    "  -0                                the names in LIST end with a NUL byte, not a line end\n"
    "  --json                            one JSON object a line on standard output for each file:\n"
    "                                    \"input\", \"status\" (ok, failed or skipped), \"output\" and\n"
    "                                    \"reason\" (info: \"width\", \"height\", \"bits\", \"depth\",\n"
    "                                    \"photo_time\"); messages stay on standard error. A name\n"
    "                                    that is no valid UTF-8 shows U+FFFD in \"input\" or\n"
    "                                    \"output\", and its bytes follow in \"input_bytes\" or\n"
    "                                    \"output_bytes\": every byte outside ! to ~, and %, as %XX\n"
    "\n"
    "convert, resize, rotate and edit take --jobs N to work on N files at once.\n"
    "A file they replace goes to the desktop's Trash first, where a file manager can\n"
    "restore it; --no-trash replaces it outright. When the Trash cannot take the file,\n"
    "it is not replaced.\n"
    "A file name that begins with a dash can be given after \"--\".\n"
    "info reads only the headers where the format allows, which makes it fast and safe\n"
    "on any file; a file whose pixel data is damaged can pass it. info --verify\n"
    "decodes all the pixels as well and fails such files.\n"
    "On a terminal, a run over more than one file shows a progress line on standard\n"
    "error (done / total, files per second, time left), never with --json.\n"
    "\n"
    "Exit status, the same for every command:\n"
    "  0  every file done\n"
    "  1  some file failed or was skipped; the other files were done\n"
    "  2  bad usage or settings (a list that cannot be read or names no file too);\n"
    "     nothing touched\n");

struct Command {
    const char* name;
    int (*run)(const QStringList&);
};

const Command kCommands[] = {
    {"info", lumtrex::cli::cmd_info},       {"convert", lumtrex::cli::cmd_convert},
    {"resize", lumtrex::cli::cmd_resize},   {"rotate", lumtrex::cli::cmd_rotate},
    {"gif-frames", lumtrex::cli::cmd_gif_frames}, {"gif", lumtrex::cli::cmd_gif},
    {"rename", lumtrex::cli::cmd_rename},
    {"stills", lumtrex::cli::cmd_stills},
};

// Qt's own notes (a missing runtime folder and the like) are not for the user of
// a command-line tool; LUMTREX_DEBUG shows them.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("LUMTREX_DEBUG"))
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    // A picture's buffers are tens of megabytes. glibc maps every block above
    // 32 MB from the kernel and gives it back on free, so each decode, each
    // resampling pass and each file would pay again for faulting in freshly
    // zeroed pages (a quarter of a resize job's time). Kept in the heap, the
    // blocks of one file are reused by the next; the peak stays that of one file.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    qInstallMessageHandler(quiet_qt_messages);
    // Only the editor draws text, and text needs Qt's Gui library and a Gui
    // application, which cost more to load than any other command takes: `edit`
    // runs from a module of its own; every other command with a core application.
    if (argc > 1 && std::strcmp(argv[1], "edit") == 0) {
        QString error;
        const auto* edit = static_cast<const lumtrex::cli::EditModule*>(lumtrex::open_codec_module(
            lumtrex::cli::kEditModule, lumtrex::cli::kEditEntry, lumtrex::cli::kEditModuleVersion, error));
        if (!edit) {
            std::fprintf(stderr, "lumtrex-cli: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        return edit->run(argc, argv);
    }
    QCoreApplication app(argc, argv);
    lumtrex::cli::install_translation();
    const QByteArray usage = lumtrex::cli::Say::tr(kUsage).toUtf8();
    // File names are taken as the bytes they are.
    QStringList args = lumtrex::paths_from_native(argc, argv, 1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        std::fputs(usage.constData(), args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return c.run(args);
    const QByteArray unknown = lumtrex::path_to_native(
        lumtrex::cli::Say::tr("lumtrex-cli: unknown command \"%1\"").arg(name));
    std::fprintf(stderr, "%s\n\n%s", unknown.constData(), usage.constData());
    return 2;
}
