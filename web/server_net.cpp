#include "web/server_net.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/chunk_encode.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <memory>
#include <utility>

#include "web/picture_batch.h"
#include "web/server_impl.h"
#include "web/server_reader.h"
#include "vellumoire/platform/cores.h"

namespace web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAlbumWorkers = 4;  // the album runs one call at a time; more wait ready
// Thumbnails are made by the thumbnail pool's own threads, one per core; each request waits
// on one of these for its picture, so there are twice as many, for the pool's queue to choose
// from.
int pictureWorkers() {
  int cores = platform::usableCores();
  return cores > 4 ? 2 * cores : 8;
}
constexpr std::size_t kReadStep = 16u << 10;
constexpr std::size_t kPushBacklog = 32;  // messages a page has not taken; beyond, it is closed
constexpr std::size_t kLingerBytes = 4u << 20;  // read and dropped after a closing answer
constexpr std::size_t kPartBytes = 1u << 20;     // records of a batch of thumbnails in one write

class Connection;
class PushChannel;

}  // namespace

struct Net {
  explicit Net(WebServer::Impl& i) : impl(i) {}
  WebServer::Impl& impl;
  const ServeLimits& limits() const { return impl.options.limits; }
  // The connections and pages allowed at once: the limits, fewer when the process may open
  // fewer descriptors than they and a save need.
  int maxConnections = 0, maxPages = 0;

  asio::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  asio::steady_timer retry{ioc};
  asio::thread_pool albumPool{kAlbumWorkers};
  asio::thread_pool picturePool{static_cast<std::size_t>(pictureWorkers())};
  std::atomic<int> albumWaiting{0}, picturesWaiting{0};
  int batches = 0;  // answers of many thumbnails being sent (on the I/O thread only)
  std::atomic<bool> pumpPosted{false};
  std::atomic<bool> stopping{false};
  std::atomic<bool> workersStopped{false};

  // On the I/O thread only.
  std::list<std::weak_ptr<Connection>> connections;
  std::list<std::weak_ptr<PushChannel>> pushes;

  void accept();
  void admit(tcp::socket socket);
  void pumpAll();
  std::size_t openPushes();
  void shutdown();
};

void NetDeleter::operator()(Net* net) const { delete net; }

namespace {

class PushChannel : public std::enable_shared_from_this<PushChannel> {
 public:
  PushChannel(Net& net, beast::tcp_stream stream) : net_(net), ws_(std::move(stream)) {}

  void start(BeastRequest request) {
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(4096);
    // Everything pushed from here on reaches this page, after its greeting.
    seen_ = net_.impl.hub.latest();
    auto self = shared_from_this();
    ws_.async_accept(request, [self](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      self->greet();
      self->readOn();
    });
  }

  void pump() {
    if (!open_ || !greeted_) return;
    for (std::string& text : net_.impl.hub.since(seen_)) queue_.push_back(std::move(text));
    writeOn();
  }

  void close() {
    open_ = false;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).close();
  }

 private:
  void greet() {
    // The state waits for the album (a job may hold it): it is made on a worker.
    auto self = shared_from_this();
    asio::post(net_.albumPool, [self] {
      std::vector<std::string> first;
      try {
        first = self->net_.impl.greeting();
      } catch (const std::exception&) {
        // No state to send (memory ran out): the channel is closed, and the page comes again.
        asio::post(self->net_.ioc, [self] { self->close(); });
        return;
      }
      asio::post(self->net_.ioc, [self, first = std::move(first)]() mutable {
        // The whole state goes first; what was pushed meanwhile follows (a page drops a state
        // older than the one it has).
        for (std::string& text : first) self->queue_.push_back(std::move(text));
        self->greeted_ = true;
        self->pump();
      });
    });
  }

  void readOn() {
    auto self = shared_from_this();
    ws_.async_read(in_, [self](beast::error_code ec, std::size_t) {
      if (ec) {
        self->open_ = false;
        return;
      }
      self->in_.clear();  // a page says nothing on this channel
      self->readOn();
    });
  }

  void writeOn() {
    if (!open_ || writing_ || queue_.empty()) return;
    if (queue_.size() > kPushBacklog) return close();  // it comes again and is sent the whole state
    writing_ = true;
    ws_.text(true);
    auto self = shared_from_this();
    ws_.async_write(asio::buffer(queue_.front()), [self](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      self->queue_.pop_front();
      if (ec) {
        self->open_ = false;
        return;
      }
      self->writeOn();
    });
  }

