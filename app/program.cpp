#include "app/program.h"

#include "app/browser/file_commands.h"
#include "app/browser/quick_selection.h"
#include "app/dialogs/settings_dialog.h"
#include "app/hosts/capture_hand_over.h"
#include "app/hosts/convert_host.h"
#include "app/hosts/edit_command.h"
#include "app/hosts/flash_export_host.h"
#include "app/hosts/movie_stills_host.h"
#include "app/hosts/rename_plug.h"
#include "app/window/main_window.h"
#include "editor/window/editor_window.h"
#include "imaging/files/native_path.h"
#include "platform/app_paths.h"
#include "platform/desktop_entry.h"
#include "platform/media_types.h"
#include "platform/time_zone.h"
#include "tools/convert/window/convert_window.h"
#include "tools/flash/player/flash_player.h"
#include "tools/rename/rename_run.h"
#include "tools/rename/window/rename_window.h"
#include "ui/about/about_box.h"
#include "ui/about/help_window.h"
#include "ui/dialog_prompt.h"
#include "ui/qt_chinese.h"

#include <QApplication>
#include <QLocale>

namespace lumtrex {

int run_program(int argc, char** argv)
{
    choose_media_backend();
    keep_local_time_zone();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the Flash player's web engine needs it
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumtrex"));
    // No display name: the window system would append it to every caption.
    // The interface speaks Chinese; file types and dates in the list follow it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's standard buttons and dialogs too, whatever the user's locale.
    install_qt_chinese();

    DialogPrompt prompt;
    MainWindowDeps deps;
    deps.prompt = &prompt;
    deps.program_path = QCoreApplication::applicationFilePath();
    // An installed program's "Open with" entry is its packaged one; a program run
    // from a build folder writes its own under an ID of its own.
    retire_stale_desktop_entry(data_home());
    deps.desktop_entry_file = desktop_entry_file(deps.program_path);
    // The arguments by their bytes: a file name may be no valid UTF-8. The
    // application has taken out the arguments that were its own.
    deps.args = paths_from_native(argc, argv, 1);

    // The windows, in their fixed order; each lives until the program ends.
    MainWindow form1(deps);
    prompt.set_parent(&form1);
    AboutBox form6(&form1);
    SetupDialog setup(form1.state(), &form1);
    HelpWindow form11(&form1);
    RenameWindow batname(prompt, rename::journal_folder(data_folder()), &form1);
    CaptureOverlay copyscreen(prompt, capture_hand_over(form1), &form1);
    MovieStillsWindow form14(prompt, movie_stills_host(form1), &form1);
    FlashExportWindow form10(prompt, flash_export_host(form1), create_flash_player(), &form1);
    ConvertWindow piccov(convert_host(form1), prompt, &form1);
    EditorHost editor_host;
    editor_host.prompt = &prompt;
    editor_host.program_folder = program_folder();
    Tbatpic batpic(editor_host, &form1);
    plug_editor(form1, batpic, editor_host);

    FileCommands file_commands(form1);
    QuickSelection quick_selection(form1);
    form1.plug(Command::Settings, [&setup] { setup.exec(); });
    form1.plug(Command::Capture, [&prompt, &copyscreen] { capture_screen(prompt, copyscreen); });
    plug_rename(form1, batname);
    form1.plug(Command::MovieStills, [&form1, &form14] { open_movie_stills(form1, form14); });
    form1.plug(Command::FlashExport, [&form1, &form10] { open_flash_export(form1, form10); });
    form1.plug(Command::Convert, [&piccov] { piccov.open_window(); });
    form1.plug(Command::About, [&form6] { form6.exec(); });
    form1.plug(Command::Help, [&form11] {
        form11.show();
        form11.raise();
        form11.activateWindow();
    });

    form1.show();
    return app.exec();
}

}  // namespace lumtrex
