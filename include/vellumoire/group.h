#pragma once
// TGroup: the album's tab group. It owns the album's category tabs in their notebook order.

#include <cstdint>

#include "vellumoire/api.h"
#include "vellumoire/objects/wndthing.h"

class CAN;
class IStream;
class TTab;
class TItem;
class TStrDict;
class TBagMngr;
class TMetrDlg;

constexpr int GROUP_NAME_SIZE = 20;  // 19 characters and the terminator
constexpr int CONTAINER_GROWTH = 48;

class ALBUM_API TGroup : public WNDTHING {
 public:
  using UserProc = void (*)();

  // A new empty group. A name over 19 characters is cut to fit. Made with new (std::nothrow):
  // callers test for NULL; a group whose container could not be made has getCan() NULL and
  // acts as an empty group.
  TGroup(const char* name, int userValue, UserProc userProc, unsigned hWnd);
  // A group read from an album file (the tab group record).
  TGroup(IStream& stream, unsigned hWnd, unsigned tabArgument, TStrDict* dict, TBagMngr* bag);
  ~TGroup() override;

  // The family's virtual operations.
  int canClose() override;
  void paint() override;
  void activate() override;
  void deactivate() override;
  void onRemove(int how) override;
  void show() override;
  void hide() override;
  int type() const override;  // 5
  void* userData() override;
  void freeResources() override;
  int printPage(TPrinter* printer, int first, int remaining, int pageOption, TMetrDlg* meter,
                int* printCounter, TModule* module, unsigned handle, void* workArea) override;
  int printTOCLine(TPrinter* printer, int contentsOption, int halfPerPage,
                   TMetrDlg* meter) override;
  int canEdit() override;

  int isDupCategory(const char* candidate);
  int insert(WNDTHING* tab, WNDTHING* reference, int check, TMetrDlg* meter);
  WNDTHING* remove(WNDTHING* tab);
  void invalidate(unsigned hwnd, int a, int b);
  CAN* getCan() const;
  int write(IStream& stream);
  TTab* getSelTab() const;
  TItem* getSelItem() const;
  int getNumberItems(TTab* tab);

  const char* groupName() const { return name; }
  int getUserValue() const { return userValue; }

 protected:
  const char* nameText() const override;

 private:
  char name[GROUP_NAME_SIZE] = {};
  int userValue = 0;
  UserProc userProc = nullptr;
  CAN* tabCan = nullptr;
  unsigned hWnd = 0;
  TTab* selTab = nullptr;
  TItem* selItem = nullptr;
};