  Net& net_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer in_{4096};
  std::deque<std::string> queue_;
  std::uint64_t seen_ = 0;
  bool open_ = false, writing_ = false, greeted_ = false;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Net& net, tcp::socket socket)
      : net_(net),
        stream_(std::move(socket)),
        buffer_(net.limits().header + kReadStep),
        reader_(net.limits()) {}

  void start() { awaitRequest(); }

  // Waiting for a request's bytes (none yet, or a part), or dropping what a refused peer still
  // sends: such a connection may be closed to make room for another. One being answered, or
  // handed to a page's push channel, is not.
  bool idle() const { return lingering_ || (!busy_ && !closing_); }
  Clock::time_point since() const { return since_; }

  void close() {
    closing_ = true;
    endBatch();  // what the batch still asked for is not made for no one
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

 private:
  const ServeLimits& limits() const { return net_.limits(); }

  void awaitRequest() {
    busy_ = false;
    since_ = Clock::now();
    headerDeadline_ = since_ + limits().headerTime;
    process();
  }

  void readMore() {
    if (closing_) return;
    stream_.expires_at(reader_.bodyAdmitted() ? bodyDeadline_ : headerDeadline_);
    std::size_t room = buffer_.max_size() - buffer_.size();
    if (room == 0) return refuse(errorAnswer(431, "The request's header is too large."));
    auto self = shared_from_this();
    stream_.async_read_some(buffer_.prepare(std::min(room, kReadStep)),
                            [self](beast::error_code ec, std::size_t n) { self->onRead(ec, n); });
  }

  void onRead(beast::error_code ec, std::size_t n) {
    // Out of time (the stream closes itself then), the peer gone, or the server stopping.
    if (ec) return close();
    buffer_.commit(n);
    process();
  }

  // Reads what the buffer holds, and acts on it.
  void process() {
    for (;;) {
      std::size_t used = 0;
      auto data = buffer_.data();
      RequestReader::Step step =
          reader_.feed(static_cast<const char*>(data.data()), data.size(), used);
      buffer_.consume(used);
      switch (step) {
        case RequestReader::Step::More:
          return readMore();
        case RequestReader::Step::Bad:
          return refuse(errorAnswer(reader_.badStatus(), reader_.badWhy()));
        case RequestReader::Step::Header: {
          HttpRequest header = reader_.request();
          if (std::optional<HttpAnswer> refused = net_.impl.refusal(header))
            return refuse(std::move(*refused));
          if (header.upgrade) return upgrade();
          reader_.admitBody();
          bodyDeadline_ = Clock::now() + limits().bodyTime;
          continue;
        }
        case RequestReader::Step::Complete: {
          HttpRequest request = reader_.request();
          reader_.reset();
          return dispatch(std::move(request));
        }
      }
    }
  }

  // An answer after which the connection ends: what the request still holds is never read
  // as a request.
  void refuse(HttpAnswer answer) {
    answer.close = true;
    send(std::move(answer), false);
  }

  void upgrade() {
    if (net_.openPushes() >= static_cast<std::size_t>(net_.maxPages))
      return refuse(errorAnswer(503, "Too many pages are open on this album; close some."));
    busy_ = true;
    auto push = std::make_shared<PushChannel>(net_, std::move(stream_));
    net_.pushes.push_back(push);
    push->start(reader_.release());
    closing_ = true;  // the stream is the page's channel now
  }

  void dispatch(HttpRequest request) {
    busy_ = true;
    bool head = request.method == "HEAD";
    keepAlive_ = request.keepAlive;
    const WebServer::Impl::Route* route = net_.impl.route(request);
    Lane lane = net_.impl.laneOf(route);
    if (lane == Lane::Quick) return send(net_.impl.answer(route, request), head);
    asio::thread_pool& pool = lane == Lane::Album ? net_.albumPool : net_.picturePool;
    std::atomic<int>& waiting = lane == Lane::Album ? net_.albumWaiting : net_.picturesWaiting;
    if (waiting.load() >= limits().queued || net_.workersStopped)
      return send(errorAnswer(503, "The server is busy; try again soon."), head);
    ++waiting;
    auto self = shared_from_this();
    asio::post(pool, [self, request = std::move(request), route, head, &waiting] {
      HttpAnswer answer = self->net_.impl.answer(route, request);
      --waiting;
      asio::post(self->net_.ioc, [self, answer = std::move(answer), head]() mutable {
        self->send(std::move(answer), head);
      });
    });
  }

  void send(HttpAnswer answer, bool head) {
    if (closing_) return;
    if (answer.pictures) return sendPictures(std::move(answer));
    net_.impl.finish(answer);
    bool end = answer.close || !keepAlive_ || net_.stopping;
    answer.close = end;
    auto response =
        std::make_shared<http::response<http::string_body>>(toResponse(std::move(answer), head));
    stream_.expires_after(limits().writeTime);
    auto self = shared_from_this();
    http::async_write(stream_, *response, [self, response, end](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      if (end) return self->linger();
      self->keepAlive_ = true;
      self->awaitRequest();
    });
  }

  // An answer of many thumbnails: its header, then each part of records as the batch makes
  // them (chunked), then the last chunk. A client that stops reading is closed when a write
  // runs out of time, which withdraws what the batch still asked for.
  void sendPictures(HttpAnswer answer) {
    if (net_.batches >= limits().batches)
      return send(errorAnswer(503, "Too many pictures are being sent at once; try again soon."),
                  false);
    ++net_.batches;
    batch_ = std::move(answer.pictures);
    net_.impl.finish(answer);
    batchLast_ = !keepAlive_ || net_.stopping;
    auto response = std::make_shared<http::response<http::empty_body>>();
    response->version(11);
    response->result(static_cast<unsigned>(answer.status));
    response->set(http::field::content_type, answer.type);
    for (auto& [name, value] : answer.headers) response->insert(name, value);
    response->keep_alive(!batchLast_);
    response->chunked(true);
    auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*response);
    stream_.expires_after(limits().writeTime);
    auto self = shared_from_this();
    http::async_write_header(
        stream_, *serializer, [self, response, serializer](beast::error_code ec, std::size_t) {
          if (ec) return self->close();
          if (!self->batch_) return;
          // The batch holds the connection while it waits for pictures, until it ends or is
          // cancelled.
          Net* net = &self->net_;
          self->batch_->start([self, net] { asio::post(net->ioc, [self] { self->sendRecords(); }); });
          self->watchPeer();
          self->sendRecords();
        });
  }

  // While a batch is sent the connection is read too, so that a client gone away (a page that
  // scrolled on gives up its request) is seen at once and what its batch waits for withdrawn.
  // Bytes it sends meanwhile (its next request) are kept for after the batch, unread.
  void watchPeer() {
    std::size_t room = buffer_.max_size() - buffer_.size();
    if (watching_ || closing_ || room == 0) return;
    watching_ = true;
    stream_.expires_never();  // the reading has no time limit; each write sets its own
    auto self = shared_from_this();
    stream_.async_read_some(buffer_.prepare(std::min(room, kReadStep)),
                            [self](beast::error_code ec, std::size_t n) {
                              self->watching_ = false;
                              if (!ec) self->buffer_.commit(n);
                              Then then = std::exchange(self->afterWatch_, Then::Nothing);
                              if (self->closing_) return;
                              if (ec && ec != asio::error::operation_aborted) return self->close();
                              self->goOn(then);
                            });
  }

  // What follows a batch's answer: the next request, or the end of the connection.
  enum class Then { Nothing, Await, Linger };
  void goOn(Then then) {
    if (then == Then::Linger) return linger();
    if (then == Then::Await) {
      keepAlive_ = true;
      awaitRequest();
    }
  }

  void sendRecords() {
    if (!batch_ || writingRecords_ || closing_) return;
    bool ended = false;
    auto part = std::make_shared<std::string>(batch_->take(kPartBytes, ended));
    auto self = shared_from_this();
    if (part->empty() && !ended) return;  // the batch calls again when a record is made
    writingRecords_ = true;
    stream_.expires_after(limits().writeTime);
    if (!part->empty()) {
      asio::async_write(stream_, http::make_chunk(asio::buffer(*part)),
                        [self, part](beast::error_code ec, std::size_t) {
                          self->writingRecords_ = false;
                          if (ec) return self->close();
                          self->sendRecords();
                        });
      return;
    }
    asio::async_write(stream_, http::make_chunk_last(), [self](beast::error_code ec, std::size_t) {
      self->writingRecords_ = false;
      self->endBatch();
      if (ec) return self->close();
      Then then = self->batchLast_ ? Then::Linger : Then::Await;
      if (!self->watching_) return self->goOn(then);
      // One read at a time: the watch is stopped first, and its end goes on.
      self->afterWatch_ = then;
      beast::error_code ignored;
      self->stream_.socket().cancel(ignored);
    });
  }

  void endBatch() {
    if (!batch_) return;
    batch_->cancel();  // nothing waits any more; it lets go of this connection
    batch_.reset();
    --net_.batches;
  }

  // The answer is out; what the peer still sends is read and dropped for a moment, so that
  // the answer is not lost to a reset of the connection.
  void linger() {
    closing_ = true;
    lingering_ = true;
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(std::chrono::seconds(2));
    drainOn();
  }

  void drainOn() {
    auto self = shared_from_this();
    stream_.async_read_some(asio::buffer(scratch_), [self](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kLingerBytes) {
        self->stream_.close();
        return;
      }
      self->drainOn();
    });
  }

  Net& net_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  RequestReader reader_;
  Clock::time_point since_, headerDeadline_, bodyDeadline_;
  bool busy_ = false, closing_ = false, lingering_ = false, keepAlive_ = true;
  std::shared_ptr<PictureBatch> batch_;  // the thumbnails being sent
  bool batchLast_ = false, writingRecords_ = false, watching_ = false;
  Then afterWatch_ = Then::Nothing;
  std::size_t drained_ = 0;
  char scratch_[4096];
};

}  // namespace

