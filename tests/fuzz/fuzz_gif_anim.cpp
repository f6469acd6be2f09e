// Fuzz target: an animated GIF read whole and drawn frame by frame with the
// compositor, as the frame tools and the rotate command do.
#include "imaging/animation/gif_anim.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = lumtrex::fuzz::bytes_of(data, size);
    const lumtrex::GifSummary summary = lumtrex::scan_gif(file);
    const lumtrex::GifReadResult r = lumtrex::read_gif_animation(file);
    if (!r.ok() || !summary.ok())
        return 0;
    lumtrex::GifCompositor canvas;
    if (!canvas.reset(summary.canvas_width(), summary.canvas_height()))
        return 0;
    for (const lumtrex::GifFrame& f : r.animation.frames)
        canvas.draw(f);
    lumtrex::fuzz::touch(canvas.canvas());
    return 0;
}
