// Two picture files compared byte for byte: equal, differing anywhere (also past the first
// block read, and in size alone), a file that cannot be read, and every file call failing in
// turn.

#include <cerrno>
#include <string>

#include "outside/objects/picture_content.h"
#include "tests/objects/scratch.h"
#include "tests/support/fail_each.h"

namespace {

class PictureContent : public ScratchDir {};

TEST_F(PictureContent, SameOnlyForTheSameBytes) {
  const std::string big(200 * 1024 + 17, 'p');  // several blocks and a part of one
  std::string lastDiffers = big;
  lastDiffers.back() = 'q';
  struct Case {
    const char* what;
    std::string a, b;  // the files' contents
    SameContent expected;
  } cases[] = {
      {"equal small files", "sea at noon", "sea at noon", SameContent::Same},
      {"equal files of several blocks", big, big, SameContent::Same},
      {"two empty files", "", "", SameContent::Same},
      {"the last byte differs", big, lastDiffers, SameContent::Different},
      {"the first byte differs", "sea", "tea", SameContent::Different},
      {"one is longer", big, big + "x", SameContent::Different},
  };
  for (const Case& c : cases) {
    spit(path("a.jpg"), c.a);
    spit(path("b.jpg"), c.b);
    EXPECT_EQ(compareFileContents(path("a.jpg").c_str(), path("b.jpg").c_str()), c.expected)
        << c.what;
  }
  EXPECT_EQ(compareFileContents(path("a.jpg").c_str(), path("A.JPG").c_str()), SameContent::Same)
      << "one file by two spellings";
}

TEST_F(PictureContent, AFileThatCannotBeReadTellsNothing) {
  spit(path("a.jpg"), "sea");
  EXPECT_EQ(compareFileContents(path("a.jpg").c_str(), path("gone.jpg").c_str()),
            SameContent::Unreadable);
  EXPECT_EQ(compareFileContents(path("gone.jpg").c_str(), path("a.jpg").c_str()),
            SameContent::Unreadable);
  EXPECT_EQ(compareFileContents(path("a.jpg").c_str(), nullptr), SameContent::Unreadable);
}

// Every call of the door failing in turn: an I/O error leaves the content unknown, memory
// running out says so, and nothing ever passes for a verdict it is not (a close that fails
// after both files were read leaves the verdict standing).
TEST_F(PictureContent, EveryFailedFileCallIsNoVerdict) {
  spit(path("a.jpg"), std::string(70000, 'a'));
  spit(path("b.jpg"), std::string(70000, 'a'));
  for (int error : {EIO, ENOMEM}) {
    SCOPED_TRACE(error == EIO ? "EIO" : "ENOMEM");
    testing_support::walkEachFailure(
        testing_support::Failing::fileCall(error),
        [&](testing_support::FailureRun& run) {
          SameContent got;
          {
            auto failing = run.fail();
            got = compareFileContents(path("a.jpg").c_str(), path("b.jpg").c_str());
          }
          if (!run.reached()) {
            EXPECT_EQ(got, SameContent::Same);
            return;
          }
          SameContent unknown = error == ENOMEM ? SameContent::NoMemory : SameContent::Unreadable;
          EXPECT_TRUE(got == unknown || got == SameContent::Same) << static_cast<int>(got);
        },
        100);
  }
}

}  // namespace
