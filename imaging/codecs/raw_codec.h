// Camera raw files through libraw.
#pragma once

#include "imaging/codecs/image_result.h"

#include <QByteArray>

namespace lumtrex {

// Develops the raw picture with camera white balance to 24 bits.
ImageResult decode_raw(const QByteArray& file);

}  // namespace lumtrex
