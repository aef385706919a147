#pragma once
// Reading a decoded picture of the four-quarter pattern (pictures.h) back: a pixel, the name of
// its colour, and the colours at the middle of each quarter, which show turning and mirroring.

#include <cstdlib>
#include <string>

#include "testkit/pictures.h"
#include "vellumoire/printer/image.h"

namespace quarters {

using pictures::Rgb;

inline Rgb pixelAt(const vellumoire::Image& image, int x, int y) {
  std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * (image.stride / 4) + x];
  return Rgb{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
             static_cast<unsigned char>(p)};
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 40) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
         std::abs(a.b - b.b) < tolerance;
}

// The pattern's colours by name, and the grey of the fixtures' stand-in pictures; any other
// colour by its values. `tolerance` is how far each channel may stray (a rendered page strays
// further than a decoded picture).
inline std::string name(const Rgb& c, int tolerance = 40) {
  if (near(c, pictures::RED, tolerance)) return "red";
  if (near(c, pictures::GREEN, tolerance)) return "green";
  if (near(c, pictures::BLUE, tolerance)) return "blue";
  if (near(c, pictures::YELLOW, tolerance)) return "yellow";
  if (near(c, Rgb{128, 128, 128}, tolerance)) return "grey";
  std::string text(1, '(');
  text += std::to_string(c.r);
  text += ',';
  text += std::to_string(c.g);
  text += ',';
  text += std::to_string(c.b);
  text += ')';
  return text;
}

// The colours at the middle of each quarter: top left, top right, bottom left, bottom right.
inline std::string quarterColours(const vellumoire::Image& image) {
  int w = image.width, h = image.height;
  return name(pixelAt(image, w / 4, h / 4)) + " " + name(pixelAt(image, 3 * w / 4, h / 4)) + " " +
         name(pixelAt(image, w / 4, 3 * h / 4)) + " " + name(pixelAt(image, 3 * w / 4, 3 * h / 4));
}

}  // namespace quarters
