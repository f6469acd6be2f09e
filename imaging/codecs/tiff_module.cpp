// The one exported function of the TIFF module (see tiff_module.h).
#include "imaging/codecs/tiff_codec.h"
#include "imaging/codecs/tiff_module.h"

extern "C" __attribute__((visibility("default"))) const lumtrex::TiffCodecs* lumtrex_tiff_codecs()
{
    static const lumtrex::TiffCodecs table = {lumtrex::kTiffModuleVersion, lumtrex::decode_tiff, lumtrex::encode_tiff_with_profile,
                                                   lumtrex::tiff_header, lumtrex::tiff_icc_profile};
    return &table;
}
