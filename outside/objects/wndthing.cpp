// The base part shared by every object of an album: the id and flags words, and the family's
// default answers.

#include "vellumoire/objects/wndthing.h"

#include <cstring>

#include "vellumoire/objects/stream.h"

// Gives album objects their fallback behaviour: permissive or empty answers, and a record of two
// 16-bit words, read and written as id then flags. A name comes from nameText, which getName
// copies out in bounded form.
WNDTHING::WNDTHING() : id(0), flags(0) {}

WNDTHING::WNDTHING(IStream& stream) : id(0), flags(0) {
  id = stream.getU16();
  flags = stream.getU16();
  // A stream that fails midway leaves both words zero, never an id without its flags.
  if (stream.bad()) {
    id = 0;
    flags = 0;
  }
}

WNDTHING::~WNDTHING() = default;

int WNDTHING::canClose() { return 1; }
void WNDTHING::paint() {}
void WNDTHING::activate() {}
void WNDTHING::deactivate() {}
void WNDTHING::onRemove(int) {}
void WNDTHING::show() {}
void WNDTHING::hide() {}
int WNDTHING::type() const { return TYPE_PICTURE; }
void* WNDTHING::userData() { return nullptr; }
void WNDTHING::select(int) { flags = static_cast<std::uint16_t>(flags | WF_SELECTED); }
void WNDTHING::deselect() { flags = static_cast<std::uint16_t>(flags & ~WF_SELECTED); }
void WNDTHING::freeResources() {}
int WNDTHING::printPage(TPrinter*, int, int, int, TMetrDlg*, int*, TModule*, unsigned, void*) {
  return 0;
}
int WNDTHING::printTOCLine(TPrinter*, int, int, TMetrDlg*) { return 0; }
int WNDTHING::canEdit() { return 0; }

int WNDTHING::write(IStream& stream) const {
  // A stream that is already bad gets nothing more; 0 means both words went out.
  if (stream.bad()) return stream.bad();
  stream.putU16(id);
  stream.putU16(flags);
  return stream.bad();
}

// Returns the length copied, not the full length: "Holiday" with size 5 gives "Holi" and 4. With
// no usable buffer, nothing is written.
int WNDTHING::getName(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return 0;
  const char* name = nameText();
  if (name == nullptr) name = "";
  std::size_t length = std::strlen(name);
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  std::memcpy(buf, name, length);
  buf[length] = '\0';
  return static_cast<int>(length);
}

const char* WNDTHING::nameText() const { return ""; }
