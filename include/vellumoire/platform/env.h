#pragma once
// The one seam between the library and its host: every call on the disk, the clock, the
// message box, the cursor, the module objects, the profiles' files and the sibling libraries'
// hand-overs goes through the Env that is in force. The POSIX Env (env_posix.cpp) is the
// default; a program or a test sets another once, before the library's first call, with
// setEnv. The exported API takes no Env: it finds the one in force through env().
//
// An Env that wraps another (EnvWrapper) forwards every call to it and overrides a few: the
// program's Env that writes message boxes into its error stream, the tests' Envs that fail
// a chosen file call or keep the files in memory.
//
// The file calls keep the contract of files.h, which names each of them; each call sets the
// error that lastFileError() reports. The calls are listed once, by group, in env_calls.h.
//
// Threads. What may run on several threads at once, in the POSIX Env:
//  - every file call, ANSI files and host files alike (fileOpen ... hostPath, listDirectory
//    ... readHeldFolder). The last error is each thread's own: lastFileError() tells
//    the last file call of the thread that asks. The table of open handles is guarded; a
//    handle may be used on any thread, by one at a time (its position is the handle's). The
//    share locks hold between two threads as between two programs. A name's case-blind
//    look-up reads each directory for itself and shares no listing, so that no look-up sees
//    another's half-made list; a thread that holds a FolderListings (files.h) keeps the
//    listings it read for its own later look-ups, never for another thread's.
//    refusedForAnotherOpen answers for the last refusal of any thread.
//  - a save's directory hold (DirectoryHold) is its thread's: the holder's own calls in the
//    directory go on, another thread's wait as another program's do.
//  - today and readProfileFile.
//  - driveForFolder (files.h): the letters it maps are kept in a guarded table that every
//    name's look-up reads, never in the environment.
// One thread at a time (the album's): messageBox, setCursor, moduleCreation and the sibling
// libraries' calls, which the album makes. setEnv is called before the library's first call,
// when no other thread calls, and so is any change of the ALBUM_DRIVE_ variables (a caller's
// setenv), which every name's look-up reads. An Env that wraps another is
// as safe as its own overrides are: EnvWrapper's forwards add nothing; the tests' fault Env
// is safe on several threads, their in-memory Env serves one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vellumoire/platform/env_calls.h"
#include "vellumoire/platform/export.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/wintypes.h"

namespace platform {

struct Date {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};

// Takes a profile file's text piece by piece (the pieces in order, none empty); false from
// piece stops the reading early.
class OUTSIDE_API PieceSink {
 public:
  virtual bool piece(const char* text, std::size_t length) = 0;

 protected:
  ~PieceSink() = default;
};

class OUTSIDE_API Env {
 public:
  Env() = default;
  virtual ~Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // Every call of env_calls.h, by group: the ANSI files, the save's directory hold, the host
  // files, the desktop and the sibling libraries. The desktop's and the siblings' calls:
  //  - readProfileFile: the profile named profileName (as GetPrivateProfileString takes it: a
  //    name alone is looked for in the Windows directory, see profile.h), read piece by piece
  //    into sink. False when the file cannot be found, opened or read to its end (it then
  //    counts as missing), true when it was read or the sink stopped.
  //  - today: today's date.
  //  - messageBox: shows text under caption and gives the button chosen.
  //  - setCursor: shows cursor (0 hides it) and gives the cursor shown before.
  //  - moduleCreation: a module object of the window framework is being made under name: 0
  //    when it may be, else the failure status the object reports.
  //  - paletteOpen, paletteClose: the palette's opening and closing around a batch operation
  //    (the close's result is what the batch merge returns); diagnosticsHandOver: the
  //    diagnostics library takes a storage handle, which it releases.
#define VELLUMOIRE_ENV_METHOD(result, name, parameters, arguments) virtual result name parameters = 0;
  VELLUMOIRE_ENV_CALLS(VELLUMOIRE_ENV_METHOD)
#undef VELLUMOIRE_ENV_METHOD
};

// Forwards every call to its target; a subclass overrides what it changes.
class OUTSIDE_API EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(&target) {}
  Env& target() const { return *target_; }

#define VELLUMOIRE_ENV_FORWARD(result, name, parameters, arguments) result name parameters override;
  VELLUMOIRE_ENV_CALLS(VELLUMOIRE_ENV_FORWARD)  // each: return target().name(arguments)
#undef VELLUMOIRE_ENV_FORWARD

 private:
  Env* target_;
};

// The Env in force.
OUTSIDE_API Env& env();
// The POSIX Env, the default (it lives as long as the process).
OUTSIDE_API Env& defaultEnv();
// Puts env in force (NULL: the default) and gives the one in force before. Set it before the
// library's first call, and keep it alive while it is in force; it is not meant to change
// while files are open.
OUTSIDE_API Env* setEnv(Env* env);

}  // namespace platform
