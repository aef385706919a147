#pragma once
// The thumbnails of a page's screen asked for in one request and sent back in one answer, each
// as soon as it is made (in the order they are made, not the order asked): a browser keeps
// only a few requests to one server in flight, and one request a picture would leave most of
// the thumbnail workers idle.
//
// Each picture is one record: the length of its head (4 bytes, most significant first), the
// head (JSON: "pic", "key", "status" 200 with "type" and, for a picture that shows only in
// part, "damage" saying what is wrong; or 404 or 503 with "error"), the length of
// its bytes (4 bytes) and the bytes. A batch asks the thumbnail workers for at most `window`
// pictures that have not been taken yet, so that a client that stops reading holds that many
// records in memory and no worker; a cancelled batch withdraws what it asked for.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "web/thumbnails.h"

namespace web {

class PictureBatch : public std::enable_shared_from_this<PictureBatch> {
 public:
  struct Item {
    int pic = 0;
    std::uint32_t key = 0;
    int priority = 0;  // as a single request's (the distance from the top of the screen)
    std::string path;  // the host path; "" when the place holds no picture of that key
  };
  PictureBatch(Thumbnails& thumbs, int size, std::vector<Item> items, std::size_t window);
  PictureBatch(const PictureBatch&) = delete;
  PictureBatch& operator=(const PictureBatch&) = delete;

  // Asks for the first pictures. ready is called, on any thread, whenever a record waits to be
  // taken, until the batch is cancelled (which lets go of it).
  void start(std::function<void()> ready);
  // The records made since the last take, one after the other, as many as fit in `most` bytes
  // (at least one when any waits); ended when every record has been taken.
  std::string take(std::size_t most, bool& ended);
  // The client went away, or the batch is sent: nothing more is asked for, what waits is
  // withdrawn and dropped.
  void cancel();
  // Starts the batch and waits for every record: the whole body, for an answer without a
  // socket.
  std::string all();
  std::size_t size() const { return items_.size(); }

  static std::string record(const std::string& head, const std::string& bytes);

 private:
  void askMore();
  void answered(std::size_t index, const Thumbnails::Answer& answer);

  Thumbnails& thumbs_;
  const int size_;
  const std::vector<Item> items_;
  const std::size_t window_;

  std::mutex mutex_;
  std::function<void()> ready_;
  std::size_t next_ = 0;         // the next item to ask for
  std::size_t outstanding_ = 0;  // asked for and not taken
  std::size_t taken_ = 0;
  std::deque<std::string> made_;                   // records waiting to be taken
  std::map<std::size_t, std::uint64_t> requests_;  // the thumbnail requests still waiting
  std::vector<char> done_;                         // by item: its record was made
  bool cancelled_ = false;
};

}  // namespace web
