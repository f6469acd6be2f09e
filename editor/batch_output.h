// The editor's batch output: one picture loaded, stamped with its photo time,
// rendered, cropped, named and saved; an animated GIF re-rendered frame by
// frame into a new animated GIF. Used by the command line's `edit` and by the
// editor window's batch run.
//
// Threading: everything here runs on the calling thread and touches no global
// state; text drawing needs a QGuiApplication.
#pragma once

#include "editor/date_text.h"
#include "editor/render.h"
#include "imaging/codecs/savepic.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

class Prompt;

// True for the files the editor takes: those of kToolExts (JPEG, BMP, Targa,
// GIF, PNG, TIFF, HEIC, AVIF, WebP, JPEG XL), extension compared in lower case.
bool editor_accepts(const QString& path);

// Saves a rendered picture: crops it when the crop is enabled, then savepic at
// `pic_bits`. False when the crop leaves nothing of the picture (nothing is
// written; `*error` says why) or the save fails (savepic has told `prompt`).
bool save_rendered(const QString& source, const QString& target, Bitmap& rendered, int pic_bits,
                   const EditorSettings& s, const SaveOptions& opt, Prompt& prompt, QString* error = nullptr);

// save_gif_frames: every frame of the animated GIF `gif` drawn in turn on a
// canvas of the animation's size (white where nothing was drawn yet, cleared
// to white after a frame that restores the background), rendered, cropped when
// the crop is enabled, and written to `target` as a new looping GIF with each
// source frame's delay and disposal. Zero-size frames are skipped. The frames
// are rendered at 8 bits (pic_bits 8); `opt` gives the GIF palette option and
// what becomes of a file replaced (a refused keeping leaves it, and `*error`
// says so).
bool save_gif_frames(const QByteArray& gif, const QString& target, const EditorSettings& s, const ShapeList& shapes,
                     const EditorPictures& pictures, const SaveOptions& opt, QString* error = nullptr);

// Everything a batch run applies to each picture.
struct EditRun {
    EditorSettings settings;
    ShapeList shapes;
    EditorPictures pictures;
    OutputMode mode = OutputMode::NewFile;
    QString out_dir;
    QString time_stamp;  // for new file names (editor_time_stamp)
    SaveOptions save;    // JPEG quality and GIF palette; pic_bits comes from each picture
    // The pixel crop fields are used as given (fitting them to a picture with
    // fit_pixel_crop is what the editor window does when it opens), unless
    // this is set: then each picture is cropped to its own default rectangle
    // (default_pixel_crop), as the window shows it for each picture while its
    // fields hold the defaults.
    bool pixel_crop_per_picture = false;
};

struct EditOutcome {
    enum Kind { Saved, NotAccepted, LoadFailed, SaveFailed } kind = LoadFailed;
    QString target;   // the file written (or that would have been)
    QString message;  // why it failed
};

// The batch run of one file: load, photo time and stamp text when the stamp
// follows photo times, render, crop, output name, save (or save_gif_frames
// for an animated GIF). A stamp text whose date cannot be read is reported
// through `prompt` with kDateUnreadableText and the date format falls back to
// the first offered format.
EditOutcome edit_file(const QString& path, EditRun& run, Prompt& prompt);

}  // namespace lumtrex
