#pragma once
// The application's actions: each recipe the program (cli/) and the page (web/) share is
// written once here, on an album that the face opened, and ends in one Outcome. A face turns
// the outcome into its own answer: cli/ into an exit code and a line on standard error, web/
// into an HTTP status and {"error": "..."}. The actions neither print nor save: the face
// saves after a change that was made, as it saves everything else.
//
// Adding an action:
//   1. one function here in app/ (edit.h for edits), taking the open album (and the view when
//      it acts as the user would in the view), checking everything it is given before it
//      changes anything, and returning an Outcome whose words name what went wrong;
//   2. for the page, one route line in web/server.cpp calling a session method that holds the
//      album's lock, calls the action and answers with web's reply for the outcome;
//      for the program, one command file cli/cmd_NAME.cpp calling it and exiting with
//      cli's exit code for the outcome;
//   3. for the page, one module of web/page/ that offers it;
//   4. a row in the table of tests/app/ for each way it can end.

#include <string>

namespace app {

enum class Kind {
  Done,         // the change was made (or there was nothing to change)
  BadInput,     // what was given cannot be used: a name too long, a character the album lacks
  NotFound,     // the album has no such tab or picture
  Conflict,     // the album already holds it: a tab of that name, the picture in that tab
  BadPicture,   // a file that cannot be read or is no picture
  OutOfMemory,  // the album was not changed
  AlbumStatus,  // the library answered with an album status code (`status`)
};

struct Outcome {
  Kind kind = Kind::Done;
  int status = 0;     // the album status code, when the library gave one (else 0)
  std::string words;  // UTF-8, lower case, no closing full stop: "the album has no tab named 'X'"

  bool done() const { return kind == Kind::Done; }
  static Outcome ok() { return {}; }
  static Outcome fail(Kind kind, std::string words) { return {kind, 0, std::move(words)}; }
  static Outcome album(int status, std::string words) {
    return {Kind::AlbumStatus, status, std::move(words)};
  }
};

// Said when an action ran out of memory before it changed anything.
constexpr const char* NOT_CHANGED = "out of memory; the album was not changed";

}  // namespace app
