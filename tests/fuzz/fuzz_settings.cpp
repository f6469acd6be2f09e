// Fuzz target: the editor's settings file, read and, when accepted, written
// back and read again (what was written must be accepted).
#include "editor/settings_file.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumtrex::EditorSettings s;
    lumtrex::ShapeList shapes;
    QString error;
    if (!lumtrex::settings_from_json(lumtrex::fuzz::bytes_of(data, size), s, shapes, &error))
        return 0;
    lumtrex::EditorSettings again;
    lumtrex::ShapeList again_shapes;
    if (!lumtrex::settings_from_json(lumtrex::settings_to_json(s, shapes), again, again_shapes, &error))
        std::abort();
    return 0;
}
