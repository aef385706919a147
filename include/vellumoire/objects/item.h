#pragma once
// TItem: a picture. Its path is a directory entry of the picture-file manager plus a file
// name; it has a caption and a 32-bit key. The key is taken from the picture file's content
// when the file can be read as the picture is made, else from its path text; it is stored,
// so it is equal for the same picture in every album and survives a path rewrite.

#include <cstddef>
#include <cstdint>
#include <new>

#include "vellumoire/platform/export.h"
#include "vellumoire/objects/wndthing.h"

class IStream;
class TStrDict;
class TBagMngr;
class TTab;
class PictureBlock;

constexpr int PATH_TEXT_SIZE = 256;  // path texts are read into 256-byte buffers

class OUTSIDE_API TItem : public WNDTHING {
 public:
  // A new picture from an image file (ANSI path, at most 255 characters) with a caption
  // (NULL = none). NULL when it cannot be made. The picture is not put into parent's container.
  static TItem* fromFile(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                         TBagMngr* bag, TTab* parent);
  // The same for a file whose bytes the caller has read already: contentKey is
  // pictureKeyOfContent of all of them, and the file is not read again.
  static TItem* fromFile(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                         TBagMngr* bag, TTab* parent, std::uint32_t contentKey);
  // A copy of picture bound to dict and bag (its texts are added to them when they are
  // another album's). NULL when it cannot be made.
  static TItem* copy(unsigned hWnd, const TItem& picture, TStrDict* dict, TBagMngr* bag,
                     TTab* parent);
  // Reads one picture record. NULL when it cannot be made; a record that fails its checks
  // fails the stream.
  static TItem* read(IStream& stream, unsigned hWnd, TStrDict* dict, TBagMngr* bag, TTab* parent);

  // Pictures are made alone or in blocks; delete gives a picture's storage back either way
  // (it destroys the picture, then lets go of its block).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(TItem* p, std::destroying_delete_t) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  ~TItem() override;

  int write(IStream& stream) const;  // returns the stream's bad()

  virtual TTab* owner() const;  // the tab that holds the picture
  void setOwner(TTab* tab);
  // Substring test on the path and the caption without regard to case (over Windows-1252);
  // an empty text matches every picture.
  virtual int matches(const char* text) const;
  virtual int getText(char* buf, int size) const;  // the file name
  int getPath(char* buf, int size) const;  // directory + file name, cut to size - 1; its length
  class PathTest;  // which pictures have a given path text (below)
  // A number that changes whenever the texts of existing pictures' paths may have changed in
  // place (a picture-file manager's directories rewritten, a dictionary read anew); a new
  // picture's path never changes it.
  static std::uint64_t pathTextsEpoch();
  int getCaption(char* buf, int size) const;
  int setCaption(const char* caption);  // 0 when memory ran out
  std::uint32_t key() const;
  int type() const override;  // 1

  // The dictionary indexes of the path's parts and the caption, and the objects they live in.
  std::uint32_t dirIndex() const { return dir_; }
  std::uint32_t nameIndex() const { return name_; }
  std::uint32_t captionIndex() const { return caption_; }
  TStrDict* dict() const { return shared().dict; }
  TBagMngr* bag() const { return shared().bag; }
  // Whether matches() is the picture's own test (table-of-contents entries match nothing).
  bool searchedAsPicture() const { return (place_ & ENTRY_BIT) == 0; }

  // What the pictures of one block share, kept just before the block's first picture.
  struct Shared {
    TStrDict* dict;
    TBagMngr* bag;
  };
  static constexpr std::uint32_t SLOT_MAX = 0x7FFFFFFFu;  // the most pictures of one block

 protected:
  // A picture made alone (by new): its storage is a block of its own.
  TItem(unsigned hWnd, TStrDict* dict, TBagMngr* bag, TTab* parent);
  const char* nameText() const override;
  void markAsEntry() { place_ |= ENTRY_BIT; }  // matches() is not the picture's own test

 private:
  // The tab reader's way for a whole tab at once (TTab::read): the picture of one record's
  // bytes, made at `slot` of a block of pictures sharing the dictionary and manager of the
  // block (see outside/objects/picture_block.h); `dirs` is the number of the manager's
  // entries. NULL (and nothing made) when the record fails its checks. The caller counts the
  // picture's use of its directory entry (TBagMngr::addUse).
  friend class TTab;
  static TItem* decode(PictureBlock& block, std::uint32_t slot, const unsigned char* record,
                       TTab* parent, std::uint32_t dirs);
  // fromFile's work; contentKey NULL: the key is read from the file.
  static TItem* make(unsigned hWnd, const char* path, const char* caption, TStrDict* dict,
                     TBagMngr* bag, TTab* parent, const std::uint32_t* contentKey);

  TItem(std::uint32_t slot, TTab* parent) : place_(slot), parent_(parent) {}  // of a block
  const Shared& shared() const noexcept {
    const char* first = reinterpret_cast<const char*>(this) -
                        static_cast<std::size_t>(place_ & SLOT_MAX) * sizeof(TItem);
    return *reinterpret_cast<const Shared*>(first - sizeof(Shared));
  }

  static constexpr std::uint32_t ENTRY_BIT = 0x80000000u;
  // The picture's slot in its block (0 for a picture made alone), and ENTRY_BIT. It lies in
  // the base part's padding; a picture is 40 bytes where pointers are 8.
  std::uint32_t place_ = 0;
  TTab* parent_;
  std::uint32_t dir_ = 0xFFFFFFFFu;
  std::uint32_t name_ = 0xFFFFFFFFu;
  std::uint32_t caption_ = 0xFFFFFFFFu;
  std::uint32_t key_ = 0;
};

// The 32-bit key of a picture file's content (a whole-file checksum), and of a path text.
namespace vellumoire {
OUTSIDE_API std::uint32_t pictureKeyOfContent(const void* data, std::size_t length);
OUTSIDE_API std::uint32_t pictureKeyOfPath(const char* path);
}  // namespace vellumoire

// Which pictures have one path text, exactly as getPath gives it, found without building each
// picture's path: a directory entry is compared once for a run of pictures that share it, then
// only the file names. For walks over a whole tab (the duplicate test of an added picture).
class OUTSIDE_API TItem::PathTest {
 public:
  explicit PathTest(const char* path);  // a path text as getPath gives it
  bool matches(const TItem& picture);

 private:
  const char* path_;
  std::size_t length_;
  // The directory entry last compared, and what it gave.
  const TBagMngr* bag_ = nullptr;
  std::uint32_t dir_ = 0xFFFFFFFFu;
  bool dirMatches_ = false;
  std::size_t nameAt_ = 0;  // where the file name begins in a path of that directory
};
