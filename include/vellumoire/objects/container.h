#pragma once
// CAN: an ordered container of objects with one cursor. It holds pointers; flush() destroys
// the elements, deleting the container frees the container alone.

#include <cstdint>
#include <vector>

#include "vellumoire/platform/export.h"
#include "vellumoire/objects/wndthing.h"

class IStream;
class TStrDict;
class TBagMngr;
class TMetrDlg;

class OUTSIDE_API CAN {
 public:
  // A new empty container that grows by growth elements. NULL when it cannot be made.
  static CAN* create(int growth);
  // Reads a container record. The container comes back empty and
  // remembers the element count of its record (recordedCount), which tells how many element
  // records follow; whoever reads them appends them. NULL when it cannot be made; a record
  // that fails its checks fails the stream (and the container is still returned).
  static CAN* read(IStream& stream, int growth);
  // Copies a container of tabs with their pictures into another
  // album's dictionary and picture-file manager, giving hWnd to the copies and stepping the
  // meter once per picture. `reserved` is NULL. NULL when the container cannot be made; a tab
  // or picture that cannot be copied is left out (and the dictionary's failure state tells
  // when memory ran out).
  static CAN* copyTabs(CAN& sourceTabs, unsigned hWnd, TStrDict* dict, TBagMngr* bag,
                       void* reserved, TMetrDlg* meter, int growth);

  ~CAN();  // frees the container; the elements stay alive
  CAN(const CAN&) = delete;
  CAN& operator=(const CAN&) = delete;

  WNDTHING* first();                       // moves the cursor to the first element
  WNDTHING* next();                        // moves it on; NULL at the end
  WNDTHING* after(const WNDTHING* e);      // the element after e; the cursor is not moved
  WNDTHING* at(int index) const;           // 0-based; NULL out of range
  int count() const;
  // The elements in order, for walks that change nothing (the cursor is not moved).
  const std::vector<WNDTHING*>& elements() const { return elems_; }
  int indexOf(const WNDTHING* e) const;    // -1 when e is not held
  int append(WNDTHING* e);                 // 1, or 0 when memory ran out (e not held)
  // Appends n elements, all or none: 1, or 0 when memory ran out (none held).
  int appendAll(WNDTHING* const* e, int n);
  int insert(WNDTHING* e, WNDTHING* ref);  // before ref; a NULL or unknown ref places e last
  void detach(WNDTHING* e);                // e leaves the container and stays alive
  void flush();                            // destroys every element; the container is empty
  // Exchanges the places of a and b (by identity); nothing when either is not held.
  void exchange(unsigned hwnd, WNDTHING* a, WNDTHING* b, int flag);
  void invalidate(unsigned hwnd, int a, int b);  // a repaint request; recorded, no effect
  int write(IStream& stream) const;        // the container record; returns the stream's bad()
  void freeResources();                    // each element's freeResources()
  int recordedCount() const;               // the count of the record read (0 for a new one)
  void setRecordedCount(int n);
  // Replaces the order of the elements (for sorting): `order` must be a permutation of the
  // elements held. The cursor is reset.
  void reorder(const std::vector<WNDTHING*>& order);
  // The same by places: element i of the new order is the one now at places[i]. Returns 0
  // and changes nothing when places is not a permutation of 0 .. count() - 1 or memory runs
  // out. The cursor is reset.
  int permute(const std::vector<std::uint32_t>& places);
  // Room for n elements in all, so that appending up to them needs no memory. 0 when memory
  // ran out (the container is unchanged).
  int reserve(int n);
  // A number that changes whenever an element joins or leaves the container (a new order of
  // the same elements keeps it); no two containers, nor two memberships of one, share it.
  std::uint64_t membership() const { return membership_; }

 private:
  CAN() : membership_(nextMembership()) {}
  static std::uint64_t nextMembership();
  std::vector<WNDTHING*> elems_;
  std::size_t cursor_ = 0;
  mutable std::size_t hint_ = 0;  // where after() found its last element
  int recorded_ = 0;
  std::uint64_t membership_;
};
