// Two album programs on one album at once (add and add, merge and show, chpath and print),
// started at the same moment, many rounds. Each program either makes its change and exits 0,
// or refuses with a line that names the other program and a non-zero exit. After every round
// the album opens with status 0 and holds every change that a program said it made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vellumoire/album.h"
#include "cli/session.h"
#include "cli/tab_lookup.h"
#include "vellumoire/objects/container.h"
#include "vellumoire/objects/item.h"
#include "vellumoire/objects/tab.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int ROUNDS = 30;

struct Finished {
  int code = -1;
  std::string err;
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TwoPrograms : public testing::Test {
 protected:
  void SetUp() override {
    refusals = 0;
    sample_ = (fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer/Beach/IMG_0101.JPG").string();
    album_ = at("A.ALB");
    ASSERT_EQ(runOne({"new", album_}).code, 0);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }

  // A picture file of its own name (the album tells pictures apart by path within a tab).
  std::string picture(const std::string& name) {
    std::string path = at(name);
    fs::copy_file(sample_, path, fs::copy_options::overwrite_existing);
    return path;
  }

  // Both command lines run as child processes, released at the same moment.
  std::pair<Finished, Finished> runTogether(const std::vector<std::string>& first,
                                            const std::vector<std::string>& second) {
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    pid_t pids[2];
    const std::vector<std::string>* lines[2] = {&first, &second};
    std::string errs[2] = {at("err0"), at("err1")};
    for (int i = 0; i < 2; ++i) {
      pids[i] = fork();
      if (pids[i] == 0) {
        close(gate[1]);
        char c;
        while (read(gate[0], &c, 1) > 0) {
        }  // the gate opens when the parent closes its end
        int out = open("/dev/null", O_WRONLY);
        int err = open(errs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string program = ALBUM_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> args = *lines[i];
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
      }
    }
    close(gate[0]);
    close(gate[1]);
    Finished done[2];
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      waitpid(pids[i], &status, 0);
      EXPECT_TRUE(WIFEXITED(status)) << "a program died of signal " << WTERMSIG(status);
      done[i].code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      done[i].err = slurp(errs[i]);
    }
    return {done[0], done[1]};
  }

  Finished runOne(const std::vector<std::string>& line) {
    return runTogether(line, {"--version"}).first;
  }

  // A refusal names the other program; a success says nothing on standard error.
  static void expectDoneOrRefused(const Finished& f, const char* what) {
    if (f.code == 0) return;
    ++refusals;
    EXPECT_NE(f.err.find("another program"), std::string::npos)
        << what << " exited " << f.code << " without naming the other program: " << f.err;
    EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << what << ": " << f.err;
  }

  // The album's pictures: "tab|path" for every picture; the album must open with status 0.
  std::set<std::string> picturesOf(const std::string& path) {
    std::set<std::string> all;
    cli::OpenAlbum open;
    EXPECT_EQ(open.open(path), 0) << path << " does not open";
    if (open.album() == nullptr || open.status() != 0) return all;
    CAN* tabs = open.album()->getCurrentTabCan();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
      auto* tab = static_cast<TTab*>(tabs->at(i));
      for (int j = 0; j < tab->getCan()->count(); ++j)
        all.insert(app::tabNameOf(*tab) + "|" +
                   cli::shownPath(*static_cast<TItem*>(tab->getCan()->at(j))));
    }
    return all;
  }

  testing_support::TempFolder folder_{"album-two-"};
  testing_support::ScopedEnvironment windows_{"ALBUM_WINDIR", folder_.host()};
  fs::path dir_{folder_.host()};
  std::string sample_, album_;
  static inline int refusals = 0;
};

TEST_F(TwoPrograms, AddAndAddLoseNoUpdate) {
  std::set<std::string> promised;
  int done = 0;
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    std::string p1 = picture("one" + std::to_string(round) + ".jpg");
    std::string p2 = picture("two" + std::to_string(round) + ".jpg");
    auto [a, b] = runTogether({"add", album_, "One", p1}, {"add", album_, "Two", p2});
    expectDoneOrRefused(a, "the first add");
    expectDoneOrRefused(b, "the second add");
    if (a.code == 0) promised.insert("One|" + p1);
    if (b.code == 0) promised.insert("Two|" + p2);
    done += (a.code == 0) + (b.code == 0);
    std::set<std::string> held = picturesOf(album_);
    for (const std::string& p : promised) EXPECT_TRUE(held.count(p)) << "lost: " << p << " round " << round << " a " << a.code << a.err << " b " << b.code << b.err;
  }
  std::printf("FIGURE two-programs | add and add | %d rounds, %d of %d changes made, %d refusals "
              "naming the other program\n", ROUNDS, done, 2 * ROUNDS, refusals);
}

TEST_F(TwoPrograms, MergeAndShow) {
  std::set<std::string> promised;
  int done = 0;
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    std::string source = at(std::string("S").append(std::to_string(round)).append(".ALB"));
    std::string tab = "Merged" + std::to_string(round);
    std::string p = picture(std::string("m").append(std::to_string(round)).append(".jpg"));
    ASSERT_EQ(runOne({"new", source}).code, 0);
    ASSERT_EQ(runOne({"add", source, tab, p}).code, 0);
    auto [merge, show] = runTogether({"merge", album_, source}, {"show", album_});
    expectDoneOrRefused(merge, "merge");
    expectDoneOrRefused(show, "show");
    if (merge.code == 0) promised.insert(tab + "|" + p);
    done += merge.code == 0;
    std::set<std::string> held = picturesOf(album_);
    for (const std::string& q : promised) EXPECT_TRUE(held.count(q)) << "lost: " << q;
  }
  std::printf("FIGURE two-programs | merge and show | %d rounds, %d merges made\n", ROUNDS, done);
}

TEST_F(TwoPrograms, ChpathAndPrint) {
  std::string p = picture("c.jpg");
  ASSERT_EQ(runOne({"add", album_, "Trip", p}).code, 0);
  std::string folder = dir_.string();
  int done = 0;
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    // Each round moves the picture into the other of two folders, and back.
    std::string to = (dir_ / (round % 2 ? "left" : "right")).string();
    std::string pdf = at("trip" + std::to_string(round) + ".pdf");
    auto [chpath, print] = runTogether({"chpath", album_, to}, {"print", album_, pdf});
    expectDoneOrRefused(chpath, "chpath");
    expectDoneOrRefused(print, "print");
    if (chpath.code == 0) folder = to;
    done += chpath.code == 0;
    std::set<std::string> held = picturesOf(album_);
    // The rewrite gives the folder the library's upper case; the host resolves it either way.
    std::string expected = lower("Trip|" + folder + "/c.jpg");
    bool found = false;
    for (const std::string& h : held) found = found || lower(h) == expected;
    EXPECT_TRUE(found) << "chpath exited " << chpath.code << " (" << chpath.err
                       << "); the paths are not where chpath said: "
                       << (held.empty() ? "" : *held.begin());
    std::string bytes = slurp(pdf);
    if (print.code == 0) {
      EXPECT_NE(bytes.find("%%EOF", bytes.size() > 32 ? bytes.size() - 32 : 0), std::string::npos)
          << "print said it printed, but the PDF is incomplete";
    }
  }
  std::printf("FIGURE two-programs | chpath and print | %d rounds, %d rewrites made\n", ROUNDS,
              done);
}

}  // namespace
