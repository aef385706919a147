#pragma once
// A decoded HEIF picture's own planes (YCbCr or grey of 8 bits, with or without alpha)
// turned into rows of premultiplied ARGB as the rows are needed: libheif's conversion to RGBA
// would hold a second picture of 4 (8 bits) or 8 (more) bytes a pixel beside the planes.
// Internal to outside/printer.

#include <cstdint>

#include <libheif/heif.h>

#include "outside/printer/image_decoders.h"

namespace imaging {

// Feeds the picture's rows to `scaler` (started for its size); false, feeding nothing, when
// the picture is no planar YCbCr or grey of a depth read here (libheif's conversion is taken
// then). `premultiplied`: the colours are already multiplied by the alpha.
bool planeRows(const heif_image* picture, bool premultiplied, RowScaler& scaler);

}  // namespace imaging