std::size_t Net::openPushes() {
  pushes.remove_if([](const std::weak_ptr<PushChannel>& p) { return p.expired(); });
  return pushes.size();
}

void Net::pumpAll() {
  for (auto& weak : pushes)
    if (auto push = weak.lock()) push->pump();
}

void Net::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (stopping || ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, most likely: the waiting connections stay with the system a while.
      retry.expires_after(std::chrono::milliseconds(100));
      retry.async_wait([this](beast::error_code waited) {
        if (!waited && !stopping) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

void Net::admit(tcp::socket socket) {
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);  // small answers go out at once
  connections.remove_if([](const std::weak_ptr<Connection>& c) { return c.expired(); });
  if (connections.size() >= static_cast<std::size_t>(maxConnections)) {
    // Room is made by closing the connection that has waited longest for its request.
    std::shared_ptr<Connection> oldest;
    for (auto& weak : connections) {
      std::shared_ptr<Connection> c = weak.lock();
      if (c && c->idle() && (!oldest || c->since() < oldest->since())) oldest = c;
    }
    if (!oldest) {
      socket.shutdown(tcp::socket::shutdown_both, ec);
      socket.close(ec);
      return;
    }
    oldest->close();
  }
  auto connection = std::make_shared<Connection>(*this, std::move(socket));
  connections.push_back(connection);
  connection->start();
}

void Net::shutdown() {
  stopping = true;
  beast::error_code ec;
  acceptor.close(ec);
  retry.cancel();
  for (auto& weak : connections)
    if (auto c = weak.lock()) c->close();
  for (auto& weak : pushes)
    if (auto p = weak.lock()) p->close();
  ioc.stop();
}

Net* makeNet(WebServer::Impl& impl) {
  Net* net = new Net(impl);
  impl.hub.setListener([net] {
    if (!net->pumpPosted.exchange(true))
      asio::post(net->ioc, [net] {
        net->pumpPosted = false;
        net->pumpAll();
      });
  });
  return net;
}

namespace {

constexpr long kKeptForTheAlbum = 96;  // descriptors left for saves, pictures and the rest

// What the descriptors this process may open leave for connections and pages.
void fitToDescriptors(Net& net) {
  long connections = net.limits().connections, pages = net.limits().pages;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    long room = static_cast<long>(limit.rlim_cur) - kKeptForTheAlbum;
    if (connections + pages > room) {
      long both = std::max(room, 4L);
      pages = std::max(1L, both * pages / (connections + pages));
      connections = std::max(2L, both - pages);
    }
  }
  net.maxConnections = static_cast<int>(connections);
  net.maxPages = static_cast<int>(pages);
}

}  // namespace

int bindNet(Net& net, int port, std::string& why) {
  fitToDescriptors(net);
  beast::error_code ec;
  tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
  net.acceptor.open(at.protocol(), ec);
  if (!ec) net.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) net.acceptor.bind(at, ec);
  if (!ec) net.acceptor.listen(net.limits().backlog, ec);
  if (ec) {
    beast::error_code ignored;
    net.acceptor.close(ignored);
    why = port > 0 ? "port " + std::to_string(port) + " on 127.0.0.1 is in use or not allowed"
                   : "no free port on 127.0.0.1";
    return 0;
  }
  return net.acceptor.local_endpoint().port();
}

void runNet(Net& net) {
  if (net.acceptor.is_open()) asio::post(net.ioc, [&net] { net.accept(); });
  net.ioc.run();
}

void stopNet(Net& net) {
  asio::post(net.ioc, [&net] { net.shutdown(); });
  net.stopping = true;
}

void stopNetWorkers(Net& net) {
  net.workersStopped = true;
  net.albumPool.join();
  net.picturePool.join();
}

http::response<http::string_body> toResponse(HttpAnswer answer, bool head) {
  http::response<http::string_body> res;
  res.version(11);
  res.result(static_cast<unsigned>(answer.status));
  if (!answer.type.empty()) res.set(http::field::content_type, answer.type);
  for (auto& [name, value] : answer.headers) res.insert(name, value);
  res.keep_alive(!answer.close);
  if (head) {
    res.content_length(answer.body.size());
  } else {
    res.body() = std::move(answer.body);
    res.prepare_payload();
  }
  return res;
}

}  // namespace web
