#pragma once
// The network's side of the server (Boost.Beast over Boost.Asio): one thread takes the
// connections, reads the requests and writes the answers; worker threads answer what waits
// for the album or for pictures. Connections, their times and the pages' push channels are
// bounded as ServeLimits says.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

#include "web/server.h"
#include "web/server_http.h"

namespace web {

struct Net;
Net* makeNet(WebServer::Impl& impl);
// The port bound on 127.0.0.1 (0 with why set when none could be).
int bindNet(Net& net, int port, std::string& why);
void runNet(Net& net);          // until stopNet
void stopNet(Net& net);         // from any thread, also before runNet
void stopNetWorkers(Net& net);  // waits for the worker threads' answers in hand

// An answer as the HTTP library writes it (a HEAD's without its body).
boost::beast::http::response<boost::beast::http::string_body> toResponse(HttpAnswer answer,
                                                                         bool head);

}  // namespace web
