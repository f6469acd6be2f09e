#include "app/preview/view_picture.h"

#include "app/preview/preview_fit.h"
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/to_srgb.h"
#include "imaging/pixels/exts.h"

namespace lumtrex {
namespace {

// The reduced decode of a JPEG larger than the box, or nothing where the box
// needs the whole picture or the file is left to load_preview (a header it
// cannot vouch for: then the whole decode reports what is wrong).
bool load_reduced(AppState& st, const QString& path, int box_w, int box_h)
{
    const QString ext = file_ext(path);
    if (ext != QLatin1String(".jpg") && ext != QLatin1String(".jpeg"))
        return false;
    const auto header = read_picture_header(path);
    if (!header)
        return false;
    const auto place = place_preview(header->width, header->height, box_w, box_h);
    if (!place || !place->stretch)
        return false;
    const int eighths = jpeg_eighths_covering(header->width, header->height, place->right - place->left,
                                              place->bottom - place->top);
    if (eighths >= 8)
        return false;
    QByteArray bytes;
    if (!read_file_bytes(path, bytes))
        return false;
    QSize stored;
    ImageResult r = decode_jpeg_scaled(bytes, eighths, &stored);
    if (!r.ok() || stored != QSize(header->width, header->height))
        return false;
    to_srgb(r.bitmap, icc_profile_of(bytes));
    st.preview_bmp = std::move(r.bitmap);
    st.view_bmp = Bitmap();
    st.view_pending = path;
    st.view_w = header->width;
    st.view_h = header->height;
    return true;
}

}  // namespace

std::optional<PixelFormat> load_view(AppState& st, const QString& path, int box_w, int box_h)
{
    if (load_reduced(st, path, box_w, box_h))
        return PixelFormat::Bit24;  // what load_preview gives every JPEG
    ImageResult r = load_preview(path);
    if (!r.ok())
        return std::nullopt;
    to_srgb(r.bitmap, r.icc);
    set_view(st, std::move(r.bitmap));
    return r.depth;
}

bool full_view(AppState& st)
{
    if (st.view_pending.isEmpty())
        return !st.view_bmp.empty();
    ImageResult r = load_preview(st.view_pending);
    if (!r.ok() || r.bitmap.width() != st.view_w || r.bitmap.height() != st.view_h)
        return false;  // the file changed meanwhile: the preview keeps what it shows
    to_srgb(r.bitmap, r.icc);
    set_view(st, std::move(r.bitmap));
    return true;
}

void set_view(AppState& st, Bitmap picture)
{
    st.view_bmp = std::move(picture);
    st.preview_bmp = Bitmap();
    st.view_pending.clear();
    st.view_w = st.view_bmp.width();
    st.view_h = st.view_bmp.height();
}

}  // namespace lumtrex
