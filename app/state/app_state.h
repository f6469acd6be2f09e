// The program-wide state the main window owns for the whole run and hands to the
// tool windows by reference.
#pragma once

#include "imaging/animation/gif_anim.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/quantize.h"
#include "platform/settings_store.h"

#include <QString>

namespace lumtrex {

struct AppState {
    // Pictures.
    Bitmap view_bmp;   // the picture of the file shown in the preview (see view_pending)
    // A JPEG that the preview shows reduced is decoded at the smallest DCT scale
    // that still covers the preview, into preview_bmp; view_bmp stays empty until
    // a command needs the whole picture (full_view, app/preview/view_picture.h) and
    // view_pending names the file to decode then. view_w x view_h is the size of
    // the picture itself.
    Bitmap preview_bmp;
    QString view_pending;
    int view_w = 0, view_h = 0;
    Bitmap work_bmp;   // the working picture of the editor and the converter
    Bitmap paint_bmp;  // 24-bit buffer the preview is composed in
    GifAnimation anim_gif;  // the animated GIF shown in the preview (empty for other files)

    int pic_bits = 0;  // depth of the picture last loaded (1, 4, 8, 16, 24, 32; 0 unknown)

    // Settings (read at start, written at exit; the settings dialog changes them at once).
    int jpeg_quality = 90;
    int text_size = 12;
    int date_size = 12;
    bool hide_window = true;
    GifPalette gif_palette = GifPalette::Adaptive;  // not stored: adaptive on every run

    // Extension lists ("*.ext;" entries).
    QString pic_exts;
    QString conv_exts;
    QString media_exts;

    QString cur_dir;  // folder whose thumbnails were last built
    QString out_dir;  // the editor's chosen output folder
    QString cur_ext;  // extension of the picture in view_bmp; empty when no picture is shown
    bool pic_loaded = false;  // view_bmp holds the picture of the selected file
    bool flash_ok = false;    // a Flash player could be created

    // Hot key and capture.
    bool hotkey_busy = false;
    bool hotkey_blocked = false;
    bool was_minimised = false;
    bool capture_open = false;  // the capture overlay wrote a file and selected it
    int capture_count = 0;

    bool closing = false;  // the main window is going away; selection events are ignored
    int cmd_index = -1;    // list row of the command-line file (-1: none found)

    // Flags that keep selection events raised by the program itself from reloading.
    bool list_busy = false;  // delete and the thumbnail view change the selection themselves
    bool nav_step = false;   // next/previous are stepping over items
    int nav_index = 0;       // row the last step started from
    bool anim_paused = false;  // the preview's animation holds still
    bool batch_stop = false;   // a running batch is asked to stop

    // The picture the preview draws: view_bmp, or preview_bmp while view_bmp is pending.
    const Bitmap& shown_bmp() const { return view_pending.isEmpty() ? view_bmp : preview_bmp; }
    // The size of the picture shown, whether decoded whole or not.
    int view_width() const { return view_pending.isEmpty() ? view_bmp.width() : view_w; }
    int view_height() const { return view_pending.isEmpty() ? view_bmp.height() : view_h; }

    // What a save needs from the shared state.
    SaveOptions save_options() const
    {
        SaveOptions o;
        o.pic_bits = pic_bits;
        o.jpeg_quality = jpeg_quality;
        o.gif_palette = gif_palette;
        return o;
    }
    // The five stored values taken from / given to the settings store. Numbers
    // outside their track bars' range 0..100 are brought into it.
    void apply(const MainSettings& s);
    MainSettings stored(const QString& folder) const;
};

}  // namespace lumtrex
