/*
 * Moves the five stored settings between AppState and MainSettings, bringing the three sizes into
 * 0..100 on the way in (150 becomes 100, -5 becomes 0), and picks how originals are kept.
 */
#include "app/state/app_state.h"

#include "platform/trash.h"

#include <algorithm>

namespace lumtrex {

void AppState::apply(const MainSettings& s)
{
    jpeg_quality = std::clamp(s.jpeg_quality, 0, 100);
    text_size = std::clamp(s.text_size, 0, 100);
    date_size = std::clamp(s.date_size, 0, 100);
    hide_window = s.hide_window;
    use_trash = s.use_trash;
}

MainSettings AppState::stored(const QString& folder) const
{
    MainSettings s;
    s.path = folder;
    s.jpeg_quality = jpeg_quality;
    s.text_size = text_size;
    s.date_size = date_size;
    s.hide_window = hide_window;
    s.use_trash = use_trash;
    return s;
}

KeepOriginal AppState::keep_original() const
{
    // A default KeepOriginal when use_trash is off; otherwise one made from keep_in_trash.
    return use_trash ? KeepOriginal(keep_in_trash) : KeepOriginal();
}

}  // namespace lumtrex
