// album add and album import.

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include "tests/cli/cli_fixture.h"
#include "tests/printer/encoded_pictures.h"
#include "tests/support/fault_env.h"

using Lines = std::vector<std::string>;

class AddCommandTest : public CliTest {};

TEST_F(AddCommandTest, MakesTheTabAndAddsWithAbsolutePaths) {
  std::string album = newAlbum();
  writeJpeg(at("one.jpg"), 1);
  writeJpeg(at("two.jpg"), 2);
  // The working directory belongs to the whole process, so it is put back before the first ASSERT,
  // which could otherwise leave the test early with later tests running in this folder.
  fs::path cwd = fs::current_path();
  fs::current_path(dir_);  // relative names are stored as absolute paths
  Ran r = run({"add", album, "Travel", "one.jpg", "two.jpg", "--caption", "Sommer à la mer"});
  fs::current_path(cwd);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(contents(album), Lines{"Travel: one.jpg|Sommer à la mer two.jpg|Sommer à la mer"});
  // The listing above shows only file names, so the stored path is read from the reopened album:
  // first tab, first picture.
  cli::OpenAlbum open;
  ASSERT_EQ(open.open(album), 0);
  auto* tab = static_cast<TTab*>(open.album()->getCurrentTabCan()->at(0));
  EXPECT_EQ(cli::shownPath(*static_cast<TItem*>(tab->getCan()->at(0))), at("one.jpg"));
}

TEST_F(AddCommandTest, DuplicateIsReportedAndTheOthersAdded) {
  std::string album = newAlbum();
  writeJpeg(at("one.jpg"), 1);
  writeJpeg(at("two.jpg"), 2);
  ASSERT_EQ(run({"add", album, "Travel", at("one.jpg")}).code, 0);
  // Another letter case finds the same tab.
  Ran r = run({"add", album, "TRAVEL", at("one.jpg"), at("two.jpg")});
  EXPECT_EQ(r.code, 0) << r.err;
  // The path as a shell takes it: '/' between its parts.
  EXPECT_NE(r.err.find("Vellumoire: #800 - Picture " + at("one.jpg") +
                       " already exists in the category. It will not be inserted."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(contents(album), Lines{"Travel: one.jpg two.jpg"});
}

TEST_F(AddCommandTest, BadInputChangesNothing) {
  std::string album = newAlbum();
  writeJpeg(at("one.jpg"), 1);
  ASSERT_EQ(run({"add", album, "Travel", at("one.jpg")}).code, 0);
  std::ofstream(at("notes.txt")) << "not a picture";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"add", album, "Travel", at("one.jpg"), at("missing.jpg")}, 66, "missing.jpg"},
      {{"add", album, "Travel", at("notes.txt")}, 66, "not a picture"},
      {{"add", album, "", at("one.jpg")}, 64, "tab name"},
      {{"add", album, std::string(80, 'x'), at("one.jpg")}, 64, "tab name"},
      // Ten party poppers are ten letters and 90 bytes as the album stores them.
      {{"add", album, [] { std::string s; for (int i = 0; i < 10; ++i) s += "\xF0\x9F\x8E\x89"; return s; }(),
        at("one.jpg")}, 64, "as the album stores it"},
      {{"add", album, "Travel", at("one.jpg"), "--caption", "\xF0\x9F\x98"},
       64,
       "UTF-8"},
      {{"add", at("none.alb"), "Travel", at("one.jpg")}, 2, "no such file (make the album first: album new "},
      {{"import", at("none.alb"), dir_.string()}, 2, "no such file (make the album first: album new "},
      {{"serve", at("none.alb")}, 2, "no such file (make the album first: album new "},
  };
  std::string before = bytes(album);
  for (const Case& c : cases) {
    Ran r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.says << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(bytes(album), before);
  }
  EXPECT_FALSE(fs::exists(at("none.alb")));
}

class ImportCommandTest : public CliTest {};

