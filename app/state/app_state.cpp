#include "app/state/app_state.h"

#include <algorithm>

namespace lumtrex {

void AppState::apply(const MainSettings& s)
{
    jpeg_quality = std::clamp(s.jpeg_quality, 0, 100);
    text_size = std::clamp(s.text_size, 0, 100);
    date_size = std::clamp(s.date_size, 0, 100);
    hide_window = s.hide_window;
}

MainSettings AppState::stored(const QString& folder) const
{
    MainSettings s;
    s.path = folder;
    s.jpeg_quality = jpeg_quality;
    s.text_size = text_size;
    s.date_size = date_size;
    s.hide_window = hide_window;
    return s;
}

}  // namespace lumtrex
