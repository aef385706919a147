// The table of picture formats (image_formats.h) as the decoders and the public calls read it:
// the names, the list for help texts, the endings, the sniffing and the decoder of each row.

#include <array>
#include <cstring>

#include "outside/printer/image_decoders.h"

using vellumoire::IMAGE_FORMAT_LIST;
using vellumoire::ImageFormat;
using vellumoire::imageFormatName;
using vellumoire::namedAsPicture;
using vellumoire::sniffImageFormat;

namespace {

// Filled by position, so the fields must keep the order in which VELLUMOIRE_FORMAT_ROW writes
// them.
struct Row {
  ImageFormat id;
  const char* name;
  const char* listed;
  // Each ending needs its dot and lower case, as namedAsPicture compares it with the lowered name
  // from the last dot on.
  const char* endings;
  bool (*sniff)(const unsigned char*, std::size_t);
  imaging::Decoder decode;
};

#define VELLUMOIRE_FORMAT_ROW(id, name, listed, endings, sniff, decoder) \
  Row{ImageFormat::id, name, listed, endings, imaging::sniff, imaging::decoder},
constexpr Row ROWS[] = {VELLUMOIRE_IMAGE_FORMATS(VELLUMOIRE_FORMAT_ROW)};
#undef VELLUMOIRE_FORMAT_ROW

// Used for std::strlen, which cannot be relied on in a constant expression.
constexpr std::size_t textLength(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// "A, B, C or D", made from the rows when the library is built.
constexpr std::size_t COUNT = sizeof ROWS / sizeof ROWS[0];
// Three rows get "", ", " and " or "; a single row gets no separator, as i == 0 is tested first.
constexpr const char* separatorBefore(std::size_t i) { return i == 0 ? "" : i + 1 == COUNT ? " or " : ", "; }
// Must add up the very parts LIST copies: too small a sum would lose the closing NUL or stop the
// build.
constexpr std::size_t listLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < COUNT; ++i) n += textLength(separatorBefore(i)) + textLength(ROWS[i].listed);
  return n;
}
// The extra element stays zero from the initialisation and ends the string.
constexpr std::array<char, listLength() + 1> LIST = [] {
  std::array<char, listLength() + 1> text{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < COUNT; ++i)
    for (const char* part : {separatorBefore(i), ROWS[i].listed})
      for (std::size_t k = 0; part[k] != '\0'; ++k) text[at++] = part[k];
  return text;
}();

// Null when no row has the format; the callers test for it.
const Row* rowOf(ImageFormat format) {
  for (const Row& row : ROWS)
    if (row.id == format) return &row;
  return nullptr;
}

}  // namespace

const char* const vellumoire::IMAGE_FORMAT_LIST = LIST.data();

ImageFormat vellumoire::sniffImageFormat(const unsigned char* data, std::size_t length) {
  if (data == nullptr) return ImageFormat::Unknown;
  // The first row to accept the bytes wins, so the order of the rows decides when two would.
  for (const Row& row : ROWS)
    if (row.sniff(data, length)) return row.id;
  return ImageFormat::Unknown;
}

const char* vellumoire::imageFormatName(ImageFormat format) {
  const Row* row = rowOf(format);
  return row != nullptr ? row->name : "unknown";
}

bool vellumoire::namedAsPicture(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  // A slash after the last dot puts the dot in a directory name: "a.b/c" has no ending.
  if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos) return false;
  std::string ending = fileName.substr(dot);
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const Row& row : ROWS) {
    // The row's endings, one space between each.
    for (const char* at = row.endings; *at != '\0';) {
      const char* end = std::strchr(at, ' ');
      std::size_t n = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
      // The lengths must agree too, so ".jp" does not pass as the start of ".jpg".
      if (ending.size() == n && ending.compare(0, n, at, n) == 0) return true;
      at += n;
      while (*at == ' ') ++at;
    }
  }
  return false;
}

namespace imaging {

Decoder decoderOf(ImageFormat format) {
  const Row* row = rowOf(format);
  return row != nullptr ? row->decode : nullptr;
}

}  // namespace imaging
