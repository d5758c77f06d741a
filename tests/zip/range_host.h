#pragma once
// zip/range_host.h: an HTTP host on 127.0.0.1 that serves whole files and
// answers every `Range: bytes=A-B` request with 206 and exactly those bytes,
// as a web server that lets files be read in place does. Logs the Range text
// of every request. Serves on threads of its own; script and read it from
// the test's thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv_test {

class RangeHost {
public:
    RangeHost();
    ~RangeHost();
    RangeHost(const RangeHost&) = delete;
    RangeHost& operator=(const RangeHost&) = delete;

    // Serves `bytes` at `path` (starting with '/') from now on.
    void serve(std::string path, std::string bytes);
    // "http://127.0.0.1:<port><path>".
    [[nodiscard]] std::string url(std::string_view path) const;
    // The Range header of every request so far, in order ("" for none).
    [[nodiscard]] std::vector<std::string> ranges() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kv_test