// The folder's own pictures make the first tab and its subfolders follow: 1 + 3 + 3 pictures. The
// two files written here are the two skipped, one of them despite its .JPG name.
TEST_F(ImportCommandTest, OneTabPerFolderPicturesByContentInNameOrder) {
  std::string album = newAlbum();
  std::string pictures = samples();
  std::ofstream(pictures + "/summer/readme.txt") << "not a picture";
  std::ofstream(pictures + "/summer/Beach/IMG_0100.JPG") << "a text named like a picture";
  // With the trailing slash the last component of the path is empty, yet the tab must still be
  // called "summer"; the second import leaves the slash off and must find the same tabs.
  Ran r = run({"import", album, pictures + "/summer/"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(contents(album),
            (Lines{"summer: IMG_0001.JPG", "Beach: IMG_0101.JPG IMG_0102.JPG IMG_0103.PNG",
                   "Travel: IMG_0201.JPG IMG_0202.JPG IMG_0203.GIF"}));
  EXPECT_NE(r.out.find("Imported 7 pictures into 3 tabs (2 files skipped as not pictures)."), std::string::npos) << r.out;

  // Importing again adds nothing: every picture is already in its tab. A folder whose name
  // differs only in case fills the tab of that name.
  r = run({"import", album, pictures + "/summer"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("(7 already there; 2 files skipped as not pictures)"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");  // counted, not warned about one by one
  r = run({"import", album, pictures + "/winter"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Travel now lists IMG_0201.JPG twice: the winter picture shares only its file name with the
  // summer one, and that does not make it a duplicate.
  EXPECT_EQ(contents(album),
            (Lines{"summer: IMG_0001.JPG", "Beach: IMG_0101.JPG IMG_0102.JPG IMG_0103.PNG",
                   "Travel: IMG_0201.JPG IMG_0202.JPG IMG_0203.GIF "
                   "IMG_0201.JPG IMG_0301.JPG",
                   "winter: IMG_0002.JPG", "Snow: IMG_0401.JPG IMG_0402.BMP"}));
}

// Folders and pictures come in the order a person reads a listing: numbers as numbers,
// letter case aside (before, by their bytes: Day 1, Day 10, Day 2 and IMG_10 before IMG_2).
TEST_F(ImportCommandTest, FoldersAndPicturesComeInNaturalOrder) {
  std::string album = newAlbum();
  fs::path trip = dir_ / "trip";
  int n = 0;
  for (const char* d : {"Day 10", "day 2", "Day 1"}) {
    fs::create_directories(trip / d);
    writeJpeg((trip / d / "a.jpg").string(), ++n);
  }
  for (const char* f : {"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "IMG_02.jpg"}) writeJpeg((trip / f).string(), ++n);
  Ran r = run({"import", album, trip.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(contents(album), (Lines{"trip: IMG_1.jpg IMG_02.jpg img_2.jpg IMG_10.jpg", "Day 1: a.jpg",
                                    "day 2: a.jpg", "Day 10: a.jpg"}));
}

TEST_F(ImportCommandTest, FolderThatCannotBeReadChangesNothing) {
  std::string album = newAlbum();
  std::string before = bytes(album);
  Ran r = run({"import", album, at("no-such-folder")});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("no-such-folder"), std::string::npos);
  EXPECT_EQ(bytes(album), before);
}

TEST_F(ImportCommandTest, TakesTheWholeTreeATabPerTopLevelFolder) {
  std::string album = newAlbum();
  fs::path trip = dir_ / "trip";
  for (const char* d : {"Beach/day2/late", "Phone", ".thumbnails/large"}) fs::create_directories(trip / d);
  writeJpeg((trip / "top.jpg").string(), 1);
  writeJpeg((trip / "Beach/a.jpg").string(), 2);
  writeJpeg((trip / "Beach/day2/b.jpg").string(), 3);
  writeJpeg((trip / "Beach/day2/late/c.jpg").string(), 4);
  writeJpeg((trip / ".thumbnails/large/x.jpg").string(), 5);  // hidden: left out
  auto heic = encoded::heic(48, 32);
  ASSERT_FALSE(heic.empty());
  std::ofstream((trip / "Phone/IMG_1.jpg").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(heic.data()), static_cast<std::streamsize>(heic.size()));
  std::ofstream((trip / "Phone/fake.jpg").string()) << "a text named like a picture";
  writeJpeg((trip / "Phone/party \\ dance.jpg").string(), 6);
  writeJpeg((trip / "Phone/name\\part.jpg").string(), 7);
  fs::create_directory_symlink("..", trip / "Phone/back");  // leads round in a circle

  Ran r = run({"import", album, trip.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(contents(album), (Lines{"trip: top.jpg", "Beach: a.jpg b.jpg c.jpg", "Phone: IMG_1.jpg"}));
  EXPECT_NE(r.out.find("Imported 5 pictures into 3 tabs (1 file skipped as not a picture; 2 pictures "
                       "skipped for names an album cannot hold; 1 folder left out)."),
            std::string::npos)
      << r.out;
  // Each picture left out for its name is named.
  EXPECT_NE(r.err.find("party \\ dance.jpg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("name\\part.jpg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Phone/back: it leads back"), std::string::npos) << r.err;
}

// Names in every script: folders and pictures whose names hold letters Windows-1252 lacks
// import whole and come back as they are written; a tab or caption in any script is taken.
TEST_F(ImportCommandTest, NamesInEveryScriptImportWhole) {
  std::string album = newAlbum();
  fs::path tree = dir_ / "library";
  const std::vector<std::string> folders = {
      "2023-09 Krak\xC3\xB3w & \xC5\x81\xC3\xB3" "d\xC5\xBA", "Praha, \xC4\x8C" "esk\xC3\xBD Krumlov",
      "Budapest", "\xE6\x9D\xB1\xE4\xBA\xAC \xE6\x97\x85\xE8\xA1\x8C", "Party \xF0\x9F\x8E\x89",
      "Oma \xF0\x9F\x91\xB5 birthday"};
  int seed = 0;
  for (const std::string& f : folders) {
    fs::create_directories(tree / f);
    writeJpeg((tree / f / (f == "Budapest" ? "Szentendre \xC5\x91sz.jpg" : "a.jpg")).string(), ++seed);
  }
  Ran r = run({"import", album, tree.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 6 pictures into 6 tabs.\n");
  std::vector<std::string> lines = contents(album);
  std::vector<std::string> expected;
  for (const std::string& f : folders)
    expected.push_back(f + ": " + (f == "Budapest" ? "Szentendre \xC5\x91sz.jpg" : "a.jpg"));
  std::sort(expected.begin(), expected.end());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, expected);
  // A tab and a caption in other scripts are taken too, and every picture is found.
  const std::string tab = "\xC5\x81\xC3\xB3" "d\xC5\xBA", caption = "Hochzeit \xF0\x9F\x92\x8D";
  ASSERT_EQ(run({"add", album, tab, (tree / folders[0] / "a.jpg").string(), "--caption", caption}).code, 0);
  EXPECT_NE(run({"show", album}).out.find(caption), std::string::npos);
  Ran check = run({"check", album});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

// What is no plain file in a tree (a pipe, a socket, a link to nothing or in a circle) is
// skipped and counted; it no longer stops the whole import.
TEST_F(ImportCommandTest, PipesSocketsAndBrokenLinksAreSkippedAndCounted) {
  std::string album = newAlbum();
  fs::path tree = dir_ / "tree";
  fs::create_directories(tree / "Day");
  writeJpeg((tree / "Day/a.jpg").string(), 1);
  ASSERT_EQ(mkfifo((tree / "Day/pipe.jpg").c_str(), 0600), 0);
  fs::create_symlink(tree / "Day/gone.jpg", tree / "Day/dangling.jpg");
  fs::create_symlink(tree / "Day/loop2.jpg", tree / "Day/loop1.jpg");
  fs::create_symlink(tree / "Day/loop1.jpg", tree / "Day/loop2.jpg");
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = (tree / "Day/s.jpg").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  Ran r = run({"import", album, tree.string()});
  close(sock);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(contents(album), (Lines{"Day: a.jpg"}));
  EXPECT_NE(r.out.find("5 entries skipped as no plain files"), std::string::npos) << r.out;
  for (const char* named : {"pipe.jpg: not a plain file", "dangling.jpg: a link that leads nowhere",
                            "loop1.jpg: a link that leads round in a circle", "s.jpg: not a plain file"})
    EXPECT_NE(r.err.find(named), std::string::npos) << named << "\n" << r.err;
}

// Folders whose names are one tab name (letter case aside, or alike in the 79 characters a
// tab name holds) fill one tab, and the summary counts it once.
TEST_F(ImportCommandTest, FoldersOfOneTabNameFillOneTab) {
  std::string album = newAlbum();
  fs::path pics = dir_ / "pics";
  // With "1" or "2" added the names are 80 characters long and differ only in the last, which a
  // tab name cannot hold.
  const std::string longName(79, 'x');
  for (std::string d : {std::string("Pics"), longName + "1", longName + "2"}) fs::create_directories(pics / d);
  writeJpeg((pics / "top.jpg").string(), 1);
  writeJpeg((pics / "Pics/a.jpg").string(), 2);
  writeJpeg((pics / (longName + "1") / "b.jpg").string(), 3);
  writeJpeg((pics / (longName + "2") / "c.jpg").string(), 4);
  Ran r = run({"import", album, pics.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The top folder is filled first, so its spelling "pics" names the tab that Pics/a.jpg joins.
  EXPECT_EQ(contents(album), (Lines{"pics: top.jpg a.jpg", longName + ": b.jpg c.jpg"}));
  EXPECT_EQ(r.out, "Imported 4 pictures into 2 tabs.\n");
}

TEST_F(ImportCommandTest, AFolderWithoutPicturesSaysSoAndChangesNothing) {
  std::string album = newAlbum();
  std::string before = bytes(album);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name under the folder, content
  } cases[] = {
      {"empty", {}},
      {"only texts, deep down", {{"notes.txt", "x"}, {"a/b/readme.jpg", "not a picture"}}},
      {"only a picture whose name an album cannot hold", {{"a\\b.jpg", "JPEG"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = dir_ / ("none" + std::to_string(++n));
    fs::create_directories(folder);
    for (const auto& [name, content] : c.files) {
      fs::create_directories((folder / name).parent_path());
      if (content == "JPEG") writeJpeg((folder / name).string(), 1);
      else std::ofstream((folder / name).string()) << content;
    }
    Ran r = run({"import", album, folder.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no picture"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(bytes(album), before);
  }
}

// Import keys a small picture from the bytes it read to tell it is one, a large one by reading
// it again: either way the key is that of the whole file, as album add gives it.
TEST_F(ImportCommandTest, EveryPictureIsKeyedByItsWholeContent) {
  fs::path folder = dir_ / "keys";
  fs::create_directories(folder);
  writeJpeg((folder / "a_small.jpg").string(), 1);
  writeJpeg((folder / "b_large.jpg").string(), 2);
  std::ofstream((folder / "b_large.jpg").string(), std::ios::app | std::ios::binary)
      << std::string(300 * 1024, 'x');  // past the bytes read whole with the sniff
  std::string imported = newAlbum(), added = at("added.alb");
  ASSERT_EQ(run({"new", added}).code, 0);
  ASSERT_EQ(run({"import", imported, folder.string()}).code, 0);
  for (const char* name : {"a_small.jpg", "b_large.jpg"})
    ASSERT_EQ(run({"add", added, "keys", (folder / name).string()}).code, 0);
  auto keysOf = [](const std::string& path) {
    std::vector<std::uint32_t> keys;
    cli::OpenAlbum open;
    EXPECT_EQ(open.open(path), 0);
    auto* tab = static_cast<TTab*>(open.album()->getCurrentTabCan()->at(0));
    for (int i = 0; i < tab->getCan()->count(); ++i)
      keys.push_back(static_cast<TItem*>(tab->getCan()->at(i))->key());
    return keys;
  };
  std::vector<std::uint32_t> expected;
  for (const char* name : {"a_small.jpg", "b_large.jpg"}) {
    std::string content = bytes((folder / name).string());
    expected.push_back(vellumoire::pictureKeyOfContent(content.data(), content.size()));
  }
  EXPECT_EQ(keysOf(imported), expected);
  EXPECT_EQ(keysOf(added), expected);
}

// Import and check read each picture by one open: its size, one read, the close (the file
// door's counted calls; the questions of a walk are not counted). The calls a run makes
// whatever its size (the album's own file) drop out of the difference of two runs.
TEST_F(ImportCommandTest, ImportAndCheckOpenEachPictureOnce) {
  auto callsFor = [&](int pictures, const char* command) {
    const std::string size = std::to_string(pictures);
    fs::path folder = dir_ / "once" / size;
    fs::create_directories(folder);
    for (int i = 0; i < pictures; ++i) {
      fs::path picture = folder / std::to_string(i);
      picture += ".jpg";
      writeJpeg(picture.string(), i);
    }
    std::string album = newAlbum(std::string(command) + size + ".alb");
    std::vector<std::string> args = {"import", album, folder.string()};
    if (std::string(command) == "check") {
      EXPECT_EQ(run(args).code, 0);
      args = {"check", album};
    }
    testing_support::resetFaults();
    Ran r = run(args);
    long calls = testing_support::fileCallCount();
    EXPECT_EQ(r.code, 0) << r.err;
    return calls;
  };
  constexpr long PER_PICTURE = 4;  // open, size, read, close
  for (const char* command : {"import", "check"}) {
    SCOPED_TRACE(command);
    long few = callsFor(5, command), many = callsFor(25, command);
    EXPECT_LE(many - few, 20 * PER_PICTURE) << few << " calls for 5 pictures, " << many << " for 25";
  }
}
