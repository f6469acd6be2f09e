// The file types the preview's media player plays.
#pragma once

#include <QString>

namespace lumtrex {

// Every suffix of the audio/* and video/* types of the system's MIME database, as
// "*.ext;" entries (lower case, each once, in the order of the sorted type names).
QString media_exts_from_mime_db();

}  // namespace lumtrex
