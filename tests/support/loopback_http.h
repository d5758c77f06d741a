#pragma once
// support/loopback_http.h: a scripted HTTP server on 127.0.0.1 for the tests
// that talk to the network, so none of them reaches beyond the machine. The
// server answers on threads of its own; script, read the log and destroy it
// from the test's thread (scripting while requests arrive is safe too).

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_test {

// One scripted answer. A Content-Type among the headers sets the body's type
// (application/octet-stream otherwise); the server adds Content-Length.
struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::string body = {};
    // Held after the request has been logged and before the answer is sent.
    std::chrono::milliseconds delay{0};
};

// A request as it arrived; header names lower-cased, the path without its query.
struct Request {
    std::string method = {};
    std::string path = {};
    std::map<std::string, std::string> headers = {};
};

// Listens on a port of the system's choosing from construction on; the
// destructor stops it, cutting short any delay still being held (that request
// gets a 503). A connection left idle between requests is closed by the
// server at once, so clients reconnect for a later request. Answers GET and HEAD (HEAD: the headers
// only); a path nobody scripted answers 404. A `Range: bytes=N-` request to
// a 200 reply that sets no Content-Range itself answers 206 with the tail
// (416 when N is past the end), as a server that lets downloads resume does.
class LoopbackHttp {
public:
    // Throws std::runtime_error when no loopback port can be bound: the
    // machine, not the test, is at fault then.
    LoopbackHttp();
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    [[nodiscard]] int port() const noexcept { return port_; }
    // "http://127.0.0.1:<port><path>"; path starts with '/'.
    [[nodiscard]] std::string url(std::string_view path) const;

    // Successive requests to path get these replies in turn, the last one
    // repeating. Scripting a path again starts its new list from the top;
    // an empty list makes the path unscripted again.
    void script(std::string path, std::vector<Reply> replies);

    // Every request so far, in the order they arrived.
    [[nodiscard]] std::vector<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    int port_ = 0;
};

}  // namespace kv_test
