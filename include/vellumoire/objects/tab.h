#pragma once
// TTab: a category tab. It owns a container of pictures and has a name of at most 79
// characters; it remembers its selected picture.

#include "vellumoire/platform/export.h"
#include "vellumoire/objects/wndthing.h"

class CAN;
class IStream;
class TItem;
class TStrDict;
class TBagMngr;

constexpr int TAB_NAME_MAX = 79;

class OUTSIDE_API TTab : public WNDTHING {
 public:
  // A new empty tab bound to dict and bag. A name over TAB_NAME_MAX characters is cut.
  // NULL when it (or its container) cannot be made.
  static TTab* create(unsigned hWnd, const char* name, TStrDict* dict, TBagMngr* bag);
  // Reads one tab record with its pictures; tabArgument is what the album's read was given.
  // NULL when it cannot be made; reading stops at the first stream error, and the pictures
  // read until then stay in the tab.
  static TTab* read(IStream& stream, unsigned hWnd, unsigned tabArgument, TStrDict* dict,
                    TBagMngr* bag);
  // A copy of another album's tab with copies of its pictures, bound to dict and bag; steps
  // meter once per picture. NULL when it cannot be made.
  static TTab* copy(const TTab& tab, unsigned hWnd, TStrDict* dict, TBagMngr* bag,
                    TMetrDlg* meter);
  ~TTab() override;  // destroys its pictures

  CAN* getCan() const { return pictures_; }
  int isNamed(const char* text) const;  // non-zero when the name equals text (lstrcmp)
  TItem* getSelItem() const { return selItem_; }
  void setSelItem(TItem* item) { selItem_ = item; }  // NULL clears; should be one of the tab's
  int write(IStream& stream) const;  // the record with its pictures; returns the stream's bad()
  int rename(const char* name);  // 0 when the name is empty or over TAB_NAME_MAX characters
  int type() const override;     // 2
  void freeResources() override;
  void onRemove(int how) override;

  // The pictures the pages of `tabs` (tabs among them) print on `printer`, and those pages, as
  // printPage lays them out: for a meter of the whole print.
  static void printedSize(TPrinter& printer, CAN& tabs, long long& pictures, long long& pages);
  int printPage(TPrinter* printer, int first, int remaining, int pageOption, TMetrDlg* meter,
                int* printCounter, TModule* module, unsigned handle, void* workArea) override;
  int printTOCLine(TPrinter* printer, int contentsOption, int halfPerPage,
                   TMetrDlg* meter) override;

  unsigned hWnd() const { return hWnd_; }
  TStrDict* dict() const { return dict_; }
  TBagMngr* bag() const { return bag_; }

 protected:
  const char* nameText() const override;

 private:
  TTab(unsigned hWnd, TStrDict* dict, TBagMngr* bag);
  char name_[TAB_NAME_MAX + 1] = {};
  CAN* pictures_ = nullptr;
  TItem* selItem_ = nullptr;
  unsigned hWnd_;
  TStrDict* dict_;
  TBagMngr* bag_;
};
