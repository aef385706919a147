// The rewrites planned for folders whose pictures went missing: a rewrite changes its old
// folder and every directory below it, so it may reach only folders that are all missing,
// each landing where its files are, judged on the paths that the earlier rewrites left.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "app/folder_search.h"
#include "app/moved_folders.h"
#include "vellumoire/platform/env.h"

namespace app {
void PrintTo(const PathRewrite& r, std::ostream* os) { *os << r.from << " -> " << r.to; }
}  // namespace app

namespace {

using app::PathRewrite;
using app::PictureFolder;

// A folder of 2 pictures: all missing with their files in foundIn, or ("" for foundIn) both
// found when `lost` is false, both missing and nowhere found when it is true.
struct Folder {
  const char* path;
  const char* foundIn;
  bool lost = false;
};

struct Plan {
  const char* name;
  std::vector<Folder> folders;
  std::vector<PathRewrite> rewrites;
  std::vector<int> rewriteOf;  // per folder
};

void PrintTo(const Plan& plan, std::ostream* os) { *os << plan.name; }

class PlanRewrites : public ::testing::TestWithParam<Plan> {};

TEST_P(PlanRewrites, ChangesOnlyMissingFoldersEachToWhereItIs) {
  const Plan& plan = GetParam();
  std::vector<PictureFolder> folders;
  for (const Folder& f : plan.folders) {
    PictureFolder folder;
    folder.path = f.path;
    folder.pictures = 2;
    folder.missing = *f.foundIn != '\0' || f.lost ? 2 : 0;
    folder.foundIn = f.foundIn;
    folders.push_back(folder);
  }
  EXPECT_EQ(app::planRewrites(folders), plan.rewrites);
  std::vector<int> rewriteOf;
  for (const PictureFolder& f : folders) rewriteOf.push_back(f.rewrite);
  EXPECT_EQ(rewriteOf, plan.rewriteOf);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlanRewrites,
    ::testing::Values(
        // The widest rewrite, letter case aside, when everything below it moved alike.
        Plan{"TreeMovedAlike",
             {{"/p/Summer/Beach", "/q/SUMMER/beach"}, {"/p/Summer", "/q/summer"}},
             {{"/p", "/q"}},
             {0, 0}},
        // A folder below the wider old path whose files are nowhere found is not moved blindly.
        Plan{"LostFolderBeside",
             {{"/p/a", "/q/a"}, {"/p/b", "", true}},
             {{"/p/a", "/q/a"}},
             {0, -1}},
        // /p/trip2 only begins as /p/trip does: trip moves alone and trip2 stays (before, no
        // rewrite was offered, as one that would also change trip2); when both moved alike
        // the wider rewrite takes both.
        Plan{"NameThatBeginsAlikeStays",
             {{"/p/trip", "/q/trip"}, {"/p/trip2", ""}},
             {{"/p/trip", "/q/trip"}},
             {0, -1}},
        Plan{"NamesThatBeginAlikeMoved",
             {{"/p/trip", "/q/trip"}, {"/p/trip2", "/q/trip2"}, {"/r/x", ""}},
             {{"/p", "/q"}},
             {0, 0, -1}},
        // The first rewrite puts /r/a below /r/b; the one for /r/b would then move it again.
        Plan{"LaterRewriteWouldMoveAnEarlierOne",
             {{"/r/a", "/r/b/a"}, {"/r/c", ""}, {"/r/b", "/s/b"}},
             {{"/r/a", "/r/b/a"}},
             {0, -1, -1}},
        // The root is never rewritten, nor rewritten to.
        Plan{"NoRootRewrite",
             {{"/x", "/y/x"}, {"/z/w", "/w"}},
             {{"/x", "/y/x"}, {"/z/w", "/w"}},
             {0, 1}}),
    [](const ::testing::TestParamInfo<Plan>& info) { return std::string(info.param.name); });

// The folder found is offered as a rewrite, which takes absolute paths: also for an album named
// relative to the working directory.
TEST(LocateMovedFolders, FindsTheNewPlaceAsAnAbsolutePath) {
  testing_support::TempFolder dir("alm-");
  dir.put("moved/Beach/IMG_0101.JPG", "picture");
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.host().c_str()), 0);
  std::vector<PictureFolder> folders(1);
  folders[0].path = dir.host("pictures/Beach");
  folders[0].pictures = folders[0].missing = 1;
  folders[0].missingNames = {"img_0101.jpg"};
  std::vector<PathRewrite> rewrites = app::locateMovedFolders("trip.alb", folders);
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(folders[0].foundIn, dir.host("moved/Beach"));
  EXPECT_EQ(rewrites, (std::vector<PathRewrite>{{dir.host("pictures"), dir.host("moved")}}));
}

// Counts the folders listed, over the Env in force.
class ListingCount final : public platform::EnvWrapper {
 public:
  explicit ListingCount(platform::Env& target) : EnvWrapper(target) {}
  bool listDirectory(const std::string& dir, std::vector<platform::DirEntry>& out) override {
    ++listed[dir];
    return EnvWrapper::listDirectory(dir, out);
  }
  std::map<std::string, int> listed;
};

// Many folders' names asked of one list of folders: each answer is the first folder holding
// every name (letter case aside), and each folder is listed once for all of them.
TEST(FolderNames, FirstFolderHoldingEveryNameListingEachFolderOnce) {
  testing_support::TempFolder dir("alm-");
  dir.put("a/IMG_1.JPG", "picture");
  dir.put("b/IMG_1.JPG", "picture");
  dir.put("b/img_2.jpg", "picture");
  dir.put("c/IMG_3.JPG", "picture");
  std::vector<std::string> folders = {dir.host("a"), dir.host("gone"), dir.host("b"), dir.host("c")};
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  } cases[] = {{{"img_1.jpg"}, dir.host("a")},
               {{"IMG_1.JPG", "IMG_2.JPG"}, dir.host("b")},
               {{"IMG_3.JPG"}, dir.host("c")},
               {{"IMG_3.JPG", "IMG_1.JPG"}, ""},
               {{"IMG_9.JPG"}, ""}};
  ListingCount counting(platform::env());
  platform::Env* previous = platform::setEnv(&counting);
  app::FolderNames names(folders);
  for (const Case& c : cases) EXPECT_EQ(names.holding(c.names), c.expected) << c.names[0];
  std::map<std::string, int> listedOnce = counting.listed;
  for (const Case& c : cases) EXPECT_EQ(app::folderHolding(folders, c.names), c.expected) << c.names[0];
  platform::setEnv(previous);
  EXPECT_EQ(listedOnce.size(), folders.size());
  for (const auto& [folder, times] : listedOnce) EXPECT_EQ(times, 1) << folder;
}

}  // namespace
