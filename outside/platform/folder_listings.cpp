// The listings and folders a thread keeps for its look-ups (folder_listings.h, FolderListings
// in files.h).

#include "outside/platform/folder_listings.h"

#include <dirent.h>

#include <cerrno>
#include <new>
#include <unordered_map>

#include "outside/platform/names_text.h"
#include "vellumoire/platform/files.h"

namespace platform {
namespace detail {
namespace {

struct Kept {
  // host folder -> upper-cased ANSI spelling -> its entries
  std::unordered_map<std::string, std::unordered_map<std::string, CaseBlindMatches>> listings;
  std::unordered_map<std::string, std::string> folders;  // a folder's name as written -> host
};

thread_local Kept* kept = nullptr;

const CaseBlindMatches none;

// The folder's entries by their upper-cased ANSI spelling; false when it cannot be listed.
bool listFolder(const std::string& dir,
                std::unordered_map<std::string, CaseBlindMatches>& out) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  try {
    while (struct dirent* e = readdir(d)) {
      std::string entry = e->d_name, ansi;
      if (entry == "." || entry == ".." || !ansiSpelling(entry, ansi)) continue;
      std::string upper = upperAnsi(ansi);
      out[upper].emplace_back(std::move(ansi), std::move(entry));
    }
  } catch (...) {
    closedir(d);
    throw;
  }
  closedir(d);
  return true;
}

}  // namespace

bool keepingListings() { return kept != nullptr; }

const CaseBlindMatches* keptMatches(const std::string& dir, const std::string& upper) {
  if (kept == nullptr) return nullptr;
  auto at = kept->listings.find(dir);
  if (at == kept->listings.end()) {
    std::unordered_map<std::string, CaseBlindMatches> listing;
    int saved = errno;
    bool listed = listFolder(dir, listing);
    errno = saved;
    if (!listed) return nullptr;
    at = kept->listings.emplace(dir, std::move(listing)).first;
  }
  auto matches = at->second.find(upper);
  return matches == at->second.end() ? &none : &matches->second;
}

const std::string* keptFolder(const std::string& written) {
  if (kept == nullptr) return nullptr;
  auto at = kept->folders.find(written);
  return at == kept->folders.end() ? nullptr : &at->second;
}

void keepFolder(const std::string& written, const std::string& host) {
  if (kept != nullptr) kept->folders.emplace(written, host);
}

}  // namespace detail

FolderListings::FolderListings() : own_(false) {
  if (detail::kept != nullptr) return;  // an outer one keeps them
  detail::kept = new (std::nothrow) detail::Kept;
  own_ = detail::kept != nullptr;  // without memory, every look-up lists for itself
}

FolderListings::~FolderListings() {
  if (!own_) return;
  delete detail::kept;
  detail::kept = nullptr;
}

}  // namespace platform
