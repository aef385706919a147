/*
 * Turns a connection's bytes into requests in two stages around one Beast parser. Feeding stops
 * once the header is read and reports Header until the body is admitted; after that it runs on to
 * Complete. The caller drops the bytes reported as used and passes the rest again, then resets the
 * reader before the next request.
 */
#include "web/server_reader.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace web {

namespace http = boost::beast::http;

RequestReader::RequestReader(const ServeLimits& limits) : limits_(limits) { reset(); }

void RequestReader::reset() {
  // A Beast parser reads a single message, so each request gets a new one, with its limits set
  // again.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(limits_.header));
  parser_->body_limit(static_cast<std::uint64_t>(limits_.body));
  // Not eager: put stops at the header's end, leaving body bytes untaken until the body is
  // admitted.
  parser_->eager(false);
  admitted_ = false;
  started_ = false;
  badStatus_ = 400;
  badWhy_.clear();
}

RequestReader::Step RequestReader::bad(int status, std::string why) {
  badStatus_ = status;
  badWhy_ = std::move(why);
  return Step::Bad;
}

RequestReader::Step RequestReader::feed(const char* data, std::size_t size, std::size_t& used) {
  used = 0;
  if (size > 0) started_ = true;
  for (;;) {
    // Tested before is_done, since a request without a body is done as soon as its header is; it
    // would otherwise skip being judged.
    if (parser_->is_header_done() && !admitted_) return Step::Header;
    // Tested before the data runs out, so a bodiless request completes even when fed zero bytes
    // after admitBody.
    if (parser_->is_done()) return Step::Complete;
    if (used == size) return Step::More;
    boost::system::error_code ec;
    std::size_t n = parser_->put(boost::asio::const_buffer(data + used, size - used), ec);
    used += n;
    if (ec == http::error::need_more) {
      // The header must come whole within its limit; the parser keeps none of a part.
      if (!parser_->is_header_done() && size - used > limits_.header)
        return bad(431, "The request's header is too large.");
      return Step::More;
    }
    if (ec == http::error::header_limit) return bad(431, "The request's header is too large.");
    if (ec == http::error::body_limit) return bad(413, "The request's body is too large.");
    if (ec) return bad(400, "The request cannot be read: " + ec.message() + ".");
  }
}

void RequestReader::admitBody() {
  admitted_ = true;
  parser_->eager(true);
}

HttpRequest RequestReader::request() const {
  const BeastRequest& m = parser_->get();
  HttpRequest r;
  r.method = std::string(m.method_string());
  r.target = std::string(m.target());
  splitTarget(r.target, r.path, r.query);
  r.host = std::string(m[http::field::host]);
  r.origin = std::string(m[http::field::origin]);
  r.headerToken = std::string(m["X-Album-Token"]);
  r.cookie = std::string(m[http::field::cookie]);
  r.framedInChunks = m.find(http::field::transfer_encoding) != m.end();
  r.upgrade = boost::beast::websocket::is_upgrade(m);
  r.keepAlive = m.keep_alive();
  // At Header the body stays empty; it is copied only once whole.
  if (parser_->is_done()) r.body = m.body();
  return r;
}

BeastRequest RequestReader::release() { return parser_->release(); }

}  // namespace web
