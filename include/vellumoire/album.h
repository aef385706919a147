#pragma once
// TAlbum: one open album. It ties together the tab group, the table of contents, the album
// file stream, the string dictionary and the picture-file manager, the current tab and
// picture, the "Found" tab of the last search, and the view that shows the album.

#include <cstdint>

#include "vellumoire/status.h"
#include "vellumoire/api.h"
#include "vellumoire/entry_points.h"
#include "vellumoire/notebook/notebook.h"

class CAN;
class IStream;
class TGroup;
class TTab;
class TItem;
class TTOCItem;
class TStrDict;
class TBagMngr;
class TMetrDlg;
class TModule;
class TPrinter;

constexpr int ALBUM_PATH_SIZE = 80;  // paths are at most 79 characters
constexpr int HEADER_SIZE = 70;
constexpr int MIN_FORMAT_LEVEL = 14;
constexpr int SIGNATURE_LENGTH = 22;
constexpr int NOTICE_SIZE = 32;

class ALBUM_API TAlbum : public NotebookDocument {
 public:
  // Made with new (std::nothrow); callers test for NULL. A name over 79 characters is cut.
  TAlbum(NOTEBOOK* notebook, const char* name);
  ~TAlbum() override;
  TAlbum(const TAlbum&) = delete;
  TAlbum& operator=(const TAlbum&) = delete;

  // State and table of contents.
  void closeFile();
  void createTOC(unsigned hWnd);
  TItem* getCurrentItem() const;
  void setCurrentItem(TItem* item);
  TTab* getCurrentTab() const;
  void setCurrentTab(TTab* tab);
  CAN* getCurrentItemCan() const;
  CAN* getCurrentTabCan() const;
  CAN* getTOCCan() const;
  int getNumberImages() const;
  int getImageNumber() const;
  void modified(int value);
  int isModified() const;
  TStrDict* getPStrDict() const;
  TBagMngr* getPBagMngr() const;
  void tabModified(TTab* tab);
  void freeResources();
  void relaxResources();
  // doneFlag = 1: the destructor then leaves the group (with its tabs), the table of contents
  // and the picture-file manager to whoever called done(), who deletes them; it still deletes
  // the dictionary and the stream.
  void done();

  // Editing.
  int addNewTab(TTab* tab, TMetrDlg* meter, int showFlag);
  int addTab(TTab* tab, TItem* target, int checkDup);
  int addItem(unsigned hwnd, TItem* object, TItem* target);
  TTab* removeTab(TTab* tab);
  int removeItem(unsigned hwnd, TItem* object, int removeHow);  // removeHow goes to onRemove
  void alphabetize(unsigned hwnd);
  void shuffleObjects(unsigned hwnd, TTOCItem* a, TTOCItem* b);
  int isDupCategory(const char* name);

  // The album file.
  void initHeader();
  int writeHeader(IStream& stream);
  // headerArgument is what read() was given for the header; it is not consulted.
  int readHeader(IStream& stream, unsigned headerArgument);
  // tabArgument goes to every tab read from the file, headerArgument to readHeader().
  int initialize(unsigned hWnd, unsigned tabArgument, unsigned headerArgument);
  int read(const char* name, unsigned tabArgument, unsigned headerArgument, int merge);
  // The window handles callers pass to save() and saveMerge() are not consulted.
  int save(unsigned hwnd, const char* name, int deleteOnFailure);
  int saveMerge(const char* name, unsigned hwnd, int last);

  // Search.
  int findAll(unsigned hwnd, const char* text);
  // The same, telling in *unmade how many matching pictures found no room for their copy
  // (0 when every copy was made; -1 when the "Found" tab itself could not be made, and the
  // pictures were not searched). A copy left out may still have its path in the result, made
  // from a later picture of the same path.
  int findAll(unsigned hwnd, const char* text, int* unmade);
  // unusedTab and unusedItem keep their place for callers and are not consulted.
  int findNext(TTab* unusedTab, TItem* unusedItem, TItem* start, TTab* startTab,
               const char* text);

  // Merging.
  TTab* tabMatch(TTab* tab);
  int mergeTab(CAN* target, CAN* source, TTab* tab, TMetrDlg* meter);
  int merge(TAlbum* other, unsigned hwnd, TMetrDlg* meter, int insertFlag);
  int initMerge(unsigned hwnd, unsigned tabArgument);
  void resetPaths(const char* from, const char* to);

  // Printing.
  int print(TPrinter* printer, CAN* tabs, CAN* layoutCan, int pageOption, int contentsOption,
            int printContents, int listAllTabs, TMetrDlg* meter, TModule* module,
            unsigned handle);
  // A copy of the album to print on another thread while this one goes on being used: its
  // name and its tabs in order (getCurrentTabCan()) with their pictures' paths, names,
  // captions and keys, in a dictionary and picture-file manager of its own, shown by `view`
  // (which lays out its pages); it shares nothing with this album. Made with new; NULL when
  // memory ran out (nothing is left half made).
  TAlbum* copyForPrint(NOTEBOOK* view) const;

  // What the view asks of its document.
  CAN* notebookTOC() override { return tocCan; }
  CAN* notebookTabs() override { return getCurrentTabCan(); }

  // The header's fields.
  const char* signature() const;  // SIGNATURE_LENGTH characters, no terminator
  const char* notice() const;     // NUL-terminated within NOTICE_SIZE bytes
  std::uint16_t markWord() const;
  std::int16_t formatLevel() const;
  std::uint16_t reserved16(int which) const;  // which 0 or 1
  std::uint32_t reserved32(int which) const;  // which 0 or 1

  // Fields, in the album's order.
  unsigned hWnd;
  TGroup* group;
  char fileName[ALBUM_PATH_SIZE];
  TItem* curItem;
  TTab* curTab;
  CAN* tocCan;
  TTab* foundTab;
  CAN* foundCan;
  NOTEBOOK* notebook;  // not owned
  int dirty;
  char header[HEADER_SIZE];
  TStrDict* strDict;
  IStream* stream;
  TBagMngr* bagMngr;
  int doneFlag;
  int writable;
  int onAltPath;
};
