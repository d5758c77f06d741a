#pragma once
// support/loopback_http.h: a scripted HTTP server on 127.0.0.1 for the tests
// that talk to the network, so none of them reaches beyond the machine. The
// server answers on threads of its own; script, read the log and destroy it
// from the test's thread (scripting while requests arrive is safe too).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // A lying Content-Length: the answer announces this many bytes, sends
    // only `body`, and closes the connection.
    std::optional<std::size_t> announced_length = std::nullopt;
    // Serves closed ranges too: a 200 reply answers `Range: bytes=A-B` with
    // 206 and bytes A to B (cut at the end), as a file server does. Off, such
    // a request gets the whole body, as from a server that ignores ranges.
    bool serves_ranges = false;
    // With `announced_length`: after `body` the answer stalls, holding the
    // connection open without a byte more until the host stops.
    bool stalls = false;
};

// The TLS mode: the host speaks https with a certificate for 127.0.0.1 (and
// these names) from an authority the test made; only a client told to trust
// `trusted_authorities()` accepts it.
struct Tls {
    std::vector<std::string> dns_names = {};
};

// A request as it arrived; header names lower-cased, the path decoded and
// without its query, the target exactly as sent (query included).
struct Request {
    std::string method = {};
    std::string path = {};
    std::string target = {};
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
    explicit LoopbackHttp(Tls tls);
    ~LoopbackHttp();
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    [[nodiscard]] int port() const noexcept { return port_; }
    // "127.0.0.1:<port>".
    [[nodiscard]] std::string host() const;
    // "http://127.0.0.1:<port><path>" ("https://" in the TLS mode); path starts with '/'.
    [[nodiscard]] std::string url(std::string_view path) const;
    // The PEM file of the authority behind the TLS mode's certificate; empty otherwise.
    [[nodiscard]] const std::filesystem::path& trusted_authorities() const noexcept { return authority_file_; }

    // Successive requests to path get these replies in turn, the last one
    // repeating. Scripting a path again starts its new list from the top;
    // an empty list makes the path unscripted again.
    void script(std::string path, std::vector<Reply> replies);

    // Requests whose path begins with `prefix` and that no script names are
    // answered by the handler, on the server's thread, outside its lock; the
    // longest matching prefix wins.
    using Handler = std::function<Reply(const Request&)>;
    void serve(std::string prefix, Handler handler);

    // From `hold_answers` until `let_answers_go`, every answer waits once its
    // request is logged, so a test can look at the state of a fetch under
    // way on any machine; the host's stop cuts the wait short (503).
    void hold_answers();
    void let_answers_go();

    // Every request so far, in the order they arrived.
    [[nodiscard]] std::vector<Request> requests() const;

private:
    struct State;
    void start();

    std::unique_ptr<State> state_;
    int port_ = 0;
    bool tls_ = false;
    std::filesystem::path authority_file_;
};

}  // namespace kv_test
