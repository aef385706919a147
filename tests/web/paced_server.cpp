// album serve with a slow meter: each step of a merge or a print waits a while, so that a
// browser test can watch the progress and press Cancel in the middle. Otherwise the same
// server: paced_server ALBUM STEP_MILLISECONDS. Stops on SIGINT or SIGTERM.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "vellumoire/status.h"
#include "vellumoire/platform/launch.h"
#include "web/server.h"
#include "web/session.h"
#include "app/text.h"

namespace {
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void onStop(int) { stopAsked = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: paced_server ALBUM STEP_MILLISECONDS\n";
    return 64;
  }
  std::string path, why;
  if (!app::libraryPath(argv[1], 79, path, why)) {
    std::cerr << why << "\n";
    return 64;
  }
  int pause = std::atoi(argv[2]);
  web::AlbumSession session;
  if (int status = session.open(path); status != ALBUM_OK) {
    std::cerr << "cannot open " << argv[1] << ": status " << status << "\n";
    return status;
  }
  web::ServeOptions options;
  if (const char* home = std::getenv("HOME")) options.roots.push_back(home);
  options.roots.push_back(session.hostFolder());
  options.onMeterStep = [pause] { std::this_thread::sleep_for(std::chrono::milliseconds(pause)); };
  web::WebServer server(session, options);
  if (!server.bind(why)) {
    std::cerr << why << "\n";
    return 69;
  }
  platform::ignoreBrokenPipes();
  std::signal(SIGINT, onStop);
  std::signal(SIGTERM, onStop);
  std::cout << "Serving " << argv[1] << " at " << server.url() << std::endl;
  std::thread watcher([&] {
    while (!stopAsked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
  });
  server.run();
  stopAsked = 1;
  watcher.join();
  return 0;
}
