#pragma once
// The reading of one connection's bytes into requests, apart from the socket: the header is
// read first, within its limit, so that the request can be judged before its body is taken;
// then the body, within its limit. A request that cannot be read gets its status, and its
// connection is closed after the answer, so that no byte of it is ever read as a request.

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <optional>
#include <string>

#include "web/server.h"
#include "web/server_http.h"

namespace web {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;

class RequestReader {
 public:
  explicit RequestReader(const ServeLimits& limits);

  enum class Step {
    More,      // every byte given is used; more are needed
    Header,    // the header is read: judge it, then admitBody() to go on
    Complete,  // the request is read whole
    Bad,       // it cannot be read: answer badStatus() and close
  };
  // Reads from data what it can; used tells how much was taken (the rest is the next
  // request's, or waits for more bytes).
  Step feed(const char* data, std::size_t size, std::size_t& used);
  void admitBody();
  bool bodyAdmitted() const { return admitted_; }
  bool headerDone() const { return parser_->is_header_done(); }
  bool started() const { return started_; }

  int badStatus() const { return badStatus_; }
  const std::string& badWhy() const { return badWhy_; }

  // What the header says (at Header or later), and the body (at Complete).
  HttpRequest request() const;
  // The request as the HTTP library holds it (for a WebSocket handshake); the reader is
  // done with it afterwards.
  BeastRequest release();
  // Ready for the next request on the connection.
  void reset();

 private:
  Step bad(int status, std::string why);
  const ServeLimits& limits_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  bool admitted_ = false;
  bool started_ = false;  // a byte of this request came
  int badStatus_ = 400;
  std::string badWhy_;
};

}  // namespace web
