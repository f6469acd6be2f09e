// What both pages show while a run works (the place and name of the file being
// worked on), and the workers box that sets how many files are worked on at once.
#include "tests/tools/convert/window_fixture.h"
#include "tools/batch/work_pool.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace lumtrex {
namespace {

using RunPanel = test::ConvertWindowTest;

TEST_F(RunPanel, BarShowsThePlaceAndTheNameOfTheFileWorkedOn)
{
    const QStringList names = {QStringLiteral("p0.bmp"), QStringLiteral("p1.bmp"), QStringLiteral("p2.bmp")};
    for (const QString& n : names)
        write_bmp(n, test::photo_like(24, 18));
    struct Page {
        const char* what;
        std::function<QPushButton*()> start;
    } pages[] = {
        {"format", [this] { return w->format_page()->start_button(); }},
        {"size", [this] { return w->size_page()->start_button(); }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.what);
        ASSERT_TRUE(open(names));
        auto* bar = child<QProgressBar>("ProgressBar1");
        auto* name = child<QLabel>("FileLabel");
        auto* workers = child<QSpinBox>("SpinEdit1");
        ASSERT_TRUE(bar && name && workers);
        // Seen whenever a file is handed back: the bar's text, the name under
        // it, whether the panel shows and whether the workers box is locked.
        std::vector<std::string> seen;
        auto c = QObject::connect(w.get(), &ConvertWindow::rowFinished, [&] {
            seen.push_back((bar->text() + QLatin1Char('|') + name->text()).toStdString() +
                           (child<QWidget>("Panel1")->isVisible() ? "|shown" : "|hidden") +
                           (workers->isEnabled() ? "|box on" : "|box off"));
        });
        page.start()->click();
        QObject::disconnect(c);
        const std::vector<std::string> want = {"2 / 3|p1.bmp|shown|box off", "3 / 3|p2.bmp|shown|box off",
                                               "3 / 3||shown|box off"};
        EXPECT_EQ(seen, want);
        EXPECT_TRUE(prompt.shown.isEmpty());
        EXPECT_FALSE(child<QWidget>("Panel1")->isVisible());
        EXPECT_TRUE(workers->isEnabled());
    }
}

// The box offers one to all cores, starts at all of them and keeps its value;
// the run takes it through the page's settings to the pool: with one worker a
// cancel after the first file leaves exactly that file written.
TEST_F(RunPanel, WorkersBoxSetsTheWorkersOfTheRun)
{
    for (int i = 0; i < 4; ++i)
        write_bmp(QStringLiteral("p%1.bmp").arg(i), test::photo_like(24, 18));
    const QStringList names = {QStringLiteral("p0.bmp"), QStringLiteral("p1.bmp"), QStringLiteral("p2.bmp"),
                               QStringLiteral("p3.bmp")};
    ASSERT_TRUE(open(names));
    auto* workers = child<QSpinBox>("SpinEdit1");
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->minimum(), 1);
    EXPECT_EQ(workers->maximum(), default_jobs());
    EXPECT_EQ(workers->value(), default_jobs());
    EXPECT_EQ(w->jobs(), default_jobs());
    workers->setValue(1);
    auto c = QObject::connect(w.get(), &ConvertWindow::rowFinished,
                              [&] { w->format_page()->cancel_button()->click(); });
    w->format_page()->start_button()->click();
    QObject::disconnect(c);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.JPG")}, QDir::Files).size(), 1);
    ASSERT_TRUE(open(names));
    EXPECT_EQ(workers->value(), 1);
}

}  // namespace
}  // namespace lumtrex
