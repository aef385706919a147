// Fitting a picture into a size, and the box filter that scales it down row by row.

#include <algorithm>

#include "outside/printer/image_decoders.h"

using vellumoire::Image;

namespace imaging {

// Turns a picture's stored size and a requested box into a target size, then averages source
// pixels into it while holding sums for just one target row. planTarget refuses bad sizes before
// it fits the others. RowScaler needs start, then addRow for the source rows from the top down,
// then end, which writes the last target row. It keeps a pointer to the output given to start, so
// that image must stay in place until end.
bool checkSize(long long width, long long height, long long limit, std::string& why) {
  if (width <= 0 || height <= 0) {
    why = "the picture has no size";
    return false;
  }
  // The sides are tested first, so the product is formed only from two bounded numbers.
  if (width > MAX_SIDE || height > MAX_SIDE || width * height > limit) {
    why = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
          " pixels; at most " + std::to_string(limit / 1'000'000) + " megapixels)";
    return false;
  }
  return true;
}

void fitSize(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
  maxWidth = std::max(maxWidth, 1);
  maxHeight = std::max(maxHeight, 1);
  if (width <= maxWidth && height <= maxHeight) {
    outWidth = width;
    outHeight = height;
    return;
  }
  // Cross products compare the two ratios without dividing. 4000 x 3000 into 1000 x 1000 gives
  // 3,000,000 against 4,000,000, so the width decides and the height is (3,000,000 + 2000) / 4000
  // = 750.
  long long wide = static_cast<long long>(maxWidth) * height;
  long long tall = static_cast<long long>(maxHeight) * width;
  if (wide <= tall) {  // the width decides
    outWidth = maxWidth;
    outHeight = static_cast<int>((static_cast<long long>(maxWidth) * height + width / 2) / width);
  } else {
    outHeight = maxHeight;
    outWidth = static_cast<int>((static_cast<long long>(maxHeight) * width + height / 2) / height);
  }
  // 10000 x 10 into 100 x 100 rounds to a height of 0, which is raised to 1 here.
  outWidth = std::clamp(outWidth, 1, width);
  outHeight = std::clamp(outHeight, 1, height);
}

void fitStored(int width, int height, int orientation, int maxWidth, int maxHeight, int& outWidth,
               int& outHeight) {
  // The limits apply to the upright picture, so the sides go in swapped and the results come back
  // swapped into stored order.
  if (swapsSides(orientation)) fitSize(height, width, maxWidth, maxHeight, outHeight, outWidth);
  else fitSize(width, height, maxWidth, maxHeight, outWidth, outHeight);
}

bool planTarget(const DecodeRequest& request, long long width, long long height, int orientation,
                long long limit, Target& target, std::string& why) {
  if (!checkSize(width, height, limit, why)) return false;
  target.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  fitStored(static_cast<int>(width), static_cast<int>(height), target.orientation, request.maxWidth,
            request.maxHeight, target.width, target.height);
  return true;
}

void RowScaler::start(int sourceWidth, int sourceHeight, int width, int height, Image& out) {
  sw_ = sourceWidth;
  sh_ = sourceHeight;
  // A target no larger than the source gives each target column at least one source column, so
  // emit does not divide by zero.
  dw_ = std::clamp(width, 1, sourceWidth);
  dh_ = std::clamp(height, 1, sourceHeight);
  sourceRow_ = targetRow_ = rowsInSum_ = 0;
  out_ = &out;
  out.width = dw_;
  out.height = dh_;
  out.stride = dw_ * 4;
  out.pixels.assign(static_cast<std::size_t>(dw_) * static_cast<std::size_t>(dh_), 0u);
  sums_.assign(static_cast<std::size_t>(dw_) * 4, 0);
  column_.resize(static_cast<std::size_t>(sw_));
  columnCount_.assign(static_cast<std::size_t>(dw_), 0);
  for (int x = 0; x < sw_; ++x) {
    // Five columns into two map to 0, 0, 0, 1, 1, which makes the counts 3 and 2.
    int target = static_cast<int>(static_cast<long long>(x) * dw_ / sw_);
    column_[static_cast<std::size_t>(x)] = target;
    ++columnCount_[static_cast<std::size_t>(target)];
  }
}

void RowScaler::addRow(const std::uint32_t* row) {
  if (out_ == nullptr || sourceRow_ >= sh_) return;
  int target = static_cast<int>(static_cast<long long>(sourceRow_) * dh_ / sh_);
  // The finished row goes out before targetRow_ moves on, since emit writes to the row it names.
  if (target != targetRow_ && rowsInSum_ > 0) emit();
  targetRow_ = target;
  for (int x = 0; x < sw_; ++x) {
    std::uint32_t p = row[x];
    std::uint64_t* s = &sums_[static_cast<std::size_t>(column_[static_cast<std::size_t>(x)]) * 4];
    s[0] += p >> 24;
    s[1] += (p >> 16) & 0xFF;
    s[2] += (p >> 8) & 0xFF;
    s[3] += p & 0xFF;
  }
  ++rowsInSum_;
  ++sourceRow_;
}

void RowScaler::emit() {
  std::uint32_t* dest = &out_->pixels[static_cast<std::size_t>(targetRow_) * static_cast<std::size_t>(dw_)];
  for (int x = 0; x < dw_; ++x) {
    std::uint64_t n = static_cast<std::uint64_t>(columnCount_[static_cast<std::size_t>(x)]) *
                      static_cast<std::uint64_t>(rowsInSum_);
    std::uint64_t* s = &sums_[static_cast<std::size_t>(x) * 4];
    // Adding n / 2 rounds to the nearest value: 100 and 101 sum to 201, and (201 + 1) / 2 gives
    // 101.
    std::uint32_t a = static_cast<std::uint32_t>((s[0] + n / 2) / n);
    std::uint32_t r = static_cast<std::uint32_t>((s[1] + n / 2) / n);
    std::uint32_t g = static_cast<std::uint32_t>((s[2] + n / 2) / n);
    std::uint32_t b = static_cast<std::uint32_t>((s[3] + n / 2) / n);
    dest[x] = (a << 24) | (r << 16) | (g << 8) | b;
    s[0] = s[1] = s[2] = s[3] = 0;
  }
  rowsInSum_ = 0;
}

void RowScaler::end() {
  if (out_ != nullptr && rowsInSum_ > 0) emit();
  // With the pointer cleared, addRow does nothing until the next start.
  out_ = nullptr;
}

}  // namespace imaging
