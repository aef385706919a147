// album new and album show: a new album shown as JSON, an album's tabs and pictures, and
// files that cannot be read (their status as the exit code, one line that names the file and
// the cause, the file untouched).

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "tests/support/run_program.h"
#include "tests/albumfile/fixture.h"
#include "tests/cli/json_value.h"

namespace {

using testing_support::AlbumBuilder;

using albumtest::readBytes;
using albumtest::TempDir;
using albumtest::writeBytes;

using Outcome = testing_support::ProgramRun;
// A pointer to the in-process runner, so a call reads like a command line without the program's
// name: the command comes first, then its arguments.
constexpr auto album = testing_support::runAlbum;

// Parses a whole output as JSON. A parse failure is recorded with the text but does not stop the
// caller, whose later checks then run on whatever the reader left in the value.
jsontest::Value json(const std::string& text) {
  jsontest::Value v;
  EXPECT_TRUE(jsontest::Reader(text).parse(v)) << text;
  return v;
}

// Counts newline characters, so a last line without one is not counted. A check for 1 therefore
// asks for one message that also ends its line.
int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(NewAndShow, ANewAlbumIsShownWithItsHeaderAndNoTabs) {
  TempDir dir;
  std::string file = dir.host("trip.alb");
  Outcome made = album({"new", file});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");
  Outcome shown = album({"show", "--json", file});
  ASSERT_EQ(shown.code, 0) << shown.err;
  jsontest::Value v = json(shown.out);
  EXPECT_EQ(v["file"].text, file);
  EXPECT_EQ(v["status"].number, 0);
  // The trailing spaces are part of the signature as shown: the JSON must not trim them.
  EXPECT_EQ(v["header"]["signature"].text, "Zenvoll Album v1.02   ");
  EXPECT_EQ(v["header"]["notice"].text.size(), 31u);
  EXPECT_EQ(v["header"]["markWord"].number, 26);
  EXPECT_EQ(v["header"]["formatLevel"].number, 14);
  ASSERT_EQ(v["header"]["reserved"].items.size(), 4u);
  for (const jsontest::Value& r : v["header"]["reserved"].items) EXPECT_EQ(r.number, 0);
  EXPECT_EQ(v["writable"].kind, jsontest::Value::Bool);
  EXPECT_TRUE(v["writable"].boolean);
  EXPECT_EQ(v["group"].text, "Arrangements");
  // Checking has() as well as the kind asks that the member be written out as null, not left out
  // of the object.
  EXPECT_TRUE(v.has("foundTab"));
  EXPECT_EQ(v["foundTab"].kind, jsontest::Value::Null);
  EXPECT_TRUE(v.has("currentTab"));
  EXPECT_EQ(v["currentTab"].kind, jsontest::Value::Null);
  EXPECT_EQ(v["tabs"].kind, jsontest::Value::Array);
  EXPECT_TRUE(v["tabs"].items.empty());
  EXPECT_FALSE(albumtest::hostExists(dir.host("QKVER10.TMP")));
}

// Runs the built program through the shell, unlike the in-process tests, because a bare file name
// needs a working directory of its own: the cd changes only the child shell's. The && chain stops
// at the first failing step, so the one status at the end covers all three.
TEST(NewAndShow, TheProgramMakesAndShowsAnAlbumInItsCurrentDirectory) {
  TempDir dir;
  std::string command = "cd '" + dir.host() + "' && '" + ALBUM_PROGRAM + "' new trip.alb && '" +
                        ALBUM_PROGRAM + "' show --json trip.alb";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  // Reads until the pipe is at its end, before pclose waits for the child. The count goes to
  // append because the buffer has no terminating zero.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = ::pclose(pipe);
  ASSERT_EQ(status, 0) << out;
  // Both commands write to the same pipe, so whatever new prints comes first; the JSON is taken
  // from the first brace on.
  std::size_t brace = out.find('{');
  ASSERT_NE(brace, std::string::npos) << out;
  jsontest::Value v = json(out.substr(brace));
  EXPECT_EQ(v["file"].text, "trip.alb");
  EXPECT_EQ(v["group"].text, "Arrangements");
  EXPECT_FALSE(albumtest::hostExists(dir.host("QKVER10.TMP")));
}

// An existing album and an existing file of another kind are refused alike, with code 11 and their
// bytes unchanged. A missing parent directory gives the same code, so only the words tell the two
// causes apart, and the directory is not made on the way.
TEST(NewAndShow, NewNeverReplacesAFile) {
  TempDir dir;
  std::string file = dir.host("trip.alb");
  ASSERT_EQ(album({"new", file}).code, 0);
  writeBytes(dir.host("notes.txt"), "my notes");
  for (const char* name : {"trip.alb", "notes.txt"}) {
    std::string before = readBytes(dir.host(name));
    Outcome again = album({"new", dir.host(name)});
    EXPECT_EQ(again.code, 11) << name;
    EXPECT_EQ(lines(again.err), 1) << again.err;
    EXPECT_NE(again.err.find(dir.host(name)), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    EXPECT_EQ(readBytes(dir.host(name)), before) << name;
  }
  Outcome nowhere = album({"new", dir.host("no-such-dir/trip.alb")});
  EXPECT_EQ(nowhere.code, 11);
  EXPECT_NE(nowhere.err.find("cannot be created there"), std::string::npos) << nowhere.err;
  EXPECT_FALSE(albumtest::hostExists(dir.host("no-such-dir")));
}

// An empty file holds nothing to lose (an interrupted save of a new album leaves one): the new
// album is made in it.
TEST(NewAndShow, NewMakesTheAlbumInAnEmptyFile) {
  TempDir dir;
  writeBytes(dir.host("trip.alb"), "");
  Outcome made = album({"new", dir.host("trip.alb")});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");
  Outcome shown = album({"show", "--json", dir.host("trip.alb")});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(json(shown.out)["group"].text, "Arrangements");
  EXPECT_FALSE(albumtest::hostExists(dir.host("QKVER10.TMP")));
}

TEST(NewAndShow, ShowListsTabsPicturesAndTheirTextsAsValidJson) {
  TempDir dir;
  // The first caption holds a quote, a backslash and a tab, which JSON must escape, and the single
  // byte E9, which must come out as the UTF-8 pair C3 A9. The tab name with E9 checks the same
  // conversion outside captions.
  EXPECT_EQ(AlbumBuilder()
                .tab("Beach").picture("b1.jpg", "Sand \"and\" sea\\\tcaf\xE9").picture("b2.jpg").selected()
                .tab("Found").picture("f.jpg", "x")
                .tab("Caf\xE9s").marked()
                .files(dir)
                .save(dir.lib("trip.alb")),
            ALBUM_OK);
  Outcome shown = album({"show", "--json", dir.host("trip.alb")});
  ASSERT_EQ(shown.code, 0) << shown.err;
  jsontest::Value v = json(shown.out);
  ASSERT_EQ(v["tabs"].items.size(), 3u);
  const jsontest::Value& beach = v["tabs"].items[0];
  EXPECT_EQ(beach["name"].text, "Beach");
  EXPECT_FALSE(beach["selected"].boolean);
  ASSERT_EQ(beach["pictures"].items.size(), 2u);
  const jsontest::Value& sand = beach["pictures"].items[0];
  EXPECT_EQ(sand["path"].text, dir.host("b1.jpg"));
  EXPECT_EQ(sand["caption"].text, "Sand \"and\" sea\\\tcaf\xC3\xA9");
  EXPECT_EQ(sand["key"].kind, jsontest::Value::Number);
  EXPECT_EQ(beach["pictures"].items[1]["caption"].text, "");
  EXPECT_NE(sand["key"].number, beach["pictures"].items[1]["key"].number);
  EXPECT_EQ(v["tabs"].items[2]["name"].text, "Caf\xC3\xA9s");
  EXPECT_TRUE(v["tabs"].items[2]["selected"].boolean);
  // The current tab is given as an index from zero, so the third tab is 2, while the found tab is
  // given by name.
  EXPECT_EQ(v["currentTab"].number, 2);
  EXPECT_EQ(v["foundTab"].text, "Found");

  Outcome text = album({"show", dir.host("trip.alb")});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("Beach (2 pictures)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Caf\xC3\xA9s (0 pictures)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(dir.host("b2.jpg")), std::string::npos) << text.out;
}

// Picture numbers of one and two digits: the paths start in the same column.
TEST(NewAndShow, ThePathsOfATabLineUpWhateverTheirNumbersWidth) {
  TempDir dir;
  AlbumBuilder builder;
  builder.tab("Many");
  for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "p6.jpg", "p7.jpg",
                           "p8.jpg", "p9.jpg", "p10.jpg"})
    builder.picture(name);
  ASSERT_EQ(builder.files(dir).save(dir.lib("many.alb")), ALBUM_OK);
  Outcome shown = album({"show", dir.host("many.alb")});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // The newline ties the match to the start of a line. Six spaces and one digit, or five spaces
  // and two digits, both fill seven columns; two more spaces follow, so each path starts at the
  // same place.
  std::size_t nine = shown.out.find("\n      9  " + dir.host("p9.jpg"));
  std::size_t ten = shown.out.find("\n     10  " + dir.host("p10.jpg"));
  EXPECT_NE(nine, std::string::npos) << shown.out;
  EXPECT_NE(ten, std::string::npos) << shown.out;
}

TEST(NewAndShow, AFileThatCannotBeReadGivesItsStatusAndMessageAndStaysAsItWas) {
  TempDir dir;
  EXPECT_EQ(AlbumBuilder().tab("Beach").picture("b.jpg", "Sand").files(dir).save(dir.lib("good.alb")),
            ALBUM_OK);
  const std::string good = readBytes(dir.host("good.alb"));
  std::string level13 = good;
  // Only this byte differs from the good album, one below the level of 14 the program accepts, so
  // the refusal can come from nothing else.
  level13[56] = 13;
  // Bytes that are no album, whose format level field happens to read below 14: the level
  // is judged first (status 7), but the words say what the file is.
  std::string noise(300, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 151 + 7) % 251);
  // The loop gives byte 56 the value (56 * 151 + 7) % 251 = 180 and byte 57 the value 80, which
  // would read as a level far above 14. With the top bit of byte 57 set, the signed two-byte field
  // reads as negative.
  noise[57] = static_cast<char>(0x80);
  // One row for each way a file can fail. The 50-byte file ends before the level at offset 56, and
  // the cut one lacks only its last two bytes; both count as damaged.
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    int code;
    const char* words;
  } cases[] = {
      {"missing.alb", "", 2, "cannot be opened"},
      {"short.alb", good.substr(0, 50), 3, "damaged"},
      {"cut.alb", good.substr(0, good.size() - 2), 3, "damaged"},
      {"photo.jpg", std::string(200, 'J'), 8, "not an album file"},
      {"old.alb", level13, 7, "written by a format level older than 14"},
      {"noise.bin", noise, 7, "not an album file"},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) writeBytes(dir.host(c.name), c.bytes);
    for (bool asJson : {false, true}) {
      std::vector<std::string> args = {"show", dir.host(c.name)};
      // The option goes after the command's name and before the path.
      if (asJson) args.insert(args.begin() + 1, "--json");
      Outcome r = album(args);
      EXPECT_EQ(r.code, c.code) << c.name;
      // Nothing may reach standard output on failure, so a reader of the JSON never gets part of a
      // document.
      EXPECT_EQ(r.out, "") << c.name;
      EXPECT_EQ(lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(dir.host(c.name)), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    }
    // A failed show must not create the file it could not find.
    if (c.bytes.empty()) {
      EXPECT_FALSE(albumtest::hostExists(dir.host(c.name)));
    } else {
      EXPECT_EQ(readBytes(dir.host(c.name)), c.bytes) << c.name;
    }
  }
}

}  // namespace

