#include "support/loopback_http.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/loopback_tls.h"
#include "support/temp_dir.h"

namespace kv_test {
namespace {

std::string lower_cased(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool names_equal(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The library files the peer's address among the request headers; those
// never came over the wire, so the log leaves them out.
bool is_from_the_wire(const std::string& name) {
    return name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT";
}

// A and B of "bytes=A-B"; nothing for any other form.
std::optional<std::pair<std::size_t, std::size_t>> closed_range(const std::string& range) {
    constexpr std::string_view prefix = "bytes=";
    if (!range.starts_with(prefix)) return std::nullopt;
    const char* text = range.data() + prefix.size();
    const char* end = range.data() + range.size();
    std::size_t first = 0;
    std::size_t last = 0;
    const auto [dash, first_error] = std::from_chars(text, end, first);
    if (first_error != std::errc{} || dash == end || *dash != '-') return std::nullopt;
    const auto [stop, last_error] = std::from_chars(dash + 1, end, last);
    if (last_error != std::errc{} || stop != end || last < first) return std::nullopt;
    return std::pair{first, last};
}

// N of "bytes=N-"; nothing for any other form, which is then answered whole.
std::optional<std::size_t> open_range_start(const std::string& range) {
    constexpr std::string_view prefix = "bytes=";
    if (!range.starts_with(prefix) || !range.ends_with('-')) return std::nullopt;
    const char* first = range.data() + prefix.size();
    const char* last = range.data() + range.size() - 1;
    std::size_t start = 0;
    const auto [end, error] = std::from_chars(first, last, start);
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return start;
}

}  // namespace

struct LoopbackHttp::State {
    std::unique_ptr<httplib::Server> server;
    std::optional<kelvoranth::testing::TempDir> authority_folder;
    std::thread serving;

    mutable std::mutex mutex;
    std::condition_variable stopping_changed;  // also told when held answers go
    bool stopping = false;
    bool answers_held = false;
    // Replies are shared, never copied, so a body of a gigabyte costs no
    // copy per request and is sent straight from the script.
    struct Script {
        std::vector<std::shared_ptr<const Reply>> replies;
        std::size_t next = 0;
    };
    std::map<std::string, Script> scripts;
    std::map<std::string, Handler> handlers;
    std::vector<Request> log;

    // Logs the request and takes its path's next reply, in one step so that
    // concurrent requests each get a reply of their own.
    std::shared_ptr<const Reply> take_reply(const httplib::Request& request) {
        Request logged{request.method, request.path, request.target, {}};
        for (const auto& [name, value] : request.headers) {
            if (is_from_the_wire(name)) logged.headers.emplace(lower_cased(name), value);
        }
        Handler handler;
        {
            const std::lock_guard lock(mutex);
            log.push_back(logged);
            const auto found = scripts.find(request.path);
            if (found != scripts.end()) {
                Script& script = found->second;
                const auto& reply = script.replies[std::min(script.next, script.replies.size() - 1)];
                ++script.next;
                return reply;
            }
            std::size_t longest = 0;
            for (const auto& [prefix, answerer] : handlers) {
                if (request.path.starts_with(prefix) && prefix.size() >= longest) {
                    longest = prefix.size();
                    handler = answerer;
                }
            }
        }
        if (!handler) return nullptr;
        return std::make_shared<const Reply>(handler(logged));
    }

    // False when the server is stopping: the answer is then not worth sending.
    bool hold(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        return !stopping_changed.wait_for(lock, delay, [this] { return stopping; });
    }

    // False when the server stopped before the test let the answers go.
    bool wait_until_let_go() {
        std::unique_lock lock(mutex);
        stopping_changed.wait(lock, [this] { return stopping || !answers_held; });
        return !stopping;
    }

    void answer(const httplib::Request& request, httplib::Response& response) {
        // The library would cut the body to the requested range once more
        // after this handler, and also cut a reply that set its own
        // Content-Range; ranges are answered here alone. The request is the
        // library's own non-const object, handed over as const.
        const_cast<httplib::Request&>(request).ranges.clear();
        const std::shared_ptr<const Reply> reply = take_reply(request);
        if (!reply) {
            response.status = 404;
            response.set_content("not scripted", "text/plain");
            return;
        }
        if (!wait_until_let_go() || (reply->delay.count() > 0 && !hold(reply->delay))) {
            response.status = 503;
            return;
        }
        std::string content_type = "application/octet-stream";
        bool sets_content_range = false;
        for (const auto& [name, value] : reply->headers) {
            if (names_equal(name, "Content-Type")) {
                content_type = value;
                continue;
            }
            sets_content_range = sets_content_range || names_equal(name, "Content-Range");
            response.set_header(name, value);
        }
        response.status = reply->status;
        // The part of the body sent: all of it, or the range asked for.
        std::string_view body = reply->body;
        const std::optional<std::size_t> start =
            request.has_header("Range") && reply->status == 200 && !sets_content_range
                ? open_range_start(request.get_header_value("Range"))
                : std::nullopt;
        const std::optional<std::pair<std::size_t, std::size_t>> slice =
            reply->serves_ranges && request.has_header("Range") && reply->status == 200 && !sets_content_range
                ? closed_range(request.get_header_value("Range"))
                : std::nullopt;
        if (slice && slice->first < body.size()) {
            const std::size_t last = std::min(slice->second, body.size() - 1);
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(slice->first) + "-" + std::to_string(last) +
                                                     "/" + std::to_string(body.size()));
            body = body.substr(slice->first, last - slice->first + 1);
        } else if (start) {
            const std::string total = std::to_string(body.size());
            if (*start >= body.size()) {
                response.status = 416;
                response.set_header("Content-Range", "bytes */" + total);
                body = {};
            } else {
                response.status = 206;
                response.set_header("Content-Range", "bytes " + std::to_string(*start) + "-" +
                                                         std::to_string(body.size() - 1) + "/" + total);
                body.remove_prefix(*start);
            }
        }
        if (reply->announced_length) {
            // The provider ends the answer early: the library then closes the
            // connection with the announced length still owed.
            const bool stalls = reply->stalls;
            response.set_content_provider(
                *reply->announced_length, content_type,
                [this, reply, body, stalls](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset < body.size()) sink.write(body.data() + offset, body.size() - offset);
                    if (stalls) (void)hold(std::chrono::hours(1));
                    return false;
                });
            return;
        }
        if (body.empty()) {
            response.set_content(std::string(), content_type.c_str());
            return;
        }
        // Sent from the shared reply itself, which the provider keeps alive.
        response.set_content_provider(body.size(), content_type,
                                      [reply, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return sink.write(body.data() + offset, body.size() - offset);
                                      });
    }
};

LoopbackHttp::LoopbackHttp() : state_(std::make_unique<State>()) {
    state_->server = std::make_unique<httplib::Server>();
    start();
}

LoopbackHttp::LoopbackHttp(Tls tls) : state_(std::make_unique<State>()), tls_(true) {
    const detail::TestAuthority authority = detail::make_test_authority(tls.dns_names);
    state_->server =
        std::make_unique<httplib::SSLServer>(authority.server_certificate.get(), authority.server_key.get());
    if (!state_->server->is_valid()) throw std::runtime_error("the TLS server refused its certificate");
    state_->authority_folder.emplace();
    authority_file_ = state_->authority_folder->path() / "authority.pem";
    std::ofstream(authority_file_) << authority.authority_pem;
    start();
}

void LoopbackHttp::start() {
    State& state = *state_;
    // A GET handler answers HEAD too; the library then sends the headers only.
    state.server->Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
        state.answer(request, response);
    });
    // One request per connection: the server closes it after the answer,
    // so clients reconnect for a later request and no connection sits idle
    // when the host stops. The keep-alive time also bounds the wait for a
    // connection's first request, so it must not be zero: a loaded machine
    // may take a while between connecting and sending. A stop ends that
    // wait at once.
    state.server->set_keep_alive_max_count(1);
    state.server->set_keep_alive_timeout(5);
    port_ = state.server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a port on 127.0.0.1");
    state.serving = std::thread([&state] { state.server->listen_after_bind(); });
    // stop() does nothing before the server runs, so the destructor would
    // wait forever on a server that starts after it: wait for it here.
    while (!state.server->is_running()) std::this_thread::yield();
}

LoopbackHttp::~LoopbackHttp() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopping_changed.notify_all();
    state_->server->stop();
    state_->serving.join();
}

std::string LoopbackHttp::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string LoopbackHttp::url(std::string_view path) const {
    return (tls_ ? "https://" : "http://") + host() + std::string(path);
}

void LoopbackHttp::script(std::string path, std::vector<Reply> replies) {
    const std::lock_guard lock(state_->mutex);
    if (replies.empty()) {
        state_->scripts.erase(path);
    } else {
        State::Script script;
        for (Reply& reply : replies) script.replies.push_back(std::make_shared<const Reply>(std::move(reply)));
        state_->scripts.insert_or_assign(std::move(path), std::move(script));
    }
}

void LoopbackHttp::serve(std::string prefix, Handler handler) {
    const std::lock_guard lock(state_->mutex);
    state_->handlers.insert_or_assign(std::move(prefix), std::move(handler));
}

void LoopbackHttp::hold_answers() {
    const std::lock_guard lock(state_->mutex);
    state_->answers_held = true;
}

void LoopbackHttp::let_answers_go() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->answers_held = false;
    }
    state_->stopping_changed.notify_all();
}

std::vector<Request> LoopbackHttp::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->log;
}

}  // namespace kv_test
