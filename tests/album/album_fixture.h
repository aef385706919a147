#pragma once
// An album built in memory, without a file: a group, a dictionary, a picture-file manager and
// a table of contents, with tabs of pictures given by name and path (through the album
// builder, tests/support/album_builder.h), and a recording view (or none). Picture paths
// need not exist: their keys then come from the path texts.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/objects/bagmngr.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "outside/objects/strdict.h"
#include "vellumoire/objects/tab.h"
#include "vellumoire/objects/tocitem.h"
#include "vellumoire/platform/msgbox.h"
#include "tests/album/recording_view.h"
#include "tests/support/album_builder.h"
#include "tests/support/watch_env.h"

constexpr unsigned FIXTURE_HWND = 7;

class TestAlbum {
 public:
  explicit TestAlbum(bool withView = true) {
    if (withView) view_ = std::make_unique<RecordingView>();
    album_ = new (std::nothrow) TAlbum(view_.get(), nullptr);
    if (album_ == nullptr) return;
    album_->hWnd = FIXTURE_HWND;
    int ok = 0;
    album_->strDict = TStrDict::create(&ok, 0);
    album_->bagMngr = TBagMngr::create(album_, album_->strDict);
    album_->group = new (std::nothrow) TGroup("Arrangements", 0, nullptr, FIXTURE_HWND);
    if (view_ != nullptr) {
      view_->album = album_;
      view_->setDocument(album_);
    }
  }
  ~TestAlbum() {
    // As the application does: the view lets go of the album (and releases what it kept)
    // before the album goes.
    if (view_ != nullptr) view_->setDocument(nullptr);
    delete album_;
  }
  TestAlbum(const TestAlbum&) = delete;
  TestAlbum& operator=(const TestAlbum&) = delete;

  TAlbum& album() { return *album_; }
  TAlbum* operator->() { return album_; }
  RecordingView& view() { return *view_; }
  CAN& tabs() { return *album_->group->getCan(); }

  // A new tab with pictures (path, and a caption that names the picture's place), put last in
  // the group without the album's editing operations.
  TTab* tab(const std::string& name, std::initializer_list<std::string> paths = {}) {
    testing_support::AlbumBuilder shape;
    shape.tab(name);
    for (const std::string& path : paths)
      shape.picture(path, name + " " + std::to_string(shape.shape().back().pictures.size()));
    std::vector<TTab*> made = shape.addTo(*album_);
    return made.empty() ? nullptr : made.front();
  }
  // A picture put last in a tab the album holds already.
  TItem* picture(TTab* t, const std::string& path, const std::string& caption = "") {
    std::string text =
        caption.empty() ? name(t) + " " + std::to_string(t->getCan()->count()) : caption;
    TItem* item = TItem::fromFile(FIXTURE_HWND, path.c_str(), text.c_str(), album_->strDict,
                                  album_->bagMngr, t);
    EXPECT_NE(item, nullptr);
    t->getCan()->append(item);
    return item;
  }
  // A new tab that is no tab of the album yet.
  TTab* looseTab(const std::string& name) {
    return TTab::create(FIXTURE_HWND, name.c_str(), album_->strDict, album_->bagMngr);
  }
  TItem* loosePicture(TTab* parent, const std::string& path) {
    return TItem::fromFile(FIXTURE_HWND, path.c_str(), nullptr, album_->strDict, album_->bagMngr,
                           parent);
  }
  void toc() { album_->createTOC(FIXTURE_HWND); }

  TTab* tabAt(int i) { return static_cast<TTab*>(tabs().at(i)); }
  TItem* pictureAt(TTab* t, int i) { return static_cast<TItem*>(t->getCan()->at(i)); }
  TTOCItem* entryAt(int i) { return static_cast<TTOCItem*>(album_->tocCan->at(i)); }

  static std::string name(const WNDTHING* thing) { return RecordingView::nameOf(thing); }
  static std::string path(const TItem* item) { return RecordingView::pathOf(item); }

  std::vector<std::string> tabNames() {
    std::vector<std::string> names;
    for (int i = 0; i < tabs().count(); ++i) names.push_back(name(tabs().at(i)));
    return names;
  }
  // The table of contents as the names of the tabs its entries stand for.
  std::vector<std::string> tocNames() {
    std::vector<std::string> names;
    for (int i = 0; album_->tocCan != nullptr && i < album_->tocCan->count(); ++i)
      names.push_back(name(entryAt(i)->tab));
    return names;
  }
  std::vector<std::string> paths(TTab* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->getCan()->count(); ++i) out.push_back(path(pictureAt(t, i)));
    return out;
  }

 private:
  std::unique_ptr<RecordingView> view_;
  TAlbum* album_ = nullptr;
};

// Collects what message boxes say while it lives.
class MessageBoxes {
 public:
  MessageBoxes() {
    previous_ =
        testing_support::setMessageSink([this](const char* text, const char* caption, unsigned style) {
          shown.push_back({text, caption, style});
          return platform::IDOK;
        });
  }
  ~MessageBoxes() { testing_support::setMessageSink(previous_); }
  MessageBoxes(const MessageBoxes&) = delete;
  MessageBoxes& operator=(const MessageBoxes&) = delete;

  struct Box {
    std::string text, caption;
    unsigned style;
  };
  std::vector<Box> shown;

 private:
  testing_support::MessageSink previous_;
};
