// wsprintf: formatting into a buffer of at most WSPRINTF_MAX bytes.
//
// Conversions: %s (a NULL text prints "(null)"), %c, %d and %i, %u, %x and %X, each of the
// integer ones also with 'l' (long); %% prints '%'. Flags '-' (left-justify) and '0' (pad
// numbers with zeros after the sign); a width of decimal digits. Anything else after a '%' is
// no conversion: it is copied as it stands and takes no argument. %c of the character 0
// writes nothing, so that the output stays one text.
//
// The output holds at most WSPRINTF_MAX - 1 characters and is always terminated; whatever
// does not fit is dropped. The result counts the characters written.

#include <cstdarg>
#include <cstring>

#include "vellumoire/platform/strings.h"

using platform::WSPRINTF_MAX;

namespace {

class Output {
 public:
  explicit Output(char* out) : out_(out) {}
  void put(char c) {
    if (n_ < WSPRINTF_MAX - 1) out_[n_++] = c;
  }
  void put(const char* s, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) put(s[i]);
  }
  void pad(char c, int count) {
    for (int i = 0; i < count && n_ < WSPRINTF_MAX - 1; ++i) out_[n_++] = c;
  }
  int finish() {
    out_[n_] = '\0';
    return n_;
  }

 private:
  char* out_;
  int n_ = 0;
};

struct Field {
  bool left = false;
  bool zero = false;
  int width = 0;
};

void putField(Output& out, const Field& field, const char* text, std::size_t len) {
  int fill = field.width > static_cast<int>(len) ? field.width - static_cast<int>(len) : 0;
  if (!field.left) out.pad(' ', fill);
  out.put(text, len);
  if (field.left) out.pad(' ', fill);
}

void putNumber(Output& out, const Field& field, bool negative, unsigned long magnitude, unsigned base,
               bool upperDigits) {
  const char* digits = upperDigits ? "0123456789ABCDEF" : "0123456789abcdef";
  char buf[24];
  int n = 0;
  do {
    buf[n++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  int len = n + (negative ? 1 : 0);
  int fill = field.width > len ? field.width - len : 0;
  if (field.left) {
    if (negative) out.put('-');
    while (n > 0) out.put(buf[--n]);
    out.pad(' ', fill);
  } else if (field.zero) {
    if (negative) out.put('-');
    out.pad('0', fill);
    while (n > 0) out.put(buf[--n]);
  } else {
    out.pad(' ', fill);
    if (negative) out.put('-');
    while (n > 0) out.put(buf[--n]);
  }
}

unsigned long magnitudeOf(long v) {
  return v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
}

}  // namespace

int platform::wsprintf(char* out, const char* format, ...) {
  if (out == nullptr) return 0;
  Output o(out);
  if (format == nullptr) return o.finish();
  va_list args;
  va_start(args, format);
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      o.put(*p++);
      continue;
    }
    const char* start = p++;
    Field field;
    for (;; ++p) {
      if (*p == '-') {
        field.left = true;
      } else if (*p == '0') {
        field.zero = true;
      } else {
        break;
      }
    }
    while (*p >= '0' && *p <= '9') {
      if (field.width < WSPRINTF_MAX) field.width = field.width * 10 + (*p - '0');
      ++p;
    }
    bool isLong = false;
    if (*p == 'l') {
      isLong = true;
      ++p;
    }
    switch (*p) {
      case 's': {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) s = "(null)";
        putField(o, field, s, std::strlen(s));
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        putField(o, field, &c, c != '\0' ? 1 : 0);
        break;
      }
      case 'd':
      case 'i': {
        long v = isLong ? va_arg(args, long) : va_arg(args, int);
        putNumber(o, field, v < 0, magnitudeOf(v), 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long v = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        putNumber(o, field, false, v, *p == 'u' ? 10 : 16, *p == 'X');
        break;
      }
      case '%':
        o.put('%');
        break;
      default:
        // No conversion: the text from the '%' on stands as it is.
        o.put(start, static_cast<std::size_t>(p - start));
        continue;
    }
    ++p;
  }
  va_end(args);
  return o.finish();
}
