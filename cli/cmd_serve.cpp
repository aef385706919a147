// album serve: the album in a web browser, held open as the application holds it, every edit
// saved at once.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "vellumoire/status.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "vellumoire/platform/files.h"
#include "vellumoire/platform/launch.h"
#include "vellumoire/platform/signals.h"
#include "web/server.h"
#include "web/session.h"

namespace cli {

namespace {

// Where --open puts the page that leads the browser to the server: the user's runtime folder,
// else a folder of the user's alone in the cache.
std::string openingFolder() {
  // Only an absolute path is accepted; an unset or relative variable falls through to the next
  // choice.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    return runtime;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.cache/album-serve";
  return "";
}

class ServeCommand : public Command {
 public:
  const char* name() const override { return "serve"; }
  const char* summary() const override {
    return "Show an album in a web browser, to look and edit";
  }
  const char* example() const override {
    return "album serve trip.alb --open\n"
           "  opens trip.alb in the browser; every change is saved at once; Ctrl-C stops";
  }
  void configure(Arguments& arguments) override {
    arguments.required("ALBUM", album_, "The album file");
    arguments.optional("--port", port_, 1, 65535, "The port on 127.0.0.1 (default: a free one)");
    arguments.flag("--open", open_, "Open the address in the default browser");
    arguments.footer(
        "The server listens on 127.0.0.1 only and answers only requests that carry the access "
        "token of the address it prints. While it runs, the album is held open as the application "
        "holds it: another program that opens it is refused (it says that another program has "
        "the album open). Every change is saved at once. Ctrl-C stops it; when the last change "
        "could "
        "not be saved, it says so and exits with 4.");
  }

  int run(Context& context) override {
    std::string path;
    if (!albumPath(context, album_, path)) return EXIT_USAGE;
    web::AlbumSession session;
    int status = session.open(path);
    if (status != ALBUM_OK) {
      // Made first with album new only when there is no such file: a file that another
      // program holds is said to be so.
      if (status == ALBUM_CANNOT_OPEN && !platform::fileExists(path.c_str()) &&
          platform::lastFileError() == ENOENT)
        reportError(context,
                    album_ + ": cannot be opened: no such file (make the album first: album new " +
                        album_ + ")");
      else
        reportStatus(context, path, status);
      return status;
    }
    web::ServeOptions options;
    options.port = port_;
    // Without HOME, the album's own folder is the only root.
    if (const char* home = std::getenv("HOME")) options.roots.push_back(home);
    options.roots.push_back(session.hostFolder());
    web::WebServer server(session, options);
    std::string why;
    // The address is asked for only after bind has succeeded, since with no --port the port is not
    // chosen beforehand.
    if (!server.bind(why)) {
      reportError(context, why);
      return EXIT_UNAVAILABLE;
    }
    platform::ignoreBrokenPipes();
    // The watch for interrupts starts before the prompt to press Ctrl-C appears, so an early key
    // press is noticed too.
    platform::watchInterrupts();
    context.out << "Serving " << album_ << " at " << server.url() << "\n";
    if (!session.readOnlyReason().empty())
      context.out << "The album cannot be changed: " << session.readOnlyReason() << ".\n";
    context.out << "Press Ctrl-C to stop." << std::endl;
    std::string opening;
    // A browser that does not start is no reason to stop: the server still runs and the address is
    // already on the screen. If no page was written, the launch is not tried.
    if (open_) {
      opening = server.writeOpeningPage(openingFolder());
      if (opening.empty() || !platform::launchDetached({"xdg-open", opening}))
        context.err << "album serve: no browser could be opened; open the address above\n";
    }

    std::atomic<bool> done{false};
    // server.run keeps the calling thread busy, so this thread looks for an interrupt every 100 ms
    // and turns it into server.stop.
    std::thread watcher([&] {
      while (!done) {
        if (platform::interrupted()) {
          server.stop();
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    server.run();
    // This must come before join: when run returns without an interrupt, the watcher loops until
    // it sees done, and join would otherwise wait forever.
    done = true;
    watcher.join();
    server.stop();
    if (!opening.empty()) {
      // With an error code argument, remove does not throw for a page that cannot be deleted; the
      // result is ignored.
      std::error_code ec;
      std::filesystem::remove(opening, ec);  // the browser has long read it
    }
    // The last save tells: each one writes the whole album.
    web::Json saved = session.state()["saved"];
    if (saved["ok"] != true) {
      std::string why = saved["message"].get<std::string>();
      // The report has its own opening words, so the 11 characters of the prefix are cut: "Not
      // saved: disk full" becomes "disk full".
      if (why.rfind("Not saved: ", 0) == 0) why.erase(0, 11);
      context.out << "Stopped." << std::endl;
      reportError(context, "the last change was not saved: " + why);
      return ALBUM_NOT_SAVED;
    }
    context.out << "Stopped. Every change was saved as it was made." << std::endl;
    return 0;
  }

 private:
  std::string album_;
  int port_ = 0;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Command> makeServeCommand() { return std::make_unique<ServeCommand>(); }

}  // namespace cli
