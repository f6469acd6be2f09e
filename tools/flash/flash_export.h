// Turning a range of a Flash movie's frames into numbered pictures or one
// animated GIF, at the player's current size. Headless: the export window reads
// its fields into FlashExportRun and calls these.
#pragma once

#include "imaging/codecs/savepic.h"

#include <QSize>
#include <QString>

#include <functional>

namespace lumtrex {

class FlashPlayer;
class Prompt;

extern const char* const kFlashNoFramesText;     // "没有图片被导出!"
extern const char* const kFlashGifDoneText;      // "GIF动画制作完成！"
extern const char* const kFlashNotSwfText;       // "请选择一个FLASH动画文件!"
extern const char* const kFlashNoPlayerText;     // "对不起,系统不支持FLASH动画,请安装相关插件!"
extern const char* const kFlashGifCaption;       // "GIF动画参数"
extern const char* const kFlashGifPrompt;        // the speed prompt
extern const char* const kFlashSequenceFilter;   // TGA, JPG, BMP
extern const char* const kFlashGifFilter;

struct FlashExportRun {
    int start = 0;
    int end = 0;
    SaveOptions save;   // pic_bits is set to 24 by the sequence export
    int gif_delay = 60;
    QSize size;         // every frame's size; empty: the player's size when the run starts
};

// Whether `path` names a Flash movie: its extension in lower case is ".swf".
bool is_flash_file(const QString& path);

// The frames to export: false (after "没有图片被导出!") when end < start; an end
// beyond the movie becomes its last frame.
bool flash_export_range(int start, int& end, int total_frames, Prompt& prompt);
// Digits of `end`, plus one.
int flash_number_width(int end);
// base + f left-padded with "0" to `width` + ext.
QString flash_frame_name(const QString& base, int f, int width, const QString& ext);
// The extension of the sequence's file type chosen in the save dialog (the
// order of kFlashSequenceFilter): ".tga", ".jpg", ".bmp".
QString flash_sequence_ext(int type);
// The GIF's file: the chosen name with ".gif" always appended.
QString flash_gif_target(const QString& chosen);

// Called after each frame; returns true to stop.
using FlashFrameDone = std::function<bool(int frame)>;

// Both exports stop the player's playback first, so that every frame is the one
// asked for, and stop at a frame the player cannot reach (a frame that takes
// longer than the player allows, a movie that cannot be loaded), after saying so.

// Writes frames start..end as base + number + ext. Returns the frames written.
int export_flash_sequence(FlashPlayer& player, FlashExportRun run, const QString& base, const QString& ext,
                          Prompt& prompt, const FlashFrameDone& done = {});
// Writes frames start..end as one GIF to `path`. Returns the frames in it: 0
// (nothing written) when no frame could be taken, -1 when the file could not be
// written.
int export_flash_gif(FlashPlayer& player, const FlashExportRun& run, const QString& path, Prompt& prompt,
                     const FlashFrameDone& done = {});

}  // namespace lumtrex
