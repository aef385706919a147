// Paths as the disk spells them: after a rewrite that stored them upper-cased, every face shows
// a picture's path with '/' and the letter case of the file that exists (the stored text, with
// '/', where none does); the JSON gives both where they differ; the album keeps what it stores.

#include "tests/cli/cli_fixture.h"
#include "tests/cli/json_value.h"
#include "vellumoire/entry_points.h"

namespace {

class DiskSpellingTest : public CliTest {};

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

TEST_F(DiskSpellingTest, ShowAndItsJsonGiveThePathAsTheDiskSpellsIt) {
  fs::create_directories(dir_ / "Photos/Archive/Scans");
  writeJpeg(at("Photos/Archive/Scans/Page 1.jpg"), 1);
  writeJpeg(at("Photos/Archive/Scans/gone.jpg"), 2);
  std::string album = newAlbum();
  ASSERT_EQ(run({"add", album, "Scans", at("Photos/Archive/Scans/Page 1.jpg"),
                 at("Photos/Archive/Scans/gone.jpg")}).code, 0);
  fs::remove(dir_ / "Photos/Archive/Scans/gone.jpg");
  // The batch rewrite upper-cases the folder it stores, as it always has.
  auto backslashed = [](std::string text) {
    for (char& c : text)
      if (c == '/') c = '\\';
    return text;
  };
  std::string from = backslashed(at("Photos")), to = from, file = backslashed(album);
  int status = -1;
  CHANGEALBUMPATHS(from.data(), to.data(), file.data(), 0, &status);
  ASSERT_EQ(status, 0);
  const std::string storedFolder = upper(at("Photos")) + "/Archive/Scans/";

  Ran text = run({"show", album});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find(at("Photos/Archive/Scans/Page 1.jpg") + "  key"), std::string::npos)
      << text.out;
  // A file that is not there: the stored text, with '/'.
  EXPECT_NE(text.out.find(" " + storedFolder + "gone.jpg  key"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\\'), std::string::npos) << text.out;

  Ran json = run({"show", "--json", album});
  jsontest::Value v;
  ASSERT_TRUE(jsontest::Reader(json.out).parse(v)) << json.out;
  const auto& pictures = v["tabs"].items.at(0)["pictures"].items;
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]["path"].text, at("Photos/Archive/Scans/Page 1.jpg"));
  EXPECT_EQ(pictures[0]["stored"].text, storedFolder + "Page 1.jpg");
  EXPECT_EQ(pictures[1]["path"].text, storedFolder + "gone.jpg");
  EXPECT_FALSE(pictures[1].has("stored"));  // the two are one
}

}  // namespace
