// A large JPEG in the preview: decoded at a reduced DCT scale for the pane, in
// whole when a command needs it; what is painted and what the status bar and the
// commands show stay as with the whole decode.
#include "app/preview/actual_size_viewer.h"
#include "app/preview/paint_box.h"
#include "app/preview/preview_pane.h"
#include "app/preview/view_picture.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "tests/app/window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>

namespace lumtrex {
namespace {

class PreviewReduced : public test::WindowFixture {
protected:
    void write_jpeg(const QString& name, const Bitmap& picture)
    {
        QByteArray bytes;
        ASSERT_TRUE(encode_jpeg(picture, 90, bytes));
        write(name, bytes);
    }
    void click(const QString& name) { select({name}); }
    PreviewPane* pane() const { return w->findChild<PreviewPane*>(QStringLiteral("Panel1")); }
};

double mean_abs_difference(const Bitmap& a, const Bitmap& b)
{
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 3; ++x)
            sum += std::abs(int(a.row(y)[x]) - int(b.row(y)[x]));
    return sum / (double(a.width()) * a.height() * 3);
}

TEST_F(PreviewReduced, PaintsWhatTheWholeDecodePaintedAndDecodesWholeOnDemand)
{
    write_jpeg(QStringLiteral("photo.jpg"), test::photo_like(2400, 1800));
    write_jpeg(QStringLiteral("tall.jpeg"), test::photo_like(900, 2000));
    // A grey JPEG (one component): the same colour conversion at every scale.
    const QImage grey = test::photo_like(1800, 1200).wrap().convertToFormat(QImage::Format_Grayscale8);
    ASSERT_TRUE(grey.save(file(QStringLiteral("grey.jpg")), "JPEG", 90));
    open();
    AppState& st = w->state();
    const PaintBox* box = pane()->paint_box();
    const int bw = box->width(), bh = box->height();
    ASSERT_GT(bw, 50);
    ASSERT_GT(bh, 50);

    for (const QString& name : {QStringLiteral("photo.jpg"), QStringLiteral("tall.jpeg"), QStringLiteral("grey.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const ImageResult whole = load_preview(file(name));
        ASSERT_TRUE(whole.ok());
        click(name);
        ASSERT_TRUE(st.pic_loaded);
        // Shown from a reduced decode; the status bar tells the picture's own size.
        EXPECT_EQ(st.view_pending, file(name));
        EXPECT_TRUE(st.view_bmp.empty());
        EXPECT_LT(st.preview_bmp.width(), whole.bitmap.width());
        EXPECT_EQ(st.view_width(), whole.bitmap.width());
        EXPECT_EQ(st.view_height(), whole.bitmap.height());
        EXPECT_EQ(st.pic_bits, 24);
        EXPECT_TRUE(w->panel_text(0).contains(QStringLiteral("  分辨率:%1 x %2  色深：24位(真彩色)")
                                                  .arg(whole.bitmap.width())
                                                  .arg(whole.bitmap.height())))
            << w->panel_text(0).toStdString();

        // The painted preview, against the one the whole decode paints.
        ASSERT_TRUE(pane()->compose(bw, bh));
        EXPECT_FALSE(st.view_pending.isEmpty());  // the pane did not need the whole picture
        const Bitmap reduced_paint = st.paint_bmp;
        const Bitmap preview = st.preview_bmp;
        set_view(st, whole.bitmap);
        ASSERT_TRUE(pane()->compose(bw, bh));
        // The whole decode, scaled by about a tenth, aliases its finest detail; the
        // reduced one is averaged in the DCT. They differ by about 1% on average.
        EXPECT_LT(mean_abs_difference(reduced_paint, st.paint_bmp), 5.0);
        st.view_bmp = Bitmap();
        st.preview_bmp = preview;
        st.view_pending = file(name);

        // A command that needs the picture gets the whole decode, byte for byte.
        ASSERT_TRUE(full_view(st));
        EXPECT_TRUE(st.view_pending.isEmpty());
        EXPECT_TRUE(st.preview_bmp.empty());
        EXPECT_TRUE(st.view_bmp == whole.bitmap);
    }

    // The actual-size viewer shows the whole picture.
    click(QStringLiteral("photo.jpg"));
    ASSERT_FALSE(st.view_pending.isEmpty());
    QSize viewer_size;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* v = qobject_cast<ActualSizeViewer*>(QApplication::activeModalWidget())) {
            viewer_size = v->picture_box()->size();
            v->reject();
            poll.stop();
        }
    });
    poll.start(10);
    trigger("N66");
    EXPECT_EQ(viewer_size, QSize(2400, 1800));
    EXPECT_TRUE(st.view_pending.isEmpty());

    // A box the reduced picture does not cover (the full-window preview) takes the whole one.
    click(QStringLiteral("photo.jpg"));
    ASSERT_FALSE(st.view_pending.isEmpty());
    ASSERT_TRUE(pane()->compose(2000, 1500));
    EXPECT_TRUE(st.view_pending.isEmpty());
    EXPECT_EQ(st.view_bmp.width(), 2400);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(PreviewReduced, SmallCutAndOtherPicturesAreDecodedWhole)
{
    QByteArray cut;
    ASSERT_TRUE(encode_jpeg(test::photo_like(1600, 1200), 90, cut));
    cut.chop(cut.size() / 3);
    write(QStringLiteral("cut.jpg"), cut);
    write_jpeg(QStringLiteral("small.jpg"), test::photo_like(120, 90));
    open();
    AppState& st = w->state();

    click(QStringLiteral("small.jpg"));
    EXPECT_TRUE(st.view_pending.isEmpty());
    EXPECT_EQ(st.view_bmp.width(), 120);

    // A file cut short is decoded whole as before: shown or refused as before.
    const ImageResult whole = load_preview(file(QStringLiteral("cut.jpg")));
    click(QStringLiteral("cut.jpg"));
    EXPECT_TRUE(st.view_pending.isEmpty());
    EXPECT_EQ(st.pic_loaded, whole.ok());
    if (whole.ok())
        EXPECT_TRUE(st.view_bmp == whole.bitmap);
    else
        EXPECT_FALSE(prompt.shown.isEmpty());

    // The editor hands back a whole picture: nothing stays pending.
    set_view(st, test::photo_like(30, 20));
    EXPECT_TRUE(st.view_pending.isEmpty());
    EXPECT_EQ(st.view_width(), 30);
}

}  // namespace
}  // namespace lumtrex
