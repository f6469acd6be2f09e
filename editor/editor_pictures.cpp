/*
 * Fills the editor's picture set by starting from the built-in samples and swapping in each
 * picture that the settings name a file for. Loading stops at the first file that fails, and the
 * message goes to the caller.
 */
#include "editor/editor_pictures.h"

#include "assets/sample_pictures.h"
#include "editor/picture_watermark.h"

namespace lumtrex {

EditorPictures sample_pictures()
{
    EditorPictures p;
    p.logo = sample_logo();
    p.mask = sample_mask();
    return p;
}

bool load_editor_pictures(const EditorSettings& s, const QString& frame_folder, EditorPictures& pictures,
                          QString* error)
{
    // The message is stored only when the caller passed somewhere to put it.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Resetting to the samples first means an empty file name keeps the sample and nothing from an
    // earlier call remains.
    pictures = sample_pictures();
    if (!s.logo.logo_file.isEmpty()) {
        LogoFile f = load_logo_file(s.logo.logo_file);
        if (!f.ok())
            return fail(s.logo.logo_file + QStringLiteral(": ") + f.error);
        pictures.logo = std::move(f.logo);
        // The watermark's own alpha replaces the sample mask. A named mask file, loaded next,
        // still takes precedence over it.
        if (f.alpha_mask)
            pictures.mask = std::move(*f.alpha_mask);
    }
    if (!s.logo.mask_file.isEmpty()) {
        Bitmap m = load_mask_file(s.logo.mask_file);
        if (m.empty())
            return fail(s.logo.mask_file + QStringLiteral(": cannot read the mask picture"));
        pictures.mask = std::move(m);
    }
    // With the frame off, the frame stays as sample_pictures left it, which holds no frame.
    if (s.border.frame_on) {
        FrameLoad f = load_frame(frame_folder, s.border.frame_name);
        if (!f.ok())
            return fail(f.message);
        pictures.frame = std::move(f.frame);
    }
    return true;
}

}  // namespace lumtrex
