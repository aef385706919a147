#pragma once
// The PNG files of thumbnails: writing one with its text chunks, and reading those chunks
// back. Internal to outside/printer.

#include <map>
#include <string>

#include "vellumoire/printer/image.h"

namespace thumbnails {

// The picture as PNG (8-bit RGBA, straight alpha) with the texts as tEXt chunks before the
// pixels. `fast` trades size for speed. False when memory runs out or the picture is empty.
bool encodePng(const vellumoire::Image& image, const std::map<std::string, std::string>& texts, bool fast,
               std::string& out);

// The tEXt (and uncompressed iTXt) chunks that come before a PNG's pixels. False when the data
// is no PNG or its chunks lie about their lengths.
bool pngTexts(const std::string& png, std::map<std::string, std::string>& texts);

}  // namespace thumbnails
