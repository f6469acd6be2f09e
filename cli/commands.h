// The commands of lumtrex-cli. Each takes the arguments after its name and
// returns the process exit status (0 when every file succeeded).
#pragma once

#include <QStringList>

namespace lumtrex::cli {

int cmd_info(const QStringList& args);
int cmd_convert(const QStringList& args);
int cmd_resize(const QStringList& args);
int cmd_rotate(const QStringList& args);
int cmd_gif_frames(const QStringList& args);
int cmd_gif(const QStringList& args);
int cmd_edit(const QStringList& args);
int cmd_rename(const QStringList& args);
int cmd_stills(const QStringList& args);

}  // namespace lumtrex::cli
