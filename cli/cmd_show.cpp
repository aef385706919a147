// album show: show an album's header, tabs and pictures, as text or as one JSON object.
//
// The album is opened as the application opens it (the headless view, initialize); show
// never writes. A file that cannot be read gives its status as the exit code and one line on
// standard error.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "vellumoire/group.h"
#include "vellumoire/status.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "app/text.h"
#include "cli/session.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"

namespace cli {

namespace {

// Prints an album's header, tabs and pictures for people or for programs. gather walks the open
// album once and copies what is shown into an AlbumView; printJson and printText read only that
// copy, so both formats rest on the same data. run opens the album for reading, chooses the
// printer by --json and returns the status of the opening.
constexpr int CAPTION_BUFFER = 1024;

struct PictureView {
  std::string path;    // UTF-8, as the disk spells it where the file exists
  std::string stored;  // UTF-8, the stored text with '/'
  std::string caption;
  std::uint32_t key;
};

struct TabView {
  std::string name;  // UTF-8
  bool selected;
  std::vector<PictureView> pictures;
};

// What show prints, gathered from the album in its order.
struct AlbumView {
  std::string signature, notice, group;
  unsigned markWord;
  int formatLevel;
  std::uint32_t reserved[4];
  bool writable;
  // Indexes into tabs, the gathered list, and not positions in the album's container; -1 means
  // that there is none.
  int foundTab = -1, currentTab = -1;
  std::vector<TabView> tabs;
};

// The length is passed in because the signature is taken as a fixed number of bytes, not up to a
// terminating zero.
std::string text(const char* ansi, std::size_t n) { return app::utf8(std::string(ansi, n)); }

// Null entries and entries of another type are skipped, and a missing group or container gives an
// empty text or list, so the printers need no null checks of their own.
AlbumView gather(TAlbum& album) {
  AlbumView v;
  v.signature = text(album.signature(), SIGNATURE_LENGTH);
  // strnlen stops at NOTICE_SIZE, so a notice that fills its field without a terminating zero is
  // not read past the end.
  v.notice = text(album.notice(), strnlen(album.notice(), NOTICE_SIZE));
  v.markWord = album.markWord();
  v.formatLevel = album.formatLevel();
  // The first two slots come from reserved16 and the last two from reserved32; both printers write
  // them in this order.
  v.reserved[0] = album.reserved16(0);
  v.reserved[1] = album.reserved16(1);
  v.reserved[2] = album.reserved32(0);
  v.reserved[3] = album.reserved32(1);
  v.writable = album.writable != 0;
  v.group = album.group != nullptr ? app::utf8(album.group->groupName()) : "";
  CAN* tabs = album.getCurrentTabCan();
  int tabCount = tabs != nullptr ? tabs->count() : 0;
  for (int i = 0; i < tabCount; ++i) {
    WNDTHING* e = tabs->at(i);
    if (e == nullptr || e->type() != TYPE_TAB) continue;
    TTab* tab = static_cast<TTab*>(e);
    // The tab is appended at the end of this pass, so the present size is the index it will get.
    // If container entry 0 is skipped, the tab at entry 1 is recorded as 0.
    if (tab == album.foundTab) v.foundTab = static_cast<int>(v.tabs.size());
    if (tab == album.getCurrentTab()) v.currentTab = static_cast<int>(v.tabs.size());
    TabView t;
    char name[TAB_NAME_MAX + 2];
    tab->getName(name, static_cast<int>(sizeof name));
    t.name = app::utf8(name);
    t.selected = (tab->flags & WF_SELECTED) != 0;
    CAN* pictures = tab->getCan();
    int n = pictures != nullptr ? pictures->count() : 0;
    for (int j = 0; j < n; ++j) {
      WNDTHING* p = pictures->at(j);
      // The type is tested before the static_cast below, which checks nothing itself.
      if (p == nullptr || p->type() != TYPE_PICTURE) continue;
      TItem* item = static_cast<TItem*>(p);
      char path[PATH_TEXT_SIZE];
      char caption[CAPTION_BUFFER];
      item->getPath(path, PATH_TEXT_SIZE);
      item->getCaption(caption, CAPTION_BUFFER);
      t.pictures.push_back({app::displayPath(path), app::storedPath(path), app::utf8(caption), item->key()});
    }
    v.tabs.push_back(std::move(t));
  }
  return v;
}

// Writes the object piece by piece, with every text passed through jsonText. The found tab is
// given by name but the current tab by index; either is null when its index is -1.
void printJson(std::ostream& out, const std::string& file, int status, const AlbumView& v) {
  out << "{\"file\":" << jsonText(file) << ",\"status\":" << status;
  out << ",\"header\":{\"signature\":" << jsonText(v.signature)
      << ",\"notice\":" << jsonText(v.notice) << ",\"markWord\":" << v.markWord
      << ",\"formatLevel\":" << v.formatLevel << ",\"reserved\":[" << v.reserved[0] << ","
      << v.reserved[1] << "," << v.reserved[2] << "," << v.reserved[3] << "]}";
  out << ",\"writable\":" << (v.writable ? "true" : "false");
  out << ",\"group\":" << jsonText(v.group);
  out << ",\"foundTab\":" << (v.foundTab >= 0 ? jsonText(v.tabs[v.foundTab].name) : "null");
  out << ",\"currentTab\":";
  if (v.currentTab >= 0) out << v.currentTab;
  else out << "null";
  out << ",\"tabs\":[";
  for (std::size_t i = 0; i < v.tabs.size(); ++i) {
    const TabView& t = v.tabs[i];
    // The index is 0 only for the first element, so the comma goes before each later one and none
    // is left at the end.
    out << (i ? "," : "") << "{\"name\":" << jsonText(t.name)
        << ",\"selected\":" << (t.selected ? "true" : "false") << ",\"pictures\":[";
    for (std::size_t j = 0; j < t.pictures.size(); ++j) {
      const PictureView& p = t.pictures[j];
      out << (j ? "," : "") << "{\"path\":" << jsonText(p.path);
      // The stored text is written only when it differs from the shown path; a reader that finds
      // no "stored" can take "path" for both.
      if (p.stored != p.path) out << ",\"stored\":" << jsonText(p.stored);
      out << ",\"caption\":" << jsonText(p.caption) << ",\"key\":" << p.key << "}";
    }
    out << "]}";
  }
  out << "]}\n";
}

// The buffer holds exactly eight digits and the terminating zero; a key of 255 gives 000000FF.
std::string hexKey(std::uint32_t key) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(key));
  return buf;
}

