#pragma once
// What the printing tests share: a temporary directory of their own, and reading a PDF back
// with the poppler tools (its text, its page count and size, a page as a PNG picture).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace pdftest {

class TempDir : public testing_support::TempFolder {
 public:
  TempDir() : TempFolder("album-print-") {}
  const std::string& path() const { return host(); }
  std::string file(const std::string& name) const { return host(name); }
};

inline std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The PDF's text as a reader extracts it (UTF-8), pages in order.
inline std::string pdfText(const std::string& pdf) {
  return run("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
}

inline std::string pdfInfo(const std::string& pdf) {
  return run("pdfinfo " + quoted(pdf) + " 2>/dev/null");
}

inline int pdfPages(const std::string& pdf) {
  std::string info = pdfInfo(pdf);
  std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Renders one page (1-based) at `dpi` to a PNG file; returns its path ("" on failure).
inline std::string renderPage(const std::string& pdf, int page, int dpi, const std::string& base) {
  std::string p = std::to_string(page);
  run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " " +
      quoted(pdf) + " " + quoted(base) + " 2>/dev/null");
  std::string png = base + ".png";
  return std::filesystem::exists(png) ? png : "";
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

}  // namespace pdftest
