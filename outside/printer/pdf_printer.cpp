// The PDF printer.

#include "vellumoire/printer/pdf_printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "vellumoire/platform/codepage.h"
#include "outside/platform/devcaps.h"
#include "outside/printer/font_caches.h"
#include "vellumoire/printer/image.h"
#include "vellumoire/printer/jpeg_encode.h"
#include "outside/printer/page_layout.h"

using vellumoire::Image;
using vellumoire::Paper;
using vellumoire::PdfSettings;
using vellumoire::encodeJpeg;
using vellumoire::isOpaque;
using vellumoire::paperFromText;
using vellumoire::paperName;

using platform::MODE_ALBUM_CREATE;

namespace {

constexpr const char* FONT = "sans-serif";
constexpr double HEADING_POINTS = 18;
constexpr double LINE_POINTS = 12;   // the line a put(0x8002) ends when nothing was drawn on it
constexpr double LINE_SPACING = 1.4;
constexpr char ELLIPSIS = '\x85';    // in Windows-1252

// Texts are ANSI; cairo takes UTF-8. Control characters are drawn as blanks.
std::string utf8Of(const std::string& ansi) {
  std::string clean = ansi;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return platform::utf8FromAnsi(clean);
}

// The font a character is drawn with: the default sans-serif face, or Debian's Noto faces for
// the characters it lacks (CJK ideographs, kana and hangul; emoji). cairo's text calls draw
// one face at a time, so a text is drawn in runs of one face each.
enum class Face { Text, Cjk, Emoji };

const char* familyOf(Face face) {
  switch (face) {
    case Face::Cjk: return "Noto Sans CJK JP";
    case Face::Emoji: return "Noto Color Emoji";
    case Face::Text: break;
  }
  return FONT;
}

Face faceOf(char32_t u) {
  if ((u >= 0x1F000 && u <= 0x1FAFF) || (u >= 0x2600 && u <= 0x27BF) || u == 0x200D ||
      u == 0xFE0F || (u >= 0xE0020 && u <= 0xE007F))
    return Face::Emoji;
  if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
      (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x20000 && u <= 0x3FFFF))
    return Face::Cjk;
  return Face::Text;
}

// The code point of the UTF-8 character at s[i] (valid UTF-8, as utf8FromAnsi writes it); i
// is moved past it.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t u = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : more == 1 ? c & 0x1Fu : c;
  for (int k = 0; k < more && i < s.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  return u;
}

struct Run {
  Face face;
  std::string text;
};

std::vector<Run> runsOf(const std::string& utf8) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t start = i;
    Face face = faceOf(nextCodePoint(utf8, i));
    // Joiners and variation selectors count as emoji: a sequence stays in one run.
    if (!runs.empty() && face == runs.back().face) {
      runs.back().text.append(utf8, start, i - start);
    } else {
      runs.push_back({face, utf8.substr(start, i - start)});
    }
  }
  return runs;
}

// cairo's release of JPEG data shared with the picture it came with.
void releaseJpeg(void* kept) {
  delete static_cast<std::shared_ptr<const std::vector<unsigned char>>*>(kept);
}

double pointsOf(Paper paper, bool width) {
  if (paper == Paper::A4) return width ? 595.2756 : 841.8898;  // 210 x 297 mm
  return width ? 612.0 : 792.0;                                // 8.5 x 11 inches
}

