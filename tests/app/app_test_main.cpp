// The window tests run inside one QApplication on the offscreen platform; each
// test keeps its files and settings in its own temporary folder.
#include "platform/media_types.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does may reach the real data folders ("Open with" entry, shared thumbnails, ...).
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", data.path().toLocal8Bit() + "/cache");
    lumtrex::choose_media_backend();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