void printText(std::ostream& out, const std::string& file, const AlbumView& v,
               const std::string& readOnlyReason) {
  out << file << "\n";
  out << "  signature: \"" << v.signature << "\"\n";
  out << "  notice: \"" << v.notice << "\"\n";
  out << "  mark word " << v.markWord << ", format level " << v.formatLevel << ", reserved "
      << v.reserved[0] << " " << v.reserved[1] << " " << v.reserved[2] << " " << v.reserved[3]
      << "\n";
  out << "  writable: " << (v.writable ? "yes" : "no");
  if (!v.writable && !readOnlyReason.empty()) out << " (" << readOnlyReason << ")";
  out << "\n";
  // The pictures are added up beforehand because the summary line comes before the tabs.
  std::size_t total = 0;
  for (const TabView& t : v.tabs) total += t.pictures.size();
  out << "  group: " << v.group << ", " << v.tabs.size() << (v.tabs.size() == 1 ? " tab, " : " tabs, ")
      << total << (total == 1 ? " picture" : " pictures") << "\n";
  for (std::size_t i = 0; i < v.tabs.size(); ++i) {
    const TabView& t = v.tabs[i];
    // An index of -1 matches no tab here, so an album without a current or found tab simply gets
    // no mark.
    out << (static_cast<int>(i) == v.currentTab ? "> " : "  ") << t.name << " ("
        << t.pictures.size() << (t.pictures.size() == 1 ? " picture)" : " pictures)");
    if (t.selected) out << " [selected]";
    if (static_cast<int>(i) == v.foundTab) out << " [found]";
    out << "\n";
    // Numbered as rm, mv, cp, caption and next take them.
    for (std::size_t j = 0; j < t.pictures.size(); ++j) {
      const PictureView& p = t.pictures[j];
      // Right-aligned, so that the paths line up below one another up to picture 9999999.
      std::string number = std::to_string(j + 1);
      // Number 12 gets five spaces before its two digits. The size test keeps the unsigned
      // subtraction from wrapping round for numbers longer than seven digits.
      out << std::string(number.size() < 7 ? 7 - number.size() : 0, ' ') << number << "  "
          << p.path;
      if (!p.caption.empty()) out << "  \"" << p.caption << "\"";
      out << "  key " << hexKey(p.key) << "\n";
    }
  }
}

class ShowCommand : public Command {
 public:
  const char* name() const override { return "show"; }
  const char* summary() const override { return "Show an album's header, tabs and pictures"; }
  const char* example() const override {
    return "album show --json trip.alb    (prints trip.alb as one JSON object)";
  }
  void configure(Arguments& arguments) override {
    arguments.required("FILE", file_, "The album file");
    arguments.flag("--json", json_, "Print one JSON object instead of text");
  }
  int run(Context& context) override {
    std::string path;
    if (!albumPath(context, file_, path)) return ALBUM_NO_NAME;
    OpenAlbum open;
    int status = open.openToRead(path);
    if (status != ALBUM_OK) {
      reportError(context, file_ + ": " + app::statusWords(status, path));
      return refusalCode(status, path);
    }
    // This is only a notice: the album is printed all the same.
    if (open.heldByAnother()) reportHeldByAnother(context, file_);
    AlbumView v = gather(*open.album());
    // Only ALBUM_OK gets this far, so that is the status written into the JSON and returned.
    if (json_) printJson(context.out, file_, status, v);
    else printText(context.out, file_, v, open.readOnlyReason());
    return status;
  }

 private:
  std::string file_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeShowCommand() { return std::make_unique<ShowCommand>(); }

}  // namespace cli
