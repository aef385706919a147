/*
 * Get, Post and Put all hand over to send, which connects, writes one request, reads the whole
 * answer and copies it into a Response. A Client keeps only its address and settings between
 * calls, so no cookie or connection carries over. An empty Result means that the exchange itself
 * failed; an error status such as 404 still comes back as a Response.
 */
#pragma once
// A small HTTP client for the server's tests and benchmarks (Boost.Beast, one connection per
// request): what a page's fetch does, without a browser.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace test_http {

using Headers = std::multimap<std::string, std::string>;

struct Response {
  int status = 0;
  std::string body;
  std::multimap<std::string, std::string> headers;
  // The lookup is case-sensitive, so the name must be spelt as the server sent it. An absent field
  // and an empty one both give "".
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};
using Result = std::optional<Response>;

class Client {
 public:
  Client(std::string host, int port) : host_(std::move(host)), port_(port) {}
  void set_read_timeout(int seconds, int) { timeout_ = std::chrono::seconds(seconds); }

  Result Get(const std::string& path, const Headers& headers = {}) {
    return send("GET", path, headers, "", "");
  }
  Result Post(const std::string& path, const Headers& headers, const std::string& body,
              const std::string& type) {
    return send("POST", path, headers, body, type);
  }
  Result Put(const std::string& path, const Headers& headers, const std::string& body,
             const std::string& type) {
    return send("PUT", path, headers, body, type);
  }

  Result send(const std::string& method, const std::string& path, const Headers& headers,
              const std::string& body, const std::string& type) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    using tcp = boost::asio::ip::tcp;
    boost::asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    beast::error_code ec;
    stream.expires_after(timeout_);
    // The host must be a numeric address: make_address resolves no names and throws on
    // "localhost", instead of giving an empty Result.
    stream.connect(
        tcp::endpoint(boost::asio::ip::make_address(host_), static_cast<unsigned short>(port_)),
        ec);
    if (ec) return std::nullopt;
    http::request<http::string_body> req(http::string_to_verb(method), path, 11);
    req.set(http::field::host, host_ + ":" + std::to_string(port_));
    // A caller's "Host" replaces the default one, while other names are inserted, so a repeated
    // name goes out as several fields.
    for (const auto& [name, value] : headers) {
      if (name == "Host")
        req.set(http::field::host, value);
      else
        req.insert(name, value);
    }
    if (!type.empty()) req.set(http::field::content_type, type);
    // A body passed with GET is dropped. For the others prepare_payload derives Content-Length
    // from the body, so it must follow the assignment.
    if (method != "GET") {
      req.body() = body;
      req.prepare_payload();
    }
    req.keep_alive(false);
    // A refusal may come before the body is all sent: it is read all the same.
    http::write(stream, req, ec);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the parser's default limit to 1 GiB (2^30 bytes), so that large downloads are not
    // refused.
    parser.body_limit(1u << 30);
    http::read(stream, buffer, parser, ec);
    if (ec) return std::nullopt;
    Response out;
    const auto& res = parser.get();
    out.status = res.result_int();
    out.body = res.body();
    for (const auto& field : res)
      out.headers.emplace(std::string(field.name_string()), std::string(field.value()));
    return out;
  }

 private:
  std::string host_;
  int port_;
  std::chrono::steady_clock::duration timeout_ = std::chrono::seconds(10);
};

}  // namespace test_http
