/*
 * Pairs a fixture state with a function that acts on a World and sums up the effect as an Outcome.
 * The rows on a TAlbum leave it in w.album for the loop to describe and close, while the batch
 * rows work on files by name, so their effect shows on disk alone. Rows whose first trailing flag
 * is set also go through the crash loop.
 */
#pragma once
// The merging operations of TAlbum and the two batch entry points, as runs on the fixture.

#include "tests/reliability/operations.h"

namespace reliability {

inline const std::vector<Operation>& mergeOperations() {
  using namespace ops;
  static const std::vector<Operation> list = {
      {"initMerge (file)", Needs::Files,
       [](World& w) {
         w.album = new (std::nothrow) TAlbum(nullptr, w.a.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         return status(w.album->initMerge(0, 0));
       }},
      {"initMerge (no such file)", Needs::Files,
       [](World& w) {
         // C.ALB does not exist yet, and ALBUM_OK is still the expected status, unlike the
         // initialize row for a missing file, which expects ALBUM_CANNOT_OPEN.
         w.album = new (std::nothrow) TAlbum(nullptr, w.c.c_str());
         if (w.album == nullptr) return Outcome{true, "NULL"};
         return status(w.album->initMerge(0, 0));
       }},

      // Merging.
      {"tabMatch", Needs::OpenAMergeB,
       [](World& w) { return Outcome{false, Name(w.album->tabMatch(tabAt(w.other, 0))).text}; }},
      {"mergeTab", Needs::OpenAMergeB,
       [](World& w) {
         TTab* beach = tabAt(w.album, 0);
         int r = w.album->mergeTab(beach->getCan(), tabAt(w.other, 0)->getCan(), beach, nullptr);
         // 0 is the failure value here, the reverse of a status call.
         return said(r == 0, "%d", r);
       }},
      {"merge (insert)", Needs::OpenAMergeB,
       [](World& w) {
         int r = w.album->merge(w.other, 0, nullptr, 1);
         return said(r == 0, "%d", r);
       }},
      {"merge (through addNewTab)", Needs::OpenAMergeB,
       [](World& w) {
         int r = w.album->merge(w.other, 0, nullptr, 0);
         return said(r == 0, "%d", r);
       }},
      {"resetPaths", Needs::MergeA,
       [](World& w) {
         w.album->resetPaths(nullptr, "D:\\MOVED");
         return quiet(w);
       }},

      // The batch entry points.
      {"MERGEALBUMS", Needs::Files,
       [](World& w) {
         char target[ALBUM_PATH_SIZE], s1[ALBUM_PATH_SIZE], s2[ALBUM_PATH_SIZE];
         std::snprintf(target, sizeof target, "%s", w.c.c_str());
         std::snprintf(s1, sizeof s1, "%s", w.a.c_str());
         std::snprintf(s2, sizeof s2, "%s", w.b.c_str());
         char* sources[] = {s1, s2};
         // Starts at a value other than ALBUM_OK, so a call that returns without setting the
         // status counts as a reported failure.
         int st = -1;
         MERGEALBUMS(target, sources, 2, nullptr, 0, 0, &st);
         return status(st);
       },
       true, true},
      {"MERGEALBUMS (into an album)", Needs::Files,
       [](World& w) {
         // One source means one save, so steps stays false and the target must match the old or
         // the new file exactly.
         char target[ALBUM_PATH_SIZE], s1[ALBUM_PATH_SIZE];
         std::snprintf(target, sizeof target, "%s", w.a.c_str());
         std::snprintf(s1, sizeof s1, "%s", w.b.c_str());
         char* sources[] = {s1};
         int st = -1;
         MERGEALBUMS(target, sources, 1, nullptr, 0, 0, &st);
         return status(st);
       },
       true},
      {"CHANGEALBUMPATHS", Needs::Files,
       [](World& w) {
         char from[ALBUM_PATH_SIZE], to[] = "D:\\MOVED", album[ALBUM_PATH_SIZE];
         std::snprintf(from, sizeof from, "%s", w.pictureDir.c_str());
         std::snprintf(album, sizeof album, "%s", w.a.c_str());
         int st = -1;
         CHANGEALBUMPATHS(from, to, album, 0, &st);
         return status(st);
       },
       true},
  };
  return list;
}

}  // namespace reliability