namespace {

// An album in a folder of any path length opens, saves and merges, as long as its own file
// name fits: it is named relative to its folder.
TEST(LongAlbumPaths, AnAlbumDeepDownOpensSavesAndMerges) {
  testing_support::TempFolder folder("album-long-");
  std::string deep = folder.host();
  // Each pass adds 31 characters, 124 in all, so the length check below holds wherever the
  // temporary folder lies.
  for (int i = 0; i < 4; ++i) deep += "/a-folder-name-of-some-length-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  ASSERT_GT(deep.size(), 100u);
  std::string picture = std::string(ALBUM_SOURCE_DIR) + "/samples/pictures/summer/IMG_0001.JPG";
  std::string other = std::string(ALBUM_SOURCE_DIR) + "/samples/pictures/summer/Beach/IMG_0101.JPG";
  std::string a = deep + "/trip.alb", b = deep + "/more.alb";
  // The steps depend on their order: each album is made before it is filled, the caption needs the
  // added picture, and the merge needs both albums. Its target is also its first source of tabs,
  // as the show below confirms.
  struct Step {
    std::vector<std::string> args;
  } steps[] = {
      {{"new", a}}, {{"add", a, "Trip", picture}}, {{"new", b}}, {{"add", b, "Beach", other}},
      {{"caption", a, "Trip", "1", "Sea"}}, {{"merge", a, b}}, {{"check", a}},
  };
  for (const Step& s : steps) {
    Outcome o = album(s.args);
    EXPECT_EQ(o.code, 0) << s.args[0] << ": " << o.err;
    EXPECT_EQ(o.err.find("79"), std::string::npos) << o.err;
  }
  Outcome shown = album({"show", a});
  EXPECT_NE(shown.out.find("Trip (1 picture)"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Beach (1 picture)"), std::string::npos) << shown.out;
  // The caption was set before the merge, so finding it here shows that merging rewrote the album
  // without losing it.
  EXPECT_NE(shown.out.find("\"Sea\""), std::string::npos) << shown.out;
  EXPECT_FALSE(std::filesystem::exists(deep + "/QKVER10.TMP"));
  // A file name that cannot fit is refused, and says so.
  Outcome refused = album({"new", deep + "/" + std::string(90, 'n') + ".alb"});
  // The name alone is 94 characters, 90 letters and the extension. Naming the album relative to
  // its folder shortens the path but not this part.
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.err.find("the album file's name is longer than"), std::string::npos) << refused.err;
}

}  // namespace