// Ignores case for ASCII letters only, whatever the locale. The loop stops at the shorter text's
// end, so the last comparison tells "A4" from "A4x".
bool sameText(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

bool vellumoire::paperFromText(const char* text, Paper& paper) {
  if (text == nullptr) return false;
  if (sameText(text, "A4")) paper = Paper::A4;
  else if (sameText(text, "Letter")) paper = Paper::Letter;
  else return false;
  return true;
}

const char* vellumoire::paperName(Paper paper) { return paper == Paper::A4 ? "A4" : "Letter"; }

PdfPrinter::PdfPrinter(const PdfSettings& settings) : settings_(settings) {
  fontUserStarted();
  if (settings_.dpi < 72 || settings_.dpi > 1200) settings_.dpi = 300;
  // Adding 0.5 rounds to the nearest unit: at 300 dpi Letter is 2550 wide, and A4 is 2480 (from
  // 2480.3).
  width_ = static_cast<int>(pointsOf(settings_.paper, true) / 72.0 * settings_.dpi + 0.5);
  height_ = static_cast<int>(pointsOf(settings_.paper, false) / 72.0 * settings_.dpi + 0.5);
  device_ = platform::registerDevice(
      platform::DeviceCaps{settings_.dpi, settings_.dpi, width_, height_});
  // A constructor has no result to return, so the failure is recorded and open() then refuses to
  // start.
  if (device_ == 0) fail("the printer's device cannot be made (out of memory)");
  setDevice(device_);
}

PdfPrinter::~PdfPrinter() {
  abandon();
  if (device_ != 0) platform::releaseDevice(device_);
  fontUserEnded();
}

// Never less than one unit, so a thin line or small step does not round to nothing.
int PdfPrinter::points(double size) const {
  return std::max(1, page::fromPoints(size, settings_.dpi));
}

void PdfPrinter::fail(const std::string& why) {
  if (!failed_) {
    // Set before the text is copied: if the copy runs out of memory the failure still counts, just
    // without a reason. Later failures do not replace the first.
    failed_ = true;
    try {
      why_ = why;
    } catch (...) {
    }
  }
}

// cairo keeps its first error in the object's status, so asking here also finds errors from
// drawing calls whose results were not looked at.
int PdfPrinter::failed() const {
  if (failed_) return 1;
  if (surface_ != nullptr && cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return 1;
  if (cr_ != nullptr && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return 1;
  return 0;
}

// cairo's stream of PDF bytes goes to the temporary file through the platform's file door.
// cairo does not free all of a PDF surface when its stream reports an error, so the stream
// never does: a failed write is the printer's own failure (failed() says so and finish()
// removes the temporary file), and the bytes after it, or after the file is cut off, are
// dropped.
struct PdfStream {
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<PdfPrinter*>(closure)->write(data, length);
    return CAIRO_STATUS_SUCCESS;
  }
};

bool PdfPrinter::write(const unsigned char* data, unsigned int length) {
  if (file_ == platform::NO_FILE || failed_) return false;
  long written = platform::fileWrite(file_, data, length);
  // A short write counts as a failure too. It may leave no error number, and then EIO is reported.
  if (written == static_cast<long>(length)) return true;
  int error = platform::lastFileError();
  fail(std::string("cannot be written: ") + std::strerror(error != 0 ? error : EIO));
  return false;
}

bool PdfPrinter::open(const char* path) {
  try {
    if (failed_) return false;
    // Opening again while a file is being written fails the whole printer, so the file in progress
    // is not completed either.
    if (surface_ != nullptr || path == nullptr || path[0] == '\0') {
      fail(surface_ != nullptr ? "a PDF file is already being written" : "no file name");
      return false;
    }
    path_ = path;
    tempPath_ = path_ + ".tmp";
    file_ = platform::fileOpen(tempPath_.c_str(), MODE_ALBUM_CREATE);
    if (file_ == platform::NO_FILE) {
      int error = platform::lastFileError();
      fail(std::string("cannot be written: ") + std::strerror(error != 0 ? error : EIO));
      // The file was not created here, so abandon() must not remove whatever bears that name.
      tempPath_.clear();
      return false;
    }
    surface_ = cairo_pdf_surface_create_for_stream(&PdfStream::write, this,
        pointsOf(settings_.paper, true), pointsOf(settings_.paper, false));
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Vellumoire album");
    cr_ = cairo_create(surface_);
    // A context made on a failed surface is itself in error, so this one check covers both.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
      fail(std::string("cannot be made: ") + cairo_status_to_string(cairo_status(cr_)));
      abandon();
      return false;
    }
    // Device units to points: at 300 dpi the factor is 0.24, and 2550 units become 612 points.
    cairo_scale(cr_, 72.0 / settings_.dpi, 72.0 / settings_.dpi);
    return true;
  } catch (...) {
    fail("out of memory");
    abandon();
    return false;
  }
}

void PdfPrinter::closeSurface(bool report) {
  if (cr_ != nullptr) cairo_destroy(cr_);
  cr_ = nullptr;
  if (surface_ != nullptr) {
    // Finishing makes cairo write the rest of the PDF through the stream, so file_ must still be
    // open when that output is wanted. The status is read before the surface is destroyed.
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (report && status != CAIRO_STATUS_SUCCESS && !failed_)
      fail(std::string("cannot be completed: ") + cairo_status_to_string(status));
    cairo_surface_destroy(surface_);
  }
  surface_ = nullptr;
}

bool PdfPrinter::finish() {
  if (surface_ == nullptr) {
    if (!failed_) fail("no PDF file is being written");
    return false;
  }
  if (pageOpen_) endPage();
  closeSurface(true);
  // Synced after the surface has given its last bytes and before the rename, so the final name is
  // not given to data still waiting to be written.
  if (!failed_ && platform::fileSync(file_) != 0) {
    int error = platform::lastFileError();
    fail(std::string("cannot be written: ") + std::strerror(error != 0 ? error : EIO));
  }
  // Closed even after a failure. file_ is then reset, so that abandon() does not close it a second
  // time.
  if (platform::fileClose(file_) != 0 && !failed_) {
    int error = platform::lastFileError();
    fail(std::string("cannot be written: ") + std::strerror(error != 0 ? error : EIO));
  }
  file_ = platform::NO_FILE;
  if (failed_) {
    abandon();
    return false;
  }
  if (platform::fileRename(tempPath_.c_str(), path_.c_str()) != 0) {
    int error = platform::lastFileError();
    fail(std::string("cannot be put in place: ") + std::strerror(error != 0 ? error : EIO));
    abandon();
    return false;
  }
  platform::syncDirectoryOf(path_.c_str());
  // The temporary name no longer exists; with it cleared, the abandon() in the destructor has
  // nothing to remove.
  tempPath_.clear();
  return true;
}

// Can be called repeatedly and after finish(): each handle and name is reset once dealt with, so a
// second call does nothing.
void PdfPrinter::abandon() {
  if (cr_ != nullptr || surface_ != nullptr) {
    // Finishing the surface would write through the stream: it is cut off first.
    platform::FileHandle file = file_;
    file_ = platform::NO_FILE;
    closeSurface(false);
    // Put back so that the handle is closed below.
    file_ = file;
  }
  if (file_ != platform::NO_FILE) platform::fileClose(file_);
  file_ = platform::NO_FILE;
  if (!tempPath_.empty()) platform::fileRemove(tempPath_.c_str());
  tempPath_.clear();
  pageOpen_ = false;
}

void PdfPrinter::startPage() {
  if (pageOpen_) endPage();
  pageOpen_ = true;
  cursorY_ = page::fromInches(page::MARGIN_INCHES, settings_.dpi);
  lineHeight_ = 0;
}

void PdfPrinter::endPage() {
  if (!pageOpen_ || cr_ == nullptr) return;
  pageOpen_ = false;
  cairo_show_page(cr_);
  ++pages_;
}

// Moves the cursor back to the top margin of the current page; it starts no new one.
void PdfPrinter::beginText() {
  cursorY_ = page::fromInches(page::MARGIN_INCHES, settings_.dpi);
  lineHeight_ = 0;
}

TPrinter* PdfPrinter::put(int code) {
  if (code == 0x8002) {
    // With nothing on the line, the step is 12 * 1.4 = 16.8 points, which is 70 units at 300 dpi.
    cursorY_ += lineHeight_ > 0 ? lineHeight_ : points(LINE_POINTS * LINE_SPACING);
    lineHeight_ = 0;
  }
  return this;
}

void PdfPrinter::printText(const char* text) {
  int margin = page::fromInches(page::MARGIN_INCHES, settings_.dpi);
  // Text is placed by its baseline, so the font size is added to the cursor, which marks the top
  // of the line. The cursor itself does not move until put(0x8002).
  this->text(margin, cursorY_ + points(HEADING_POINTS), text, HEADING_POINTS, true, Align::Left,
             width_ - 2 * margin);
  lineHeight_ = std::max(lineHeight_, points(HEADING_POINTS * LINE_SPACING));
}

void PdfPrinter::setFooter(const char* text, int a, int b) {
  try {
    footer_ = text != nullptr ? text : "";
  } catch (...) {
    footer_.clear();
  }
  // Nothing is drawn yet: the text is used when a text block breaks onto another sheet, and the
  // position and size by each later printFooter(). Values out of range fall back to the defaults.
  footerSet_ = true;
  footerMillimetres_ = a >= 3 && a <= 100 ? a : page::FOOTER_MILLIMETRES;
  footerPoints_ = b >= 4 && b <= 72 ? b : page::FOOTER_POINTS;
}

void PdfPrinter::endText() { lineHeight_ = 0; }

void PdfPrinter::printFooter(const char* text) {
  int margin = page::fromInches(page::MARGIN_INCHES, settings_.dpi);
  this->text(width_ / 2, height_ - page::fromMillimetres(footerMillimetres_, settings_.dpi), text,
             footerPoints_, false, Align::Center, width_ - 2 * margin);
}

void PdfPrinter::breakTextPage() {
  // The block goes on on a further sheet; the footer set for it goes on both.
  if (footerSet_) printFooter(footer_.c_str());
  if (cr_ != nullptr) {
    // pageOpen_ stays set, so the new sheet is the open page and endPage() later emits and counts
    // it.
    cairo_show_page(cr_);
    ++pages_;
  }
  cursorY_ = page::fromInches(page::MARGIN_INCHES, settings_.dpi);
}

void PdfPrinter::textLine(const char* text, double size) {
  if (size <= 0 || size > 200) size = LINE_POINTS;
  int line = points(size * LINE_SPACING);
  int bottom = height_ - page::fromInches(page::FOOTER_BAND_INCHES, settings_.dpi);
  // A line at the very top is not moved on, since a further sheet would give it no more room. On
  // Letter at 300 dpi the limit is 3045, so a 70-unit line breaks once the cursor is past 2975.
  if (cursorY_ + line > bottom && cursorY_ > page::fromInches(page::MARGIN_INCHES, settings_.dpi))
    breakTextPage();
  int indent = page::fromInches(page::MARGIN_INCHES + 0.25, settings_.dpi);
  this->text(indent, cursorY_ + points(size), text, size, false, Align::Left,
             width_ - indent - page::fromInches(page::MARGIN_INCHES, settings_.dpi));
  cursorY_ += line;
}

void PdfPrinter::drawText(int x, int y, const char* text, double size, Align align,
                          int maxWidth) {
  if (size <= 0 || size > 200) size = LINE_POINTS;
  this->text(x, y, text, size, false, align, maxWidth);
}

double PdfPrinter::runsWidth(const std::string& utf8, bool bold, double pixels) {
  double width = 0;
  for (const Run& run : runsOf(utf8)) {
    cairo_select_font_face(cr_, familyOf(run.face), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, pixels);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, run.text.c_str(), &extents);
    width += extents.x_advance;
  }
  return width;
}

