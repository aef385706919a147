// GIF pictures through giflib: the first frame, with its transparent colour. Interlaced frames
// come in four passes and are held whole (a byte a pixel) before they are scaled.

#include <cstring>
#include <new>

#include <gif_lib.h>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

namespace {

// The encoded bytes and how far giflib has read them; onRead keeps at <= length, so the
// subtraction there cannot wrap.
struct Input {
  const unsigned char* data;
  std::size_t length;
  std::size_t at;
};

// giflib's read callback. Near the end it copies what is left and returns that smaller count,
// which giflib takes as a failed read: with 3 bytes left and 10 asked for, it returns 3.
int onRead(GifFileType* gif, GifByteType* out, int n) {
  Input* in = static_cast<Input*>(gif->UserData);
  // A negative n would turn into a huge size in the casts below.
  if (n <= 0) return 0;
  std::size_t left = in->length - in->at;
  std::size_t take = static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left;
  std::memcpy(out, in->data + in->at, take);
  in->at += take;
  return static_cast<int>(take);
}

// Closes the decoder on every way out of decodeGif, exceptions included. It is declared after the
// Input there, so it runs while the Input that giflib points to still exists.
struct Closer {
  GifFileType* gif;
  ~Closer() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
};

std::string gifError(int code) {
  // Null for a code giflib has no text for.
  const char* text = GifErrorString(code);
  return std::string("the GIF picture cannot be decoded: ") + (text != nullptr ? text : "damaged");
}

}  // namespace

bool decodeGif(const DecodeRequest& request, Image& out, std::string& why) {
  Input input{request.data, request.length, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, onRead, &error);
  if (gif == nullptr) {
    why = gifError(error);
    return false;
  }
  Closer closer{gif};
  // Kept outside the loop because the graphics control extension is a record of its own, read
  // before the frame it describes.
  int transparent = NO_TRANSPARENT_COLOR;
  try {
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
        why = gifError(gif->Error);
        return false;
      }
      if (record == TERMINATE_RECORD_TYPE) {
        why = "the GIF file holds no picture";
        return false;
      }
      if (record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
          why = gifError(gif->Error);
          return false;
        }
        // block[0] is the number of bytes that follow, so the content starts at block + 1.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
          GraphicsControlBlock control;
          if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        }
        // The remaining sub-blocks have to be read up to the null that ends them, or the next
        // record type would be taken from the middle of the extension.
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            why = gifError(gif->Error);
            return false;
          }
        }
        continue;
      }
      if (record != IMAGE_DESC_RECORD_TYPE) continue;

      if (DGifGetImageDesc(gif) == GIF_ERROR) {
        why = gifError(gif->Error);
        return false;
      }
      const GifImageDesc& frame = gif->Image;
      // A frame's own colour table goes before the one shared by the file.
      const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
      if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) {
        why = "the GIF picture has no colour table";
        return false;
      }
      Target target;
      // Asked before the buffers below are allocated. An interlaced frame has a limit of its own,
      // since all its pixels are held at once.
      if (!planTarget(request, frame.Width, frame.Height, 1, frame.Interlace ? MAX_WHOLE_PIXELS : MAX_PIXELS,
                      target, why))
        return false;
      const int iw = frame.Width, ih = frame.Height;
      const int count = map->ColorCount > 256 ? 256 : map->ColorCount;
      std::uint32_t colours[256];
      for (int i = 0; i < 256; ++i) {
        // All 256 entries are filled, so no index byte can reach past the table: with 4 colours,
        // index 200 takes the colour of index 3.
        const GifColorType& c = map->Colors[i < count ? i : count - 1];
        // NO_TRANSPARENT_COLOR is -1 and so matches no index.
        colours[i] = i == transparent ? 0u : argb(c.Red, c.Green, c.Blue);
      }
      std::vector<GifPixelType> indexes(static_cast<std::size_t>(iw) *
                                        (frame.Interlace ? static_cast<std::size_t>(ih) : 1u));
      std::vector<std::uint32_t> row(static_cast<std::size_t>(iw));
      RowScaler scaler;
      scaler.start(iw, ih, target.width, target.height, out);
      auto deliver = [&](const GifPixelType* line) {
        for (int x = 0; x < iw; ++x) row[static_cast<std::size_t>(x)] = colours[line[x]];
        scaler.addRow(row.data());
      };
      if (!frame.Interlace) {
        for (int y = 0; y < ih; ++y) {
          if (DGifGetLine(gif, indexes.data(), iw) == GIF_ERROR) {
            // The scaler was started on out, so a failure midway drops whatever it holds.
            out = Image();
            why = gifError(gif->Error);
            return false;
          }
          deliver(indexes.data());
        }
      } else {
        // First row and step of each pass. With 10 rows the passes read 0 and 8; then 4; then 2
        // and 6; then 1, 3, 5, 7 and 9.
        static const int kStart[4] = {0, 4, 2, 1}, kJump[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
          for (int y = kStart[pass]; y < ih; y += kJump[pass]) {
            if (DGifGetLine(gif, &indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(iw)], iw) ==
                GIF_ERROR) {
              out = Image();
              why = gifError(gif->Error);
              return false;
            }
          }
        }
        // Only now are the rows in order from top to bottom, as the plain branch delivers them.
        for (int y = 0; y < ih; ++y)
          deliver(&indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(iw)]);
      }
      scaler.end();
      // Returns after the first frame; later records are not read.
      return true;
    }
  } catch (const std::bad_alloc&) {
    out = Image();
    why = "out of memory";
    return false;
  }
}

}  // namespace imaging
