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
         std::string target = w.c, s1 = w.a, s2 = w.b;
         char* sources[] = {s1.data(), s2.data()};
         int st = -1;
         MERGEALBUMS(target.data(), sources, 2, nullptr, 0, 0, &st);
         return status(st);
       },
       true},
      {"MERGEALBUMS (into an album)", Needs::Files,
       [](World& w) {
         std::string target = w.a, s1 = w.b;
         char* sources[] = {s1.data()};
         int st = -1;
         MERGEALBUMS(target.data(), sources, 1, nullptr, 0, 0, &st);
         return status(st);
       },
       true},
      {"CHANGEALBUMPATHS", Needs::Files,
       [](World& w) {
         std::string from = Templates::get().pictureDir(), to = "D:\\MOVED", album = w.a;
         int st = -1;
         CHANGEALBUMPATHS(from.data(), to.data(), album.data(), 0, &st);
         return status(st);
       },
       true},
  };
  return list;
}

}  // namespace reliability
