// The real main window for the benchmarks that drive it: opened on a folder
// with its own settings file, shown at a given size, the folder's list loaded.
#pragma once

#include "app/window/main_window.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace lumtrex::bench {

// Null when the window does not show or the folder does not load in `wait_ms`.
// `prompt` takes the window's messages and must outlive it.
inline std::unique_ptr<MainWindow> open_main_window(const QString& folder, const QString& ini, Prompt& prompt,
                                                    QSize size, int wait_ms)
{
    MainSettings settings;
    settings.path = folder;
    SettingsStore(ini).write_main(settings);
    MainWindowDeps deps;
    deps.prompt = &prompt;
    deps.settings_file = ini;
    deps.register_hot_key = false;
    auto w = std::make_unique<MainWindow>(deps);
    QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
    w->resize(size);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()) || !(loaded.count() > 0 || loaded.wait(wait_ms)))
        return nullptr;
    QCoreApplication::processEvents();
    return w;
}

}  // namespace lumtrex::bench
