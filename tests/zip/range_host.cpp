#include "zip/range_host.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kv_test {

struct RangeHost::State {
    httplib::Server server;
    std::thread serving;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<const std::string>> files;
    std::vector<std::string> ranges;
};

RangeHost::RangeHost() : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.server.Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
        std::shared_ptr<const std::string> body;
        {
            const std::lock_guard lock(state.mutex);
            state.ranges.push_back(request.get_header_value("Range"));
            if (const auto file = state.files.find(request.path); file != state.files.end()) body = file->second;
        }
        if (!body) {
            response.status = 404;
            return;
        }
        // The status left unset: the library answers a range request with
        // 206 and asks the provider for the bytes of that range alone, any
        // other request with 200 and the whole file.
        response.set_content_provider(body->size(), "application/zip",
                                      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          sink.write(body->data() + offset, length);
                                          return true;
                                      });
    });
    // One request per connection, so none sits idle when the host stops; the
    // keep-alive time also bounds the wait for a first request, which a
    // loaded machine may send late (a stop ends that wait at once).
    state.server.set_keep_alive_max_count(1);
    state.server.set_keep_alive_timeout(5);
    state.port = state.server.bind_to_any_port("127.0.0.1");
    if (state.port <= 0) throw std::runtime_error("cannot bind a port on 127.0.0.1");
    state.serving = std::thread([&state] { state.server.listen_after_bind(); });
    while (!state.server.is_running()) std::this_thread::yield();
}

RangeHost::~RangeHost() {
    state_->server.stop();
    state_->serving.join();
}

void RangeHost::serve(std::string path, std::string bytes) {
    const std::lock_guard lock(state_->mutex);
    state_->files[std::move(path)] = std::make_shared<const std::string>(std::move(bytes));
}

std::string RangeHost::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

std::vector<std::string> RangeHost::ranges() const {
    const std::lock_guard lock(state_->mutex);
    return state_->ranges;
}

}  // namespace kv_test