void PdfPrinter::text(int x, int y, const char* ansi, double size, bool bold, Align align,
                      int maxWidth) {
  if (cr_ == nullptr || ansi == nullptr || ansi[0] == '\0') return;
  try {
    double pixels = size * settings_.dpi / 72.0;
    std::string whole(ansi);
    std::string shown = utf8Of(whole);
    double width = runsWidth(shown, bold, pixels);
    if (maxWidth > 0 && width > maxWidth) {
      // The longest beginning that fits with an ellipsis after it (never half a reference).
      std::size_t low = 0, high = whole.size();
      while (low < high) {
        std::size_t mid = (low + high + 1) / 2;
        std::string trial = utf8Of(whole.substr(0, platform::ansiCutLength(whole, mid)) + ELLIPSIS);
        if (runsWidth(trial, bold, pixels) <= maxWidth) low = mid;
        else high = mid - 1;
      }
      shown = utf8Of(whole.substr(0, platform::ansiCutLength(whole, low)) + ELLIPSIS);
      width = runsWidth(shown, bold, pixels);
    }
    double left = x;
    if (align == Align::Center) left = x - width / 2;
    else if (align == Align::Right) left = x - width;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_move_to(cr_, left, y);
    for (const Run& run : runsOf(shown)) {
      cairo_select_font_face(cr_, familyOf(run.face), CAIRO_FONT_SLANT_NORMAL,
                             bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr_, pixels);
      cairo_show_text(cr_, run.text.c_str());  // moves the point to the run's end
    }
  } catch (...) {
    fail("out of memory");
  }
}

