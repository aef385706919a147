#pragma once
// The file stream of the object library. Errors are sticky: after a failed open, read or
// write, openFailed() and bad() stay non-zero, also after close(), until clear().
// Transfers are buffered in large blocks; the integers of the album file are little-endian
// and written byte by byte through the helpers below.

#include <cstddef>
#include <cstdint>

#include "vellumoire/platform/export.h"
#include "vellumoire/platform/files.h"

class OUTSIDE_API IStream {
 public:
  IStream();
  virtual ~IStream();  // closes the file
  IStream(const IStream&) = delete;
  IStream& operator=(const IStream&) = delete;

  void open(const char* name, unsigned mode);  // OpenFile modes 0x20, 0x22, 0x1021
  int openFailed() const;  // non-zero after a failed open or transfer, until clear()
  int bad() const;         // non-zero after a failed read or write, until clear()
  void clear();
  // Writes out what is buffered, then closes. A failed write-out sets the failure state.
  void close();
  void read(void* buf, std::size_t n);         // a short read fails the stream
  void write(const void* buf, std::size_t n);
  int remove(const char* name);  // deletes a file; 0 on success
  int sync();  // writes out the buffer and flushes the file to disk; fails the stream on error

  // Position and state, for the readers and the dictionary.
  bool isOpen() const;
  long tell() const;          // position of the next byte read or written
  bool seek(long position);   // reading streams only; false (and failed) on error
  long remaining() const;     // bytes left to read: the file's size minus tell(); 0 when closed
  void fail();                // puts the stream in its failure state (a record that fails a check)
  int error() const;          // the errno of the first failure, 0 when none

  // Little-endian integers.
  void putU8(std::uint8_t v);
  void putU16(std::uint16_t v);
  void putU32(std::uint32_t v);
  std::uint8_t getU8();    // 0 once the stream has failed
  std::uint16_t getU16();
  std::uint32_t getU32();

 private:
  struct State;
  State* s_;
};
