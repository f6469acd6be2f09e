// Starting a Flash engine takes seconds, so each test suite starts one and
// shares it between its tests.
#pragma once

#include "tools/flash/player/ruffle_player.h"

#include <QString>
#include <QWidget>

namespace lumtrex::test {

// The suite's engine, shown at 160 x 120 when `shown`; null, with the reason
// in `why`, where the web engine cannot run here (the tests then skip).
inline RufflePlayer* start_suite_engine(QString& why, bool shown)
{
    RufflePlayer* engine = RufflePlayer::create(QStringLiteral(LUMTREX_RUFFLE_DIR), why).release();
    if (engine && shown) {
        engine->widget()->resize(160, 120);
        engine->widget()->show();
    }
    return engine;
}

}  // namespace lumtrex::test
