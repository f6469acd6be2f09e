// Turning a range of a Flash movie's frames into numbered pictures or one
// animated GIF, at the player's current size. Headless: the export window reads
// its fields into FlashExportRun and calls these.
#pragma once

#include "imaging/codecs/savepic.h"

#include <QString>

#include <functional>

namespace lumtrex {

class FlashPlayer;
class Prompt;

struct FlashExportRun {
    int start = 0;
    int end = 0;
    SaveOptions save;   // pic_bits is set to 24 by the sequence export
    int gif_delay = 60;
};

// The frames to export: false (after "没有图片被导出!") when end < start; an end
// beyond the movie becomes its last frame.
bool flash_export_range(int start, int& end, int total_frames, Prompt& prompt);
// Digits of `end`, plus one.
int flash_number_width(int end);
// base + f left-padded with "0" to `width` + ext.
QString flash_frame_name(const QString& base, int f, int width, const QString& ext);

// Called after each frame; returns true to stop.
using FlashFrameDone = std::function<bool(int frame)>;

// Writes frames start..end as base + number + ext. Returns the frames written.
int export_flash_sequence(FlashPlayer& player, FlashExportRun run, const QString& base, const QString& ext,
                          Prompt& prompt, const FlashFrameDone& done = {});
// Writes frames start..end as one GIF to `path`. Returns the frames in it, -1 when
// the file could not be written.
int export_flash_gif(FlashPlayer& player, const FlashExportRun& run, const QString& path, Prompt& prompt,
                     const FlashFrameDone& done = {});

}  // namespace lumtrex
