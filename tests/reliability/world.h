#pragma once
// One run of one operation: its own copy of the fixture, the objects the operation works on
// (made before the fault is armed), and what the operation reported.

#include <cstdio>
#include <string>

#include "vellumoire/notebook/notebook.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "outside/objects/strdict.h"
#include "tests/reliability/scratch_albums.h"

namespace reliability {

// What the operation made of its arguments: whether it reported a failure (a status, a NULL,
// a refusal, a failed stream or dictionary) and its result in words, compared with the result
// of the run without a fault.
// The result is kept in a fixed buffer: nothing here allocates while a fault is armed.
struct Outcome {
  Outcome() = default;
  Outcome(bool failed, const char* text) : reported(failed) {
    std::snprintf(result, sizeof result, "%s", text);
  }
  bool reported = false;
  char result[512] = {};
};

// What the operation needs before it runs.
enum class Needs {
  Files,          // the album files only
  OpenA,          // A.ALB opened as the application opens it, with a view
  EditedA,        // the same, with a tab added (so that a save writes something new)
  MergeA,         // A.ALB read in merge mode, without a view
  OpenAMergeB,    // A.ALB opened with a view and B.ALB read in merge mode
};

struct World {
  std::string dir, a, b, c, pdf;
  NOTEBOOK view;
  TAlbum* album = nullptr;  // the album the operation works on (A)
  TAlbum* other = nullptr;  // B, when merged from
  // What done() leaves to its caller.
  TGroup* orphanGroup = nullptr;
  CAN* orphanToc = nullptr;
  TBagMngr* orphanBag = nullptr;
  std::string out, err;  // a command's output
  std::string newPicture, knownPicture, pictureDir;  // a picture file A does not hold, and one it holds

  explicit World(const std::string& directory) : dir(directory) {
    a = dir + "/A.ALB";
    b = dir + "/B.ALB";
    c = dir + "/C.ALB";
    pdf = dir + "/A.PDF";
    newPicture = Templates::get().pictureDir() + "/P6.BMP";
    knownPicture = Templates::get().pictureDir() + "/P1.BMP";
    pictureDir = Templates::get().pictureDir();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World() {
    closeAlbums();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void closeAlbums() {
    delete album;
    album = nullptr;
    view.setDocument(nullptr);
    delete other;
    other = nullptr;
    // What done() left to its caller: the album's destructor still asked the group to release
    // its resources, so these go after it.
    delete orphanGroup;
    orphanGroup = nullptr;
    if (orphanToc != nullptr) orphanToc->flush();
    delete orphanToc;
    orphanToc = nullptr;
    delete orphanBag;
    orphanBag = nullptr;
  }
  // Opens A.ALB as the application does; false when it does not open with status 0.
  bool openA() {
    album = new (std::nothrow) TAlbum(&view, a.c_str());
    if (album == nullptr) return false;
    view.setDocument(album);
    return album->initialize(1, 0, 0) == ALBUM_OK;
  }
  bool prepare(Needs needs) {
    switch (needs) {
      case Needs::Files:
        return true;
      case Needs::OpenA:
        return openA();
      case Needs::EditedA: {
        if (!openA()) return false;
        TTab* tab = TTab::create(1, "Edited", album->getPStrDict(), album->getPBagMngr());
        return tab != nullptr && album->addNewTab(tab, nullptr, 0) == 1;
      }
      case Needs::MergeA:
        album = new (std::nothrow) TAlbum(nullptr, a.c_str());
        return album != nullptr && album->read(a.c_str(), 0, 0, 1) == ALBUM_OK;
      case Needs::OpenAMergeB:
        if (!openA()) return false;
        other = new (std::nothrow) TAlbum(nullptr, b.c_str());
        return other != nullptr && other->read(b.c_str(), 0, 0, 1) == ALBUM_OK;
    }
    return false;
  }
  // The dictionary has failed: the album's way of saying that memory ran out.
  bool dictionaryFailed() const {
    return album != nullptr && album->getPStrDict() != nullptr && album->getPStrDict()->failed();
  }
};

}  // namespace reliability
