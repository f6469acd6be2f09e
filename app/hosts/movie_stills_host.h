// How the movie-stills window meets the main window: the list's selection and
// size texts, the preview's player, the refresh after a run.
#pragma once

#include "tools/animation/window/movie_stills_window.h"

namespace lumtrex {

class MainWindow;

MovieStillsHost movie_stills_host(MainWindow& w);

// The menu command: opens the window when the main list has a selected entry.
void open_movie_stills(MainWindow& w, MovieStillsWindow& form14);

}  // namespace lumtrex
