// The README's tour of the album program is run here, command by command, and each command's
// output must be what the README shows. So the README cannot drift from the program.
//
// The tour is the ```console block between <!-- tour --> and <!-- /tour --> in README.md. It
// runs in a fresh folder holding a copy of samples/pictures as pictures/; that folder is shown
// in the README as /home/you/photos.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kShownFolder = "/home/you/photos";

struct Step {
  std::string command;   // after "$ "
  std::string expected;  // the lines that follow, up to the next "$ "
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Step> tourSteps(const std::string& readme) {
  std::vector<Step> steps;
  auto start = readme.find("<!-- tour -->");
  auto end = readme.find("<!-- /tour -->");
  if (start == std::string::npos || end == std::string::npos) return steps;
  std::istringstream in(readme.substr(start, end - start));
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (line.rfind("$ ", 0) == 0) {
      steps.push_back({line.substr(2), ""});
    } else if (!steps.empty()) {
      steps.back().expected += line + "\n";
    }
  }
  return steps;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::string run(const std::string& command, const fs::path& dir) {
  std::string program_dir = fs::path(ALBUM_PROGRAM).parent_path().string();
  std::string line = "cd '" + dir.string() + "' && PATH='" + program_dir + "':\"$PATH\" " +
                     "ALBUM_WINDIR='" + dir.string() + "' ALBUM_TODAY=1992-12-21 " + command +
                     " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "<cannot run>";
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

TEST(ReadmeTour, EveryCommandShowsWhatTheReadmeSays) {
  fs::path source = ALBUM_SOURCE_DIR;
  std::vector<Step> steps = tourSteps(readFile(source / "README.md"));
  ASSERT_FALSE(steps.empty()) << "README.md has no tour block";

  fs::path dir = fs::temp_directory_path() / ("album-tour-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(source / "samples" / "pictures", dir / "pictures", fs::copy_options::recursive);

  for (const Step& step : steps) {
    std::string actual = replaceAll(run(step.command, dir), dir.string(), kShownFolder);
    EXPECT_EQ(step.expected, actual) << "$ " << step.command;
  }
  fs::remove_all(dir);
}

}  // namespace
