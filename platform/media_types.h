// The file types the preview's media player plays.
#pragma once

#include <QString>

namespace lumtrex {

// Every suffix of the audio/* and video/* types of the system's MIME database, as
// "*.ext;" entries (lower case, each once, in the order of the sorted type names).
QString media_exts_from_mime_db();

// Chooses Qt Multimedia's back end before the first player is made, unless
// QT_MEDIA_BACKEND already names one: GStreamer when its playback plugins are
// installed, else FFmpeg (Qt's GStreamer player cannot be created without them).
void choose_media_backend();

}  // namespace lumtrex
