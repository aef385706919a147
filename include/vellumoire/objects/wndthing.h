#pragma once
// The base of every object an album is made of: tabs, pictures, table-of-contents entries and
// the tab group. Its base part (the id and flags words) is what WNDTHING::write stores.

#include <cstdint>

#include "vellumoire/platform/export.h"

class IStream;
class TPrinter;
class TMetrDlg;
class TModule;
class TTab;

constexpr std::uint16_t WF_SELECTED = 0x0002;  // bit of `flags`: the selected tab

class OUTSIDE_API WNDTHING {
 public:
  WNDTHING();  // the default base part: id 0, flags 0
  explicit WNDTHING(IStream& stream);  // reads the base part; a failed read fails the stream
  WNDTHING(const WNDTHING&) = default;
  WNDTHING& operator=(const WNDTHING&) = delete;

  // The virtual operations every object of the family answers; the defaults are noted.
  virtual ~WNDTHING();
  virtual int canClose();              // 1
  virtual void paint();
  virtual void activate();
  virtual void deactivate();
  virtual void onRemove(int how);
  virtual void show();
  virtual void hide();
  virtual int type() const;            // 1 picture, 2 tab, 5 tab group, 6 entry
  virtual void* userData();            // NULL
  virtual void select(int how);        // sets WF_SELECTED
  virtual void deselect();             // clears WF_SELECTED
  virtual void freeResources();
  virtual int printPage(TPrinter* printer, int first, int remaining, int pageOption,
                        TMetrDlg* meter, int* printCounter, TModule* module, unsigned handle,
                        void* workArea);  // 0 = failure
  virtual int printTOCLine(TPrinter* printer, int contentsOption, int halfPerPage,
                           TMetrDlg* meter);  // 0 = failure
  virtual int canEdit();               // 0

  int write(IStream& stream) const;  // the base part; returns the stream's bad()
  // The object's name into buf (size bytes with the terminator), cut to fit. Returns its length.
  int getName(char* buf, int size) const;

  std::uint16_t id;
  std::uint16_t flags;

 protected:
  virtual const char* nameText() const;  // what getName copies; "" by default
};

// Type codes answered by type().
constexpr int TYPE_PICTURE = 1;
constexpr int TYPE_TAB = 2;
constexpr int TYPE_GROUP = 5;
constexpr int TYPE_ENTRY = 6;
