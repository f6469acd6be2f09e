// The one language of a command-line run. Under a Chinese messages locale
// (LC_ALL, else LC_MESSAGES, else LANG starting with "zh") every line is
// Chinese, under any other every line is English; the texts come from Qt's
// translation files (translations/lumtrex_*.ts, built into .qm files).
//
// Two kinds of text meet on the command line: its own lines (English in the
// source, context "cli", written through Say::tr) and the messages of the
// picture core, which are the windows' Chinese texts, often with a file name
// or a reason appended or set in (context "core", through core_text).
#pragma once

#include <QCoreApplication>
#include <QString>

namespace lumtrex::cli {

// The command line's own texts: Say::tr("unknown option %1").
struct Say {
    Q_DECLARE_TR_FUNCTIONS(cli)
};

// True when the messages locale of the environment is Chinese.
bool chinese_locale();

// The folder holding the .qm files: beside the build tree's programs
// (<build>/translations) or the installed one (<prefix>/share/lumtrex/translations).
// LUMTREX_TRANSLATIONS overrides both.
QString translations_folder();

// Loads the run's translation into the application: lumtrex_zh_CN.qm under a
// Chinese locale, else lumtrex_en.qm. False when the file cannot be loaded (the
// lines then stay in the language of their source).
bool install_translation();

// A message of the core in the run's language. A message the translation
// holds whole is replaced whole; one that fills a message pattern ("...%1...")
// or begins with a known message is translated in its fixed parts, and what
// was set in (a file name, a number, a reason) is kept, itself translated
// where it is a message of the core.
QString core_text(const QString& message);

}  // namespace lumtrex::cli
