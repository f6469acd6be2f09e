// Helpers for the editor tests: a Gui application for text drawing, solid
// pictures and pixel access.
#pragma once

#include "editor/shape_geometry.h"
#include "imaging/pixels/bitmap.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace lumtrex {

inline std::ostream& operator<<(std::ostream& os, Rgb c)
{
    return os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}

inline std::ostream& operator<<(std::ostream& os, IPoint p) { return os << '(' << p.x << ", " << p.y << ')'; }

namespace test {

// Text drawing needs a QGuiApplication; one is made for the whole test run.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!QGuiApplication::instance())
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    // Gone before the process exits: Qt's own globals are torn down after
    // the test framework's, and an application outliving them crashes.
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "test_editor";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

inline ::testing::Environment* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

inline Bitmap solid(int w, int h, Rgb c, PixelFormat f = PixelFormat::Bit24)
{
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    b.fill(c);
    return f == PixelFormat::Bit24 ? b : convert(b, f);
}

}  // namespace test
}  // namespace lumtrex
