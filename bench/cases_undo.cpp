// Taking back the removal of a tab in the browser notebook: the album of one tab opened as the
// server holds it, its tab removed, and the removal undone (every picture put back with its
// caption and key, at its place, and the album saved). The redo between two runs is not timed.

#include <memory>
#include <string>

#include "app/text.h"
#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "bench/raw_limit.h"
#include "vellumoire/status.h"
#include "web/session.h"

namespace bench {
namespace {

struct Removed {
  std::unique_ptr<web::AlbumSession> session;
  int tab = -1;

  bool open(const std::string& hostPath) {
    std::string path, why;
    session = std::make_unique<web::AlbumSession>();
    if (!app::libraryPath(hostPath, 79, path, why) || session->open(path) != ALBUM_OK) return false;
    tab = session->state()["tabs"][0]["id"].get<int>();
    return session->removeTab(tab).status == 200;
  }
};

}  // namespace

void addUndoCases(const Config& config) {
  for (int size : config.sizes) {
    if (!isOneTabSize(size)) continue;
    std::string alb = dataFile(config, "onetab", size, "alb");
    std::string copy = scratchFile(config, "undo.alb");
    auto removed = std::make_shared<Removed>();
    addCase({.op = "undo-tab-removal", .side = "ours", .size = size,
             .setup = [=] { return copyFile(alb, copy) && removed->open(copy); },
             .run = [=] { return removed->session->undo().status == 200; },
             .reset = [=] { return removed->session->redo().status == 200; },
             .teardown = [=] { removed->session.reset(); }});
  }
}

}  // namespace bench
