#pragma once
// The fixture of the command loops: the album program run in-process (cli::runProgram) on two
// small albums made by the program itself from a few of the shipped sample pictures.
//   A.ALB  tabs Snow (1 picture) and Beach (2 pictures, one with a caption)
//   B.ALB  tabs BEACH (one picture of A's Beach and a new one) and Harbour (1 picture)
// The pictures stay in the template directory for the whole program; every run gets the same
// run directory (so that its output is the same text in every run), emptied and refilled with
// the two album files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/command.h"
#include "tests/reliability/scratch_albums.h"

namespace reliability {

// An output stream into a fixed buffer: writing to it never allocates, so an allocation that
// fails while a command runs is one of the command's own. Text past the buffer is cut.
class FixedOutput {
 public:
  FixedOutput() : stream_(&buffer_) {}
  FixedOutput(const FixedOutput&) = delete;
  FixedOutput& operator=(const FixedOutput&) = delete;
  std::ostream& stream() { return stream_; }
  std::string text() const { return buffer_.text(); }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer() { setp(bytes_, bytes_ + sizeof bytes_); }
    std::string text() const { return std::string(pbase(), pptr()); }

   private:
    char bytes_[1 << 16];
  };
  Buffer buffer_;
  std::ostream stream_;
};

// What one run of the program left: its exit code and output, or that an exception escaped.
struct ProgramRun {
  int code = -1;
  bool threw = false;
  std::string out, err;
};

// The argument vector of a command line, made before any fault is armed.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string>& args) : texts_(args) {
    texts_.insert(texts_.begin(), "album");
    for (std::string& t : texts_) argv_.push_back(t.data());
    argv_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts_.size()); }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> argv_;
};

// The program's run; `arm` and `disarm` bracket runProgram alone.
template <typename Arm, typename Disarm>
ProgramRun runProgramBetween(const std::vector<std::string>& args, Arm arm, Disarm disarm) {
  Arguments arguments(args);
  ProgramRun run;
  {
    FixedOutput out, err;
    arm();
    try {
      run.code = cli::runProgram(arguments.argc(), arguments.argv(), out.stream(), err.stream());
    } catch (...) {
      run.threw = true;
    }
    disarm();
    run.out = out.text();
    run.err = err.text();
  }
  return run;
}

inline ProgramRun runProgramPlain(const std::vector<std::string>& args) {
  return runProgramBetween(args, [] {}, [] {});
}

// The files a command may touch, by name in the run directory.
inline const std::vector<std::string>& albumFiles() {
  static const std::vector<std::string> names = {"A.ALB", "B.ALB", "C.ALB"};
  return names;
}

class CommandTemplates {
 public:
  static CommandTemplates& get() {
    static CommandTemplates t;
    return t;
  }
  bool ok() const { return ok_; }
  const std::string& pictures() const { return pictures_; }
  const std::string& runDir() const { return run_; }
  std::string run(const char* file) const { return run_ + "/" + file; }
  std::string picture(const char* file) const { return pictures_ + "/" + file; }

  // Empties the run directory and puts fresh copies of the two albums in it.
  void refresh() const {
    std::error_code ec;
    fs::remove_all(run_, ec);
    fs::create_directory(run_, ec);
    for (const auto& [name, bytes] : files_) spit(run_ + "/" + name, bytes);
  }
  const std::string& original(const std::string& name) const { return files_.at(name); }

  ~CommandTemplates() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  CommandTemplates() {
    dir_ = makeScratchDirectory("relcli");
    if (dir_.empty()) return;
    // The profiles the library reads live here, not in the user's Windows directory.
    setenv("ALBUM_WINDIR", dir_.c_str(), 1);
    pictures_ = dir_ + "/pictures";
    run_ = dir_ + "/run";
    const fs::path samples = fs::path(ALBUM_SOURCE_DIR) / "samples" / "pictures";
    const std::pair<const char*, const char*> copies[] = {
        {"summer/Beach/IMG_0101.JPG", "Beach/IMG_0101.JPG"},
        {"summer/Beach/IMG_0102.JPG", "Beach/IMG_0102.JPG"},
        {"summer/Beach/IMG_0103.PNG", "Beach/IMG_0103.PNG"},
        {"winter/Snow/IMG_0401.JPG", "Snow/IMG_0401.JPG"},
        {"summer/Travel/IMG_0201.JPG", "Harbour/IMG_0201.JPG"},
        {"winter/IMG_0002.JPG", "IMG_0002.JPG"},
        {"summer/Travel/IMG_0202.JPG", "Import/Travel/IMG_0202.JPG"},
    };
    std::error_code ec;
    for (auto [from, to] : copies) {
      fs::create_directories(fs::path(pictures_ + "/" + to).parent_path(), ec);
      fs::copy_file(samples / from, pictures_ + "/" + to, ec);
      if (ec) return;
    }
    fs::create_directory(run_, ec);
    const std::vector<std::vector<std::string>> making = {
        {"new", run("A.ALB")},
        {"add", run("A.ALB"), "Snow", picture("Snow/IMG_0401.JPG")},
        {"add", run("A.ALB"), "Beach", picture("Beach/IMG_0101.JPG"), "--caption", "Morning"},
        {"add", run("A.ALB"), "Beach", picture("Beach/IMG_0102.JPG")},
        {"new", run("B.ALB")},
        {"add", run("B.ALB"), "BEACH", picture("Beach/IMG_0102.JPG"),
         picture("Beach/IMG_0103.PNG")},
        {"add", run("B.ALB"), "Harbour", picture("Harbour/IMG_0201.JPG"), "--caption", "Dusk"},
    };
    for (const auto& args : making) {
      ProgramRun made = runProgramPlain(args);
      EXPECT_EQ(made.code, 0) << args[0] << ": " << made.err;
      if (made.code != 0) return;
    }
    for (const char* name : {"A.ALB", "B.ALB"}) files_[name] = slurp(run(name));
    ok_ = true;
  }
  std::string dir_, pictures_, run_;
  bool ok_ = false;
  std::map<std::string, std::string> files_;
};

}  // namespace reliability