void PdfPrinter::drawImage(int x, int y, int width, int height, const Image& image) {
  if (cr_ == nullptr || width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0 ||
      image.stride < image.width * 4 ||
      image.pixels.size() * 4 < static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height))
    return;
  // The page gets an opaque picture as JPEG data instead of its pixels: much smaller. Data
  // made with the picture (by a print's workers, who found it opaque) is embedded as it is;
  // else it is made here. An opaque picture's surface says it has no alpha, so that cairo
  // does not look through its pixels for one.
  const bool given = image.jpeg != nullptr && !image.jpeg->empty();
  const bool opaque = given || isOpaque(image);
  // cairo keeps what it is given until the page is written: it gets a copy of its own.
  cairo_surface_t* picture = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                        image.width, image.height);
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    fail("out of memory");
    return;
  }
  cairo_surface_flush(picture);
  unsigned char* into = cairo_image_surface_get_data(picture);
  int intoStride = cairo_image_surface_get_stride(picture);
  const unsigned char* from = reinterpret_cast<const unsigned char*>(image.pixels.data());
  for (int row = 0; row < image.height; ++row)
    std::memcpy(into + static_cast<std::size_t>(row) * intoStride,
                from + static_cast<std::size_t>(row) * image.stride,
                static_cast<std::size_t>(image.width) * 4);
  cairo_surface_mark_dirty(picture);
  if (given) {
    auto* kept = new (std::nothrow) std::shared_ptr<const std::vector<unsigned char>>(image.jpeg);
    if (kept != nullptr &&
        cairo_surface_set_mime_data(picture, CAIRO_MIME_TYPE_JPEG, (*kept)->data(), (*kept)->size(),
                                    releaseJpeg, kept) != CAIRO_STATUS_SUCCESS)
      releaseJpeg(kept);
  } else if (opaque) {
    unsigned long size = 0;
    unsigned char* jpeg = encodeJpeg(image, vellumoire::PAGE_JPEG_QUALITY, size);
    if (jpeg != nullptr &&
        cairo_surface_set_mime_data(picture, CAIRO_MIME_TYPE_JPEG, jpeg, size, std::free, jpeg) !=
            CAIRO_STATUS_SUCCESS)
      std::free(jpeg);
  }
  cairo_save(cr_);
  cairo_rectangle(cr_, x, y, width, height);
  cairo_clip(cr_);
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, static_cast<double>(width) / image.width,
              static_cast<double>(height) / image.height);
  cairo_set_source_surface(cr_, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(picture);
}

void PdfPrinter::drawFrame(int x, int y, int width, int height) {
  if (cr_ == nullptr || width <= 0 || height <= 0) return;
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 0.45, 0.45, 0.45);
  // 0.75 points is 3 units at 300 dpi. A stroke is centred on its path, so half of it falls
  // outside the rectangle.
  cairo_set_line_width(cr_, points(0.75));
  cairo_rectangle(cr_, x, y, width, height);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}
