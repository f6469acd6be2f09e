// GIF to frames: every frame of an animated GIF, as the animation shows it at that
// moment, written as a numbered 8-bit Windows bitmap into a folder named after the GIF.
#pragma once

#include "imaging/animation/gif_transform.h"

#include <QString>

#include <functional>

namespace lumtrex {

class Prompt;

extern const char* const kGifFramesNotGifText;       // "选中的不是GIF文件!"
extern const char* const kGifFramesNotAnimatedText;  // "选中的GIF不是动态的,不需要导出!"
extern const char* const kGifFramesDoneText;         // "图片序列导出成功，保存在以GIF文件名新建目录下!"
extern const char* const kGifFramesFailedText;       // "GIF文件导出错误!"

enum class GifFramesResult {
    NoExtension,  // the file name has no extension: nothing done, nothing shown
    NotGif,
    NotAnimated,
    Written,
    Failed,  // reading or writing failed; files already written stay
};

// The folder the frames go to: `folder` + the GIF's file name up to its first dot
// + "序列" (c:/pics + run.gif gives c:/pics/run序列).
QString gif_frames_folder(const QString& folder, const QString& gif_path);

// Takes the GIF apart into `folder`/<name>序列/1.BMP, 2.BMP, ... Frames are numbered
// from 1 in file order; a zero-size frame (or one without any colour table) is
// skipped but uses up its number. Each file is the canvas with 8 bits per pixel and
// the palette of the frame just drawn; canvas colours missing from that palette
// take its nearest entry. Existing files of the same numbers are replaced. The
// outcome is shown through `prompt` with the program's messages. `between_frames`
// runs after each frame.
GifFramesResult gif_to_frames(const QString& gif_path, const QString& folder, Prompt& prompt,
                              const WriteFile& write, const std::function<void()>& between_frames = {});

}  // namespace lumtrex
