// The loopback HTTP server, seen from a real client: scripted replies in
// turn, 404 off the script, the request log, resuming with Range, delays,
// and a destructor that does not wait on an idle client.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kv_test {
namespace {

using namespace std::chrono_literals;

// A header that did not arrive reads as an empty string when a test indexes the map with [], so a
// missing one fails the comparison instead of throwing.
struct Fetched {
    long status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
};

// curl may deliver one body in several pieces, hence the append. Returning any count other than
// the bytes offered would make curl abort the transfer.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// curl hands over one header line per call, line ending included. The status line and the closing
// blank line hold no colon and are passed over; a name that comes twice keeps its last value.
std::size_t keep_header(char* data, std::size_t size, std::size_t count, void* headers) {
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto value_start = line.find_first_not_of(' ', colon + 1);
        const auto value_end = line.find_last_not_of("\r\n");
        // For an empty value such as "X:\r\n" the start lands on index 2, the carriage return, and
        // the end on index 1, the colon, so the comparison picks the empty string.
        std::string value = value_start <= value_end ? line.substr(value_start, value_end - value_start + 1) : "";
        (*static_cast<std::map<std::string, std::string>*>(headers))[name] = std::move(value);
    }
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// The static makes the global initialisation run once, on the first call, even when tests ask for
// handles from several threads at the same time.
CurlHandle new_handle() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    EXPECT_TRUE(initialised);
    return CurlHandle(curl_easy_init());
}

// One request on handle; a handle reused keeps its connection alive between requests.
std::optional<Fetched> fetch(CURL* handle, const std::string& url, const std::vector<std::string>& headers = {},
                             bool head = false) {
    // The handle is given pointers into this local, which die with the call. Each call therefore
    // points a reused handle at its own result before performing.
    Fetched fetched;
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // The star turns proxies off for every host, so a proxy set in the environment cannot come
    // between the test and the loopback server.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, keep_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &fetched.headers);
    const CURLcode result = curl_easy_perform(handle);
    // curl does not copy the header list, so it is detached from the handle before it is freed; a
    // reused handle would otherwise keep a dangling pointer.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);
    // Only a failed transfer lands here. An answer of 404 or 503 is still CURLE_OK and reaches the
    // caller through the status.
    if (result != CURLE_OK) {
        ADD_FAILURE() << url << ": " << curl_easy_strerror(result);
        return std::nullopt;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &fetched.status);
    return fetched;
}

// The temporary handle lives until the whole return expression is done, then closes its
// connection, so each call through this overload connects afresh.
std::optional<Fetched> fetch(const std::string& url, const std::vector<std::string>& headers = {}, bool head = false) {
    return fetch(new_handle().get(), url, headers, head);
}

TEST(LoopbackHttp, ScriptedRepliesComeInTurnAndTheLastRepeats) {
    LoopbackHttp http;
    http.script("/file",
                {{.status = 503, .body = "busy"},
                 {.status = 503, .body = "busy"},
                 {.status = 200, .headers = {{"X-Kind", "archive"}, {"Content-Type", "text/plain"}}, .body = "payload"}});
    std::vector<long> statuses;
    // Four requests against three replies: the fourth has no entry of its own and must get the
    // third again.
    for (int i = 0; i < 4; ++i) {
        auto fetched = fetch(http.url("/file"));
        ASSERT_TRUE(fetched);
        statuses.push_back(fetched->status);
        if (fetched->status == 200) {
            EXPECT_EQ(fetched->body, "payload");
            EXPECT_EQ(fetched->headers["x-kind"], "archive");
            EXPECT_EQ(fetched->headers["content-type"], "text/plain");
        }
    }
    EXPECT_EQ(statuses, (std::vector<long>{503, 503, 200, 200}));
}

TEST(LoopbackHttp, AnUnscriptedPathAnswers404) {
    LoopbackHttp http;
    // Another path is scripted, so the 404 shows that paths are told apart and not merely that the
    // server has nothing to say.
    http.script("/known", {{.body = "here"}});
    auto fetched = fetch(http.url("/unknown"));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 404);
}

TEST(LoopbackHttp, HeadAnswersTheHeadersWithoutTheBody) {
    LoopbackHttp http;
    http.script("/file", {{.headers = {{"ETag", "\"v1\""}}, .body = "0123456789"}});
    auto fetched = fetch(http.url("/file"), {}, /*head=*/true);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->headers["etag"], "\"v1\"");
    // The length is that of the ten-byte body a GET would have brought, although none of it is
    // sent.
    EXPECT_EQ(fetched->headers["content-length"], "10");
    EXPECT_EQ(fetched->body, "");
}

TEST(LoopbackHttp, LogsEveryRequestWithLowerCasedHeaderNames) {
    LoopbackHttp http;
    http.script("/a", {{.body = "a"}});
    ASSERT_TRUE(fetch(http.url("/a"), {"X-Custom-Token: Secret Value"}));
    ASSERT_TRUE(fetch(http.url("/missing?x=1")));
    ASSERT_TRUE(fetch(http.url("/a"), {}, /*head=*/true));

    // Three entries are expected because the unscripted path and the HEAD are logged like any
    // other request. The second one's path comes back without its "?x=1".
    const std::vector<Request> log = http.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/a");
    EXPECT_EQ(log[0].headers.at("x-custom-token"), "Secret Value");
    EXPECT_TRUE(log[0].headers.contains("host"));
    EXPECT_FALSE(log[0].headers.contains("remote_addr"));
    for (const auto& [name, value] : log[0].headers) {
        for (const char c : name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << name;
    }
    EXPECT_EQ(log[1].path, "/missing");
    EXPECT_EQ(log[2].method, "HEAD");
}

// The rows below fill these members by position, so their order matters. RowName takes `name` and
// appends the index, which makes the first row "tail_0".
struct RangeCase {
    std::string name;
    std::string range;
    std::vector<std::pair<std::string, std::string>> reply_headers;
    long status;
    std::string body;
    std::string content_range;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase; without it a failing row prints as raw bytes.
void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.name << " (" << row.range << ")"; }

class LoopbackHttpRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LoopbackHttpRange, AnswersAnOpenRangeWithTheTail) {
    const RangeCase& row = GetParam();
    LoopbackHttp http;
    http.script("/file", {{.headers = row.reply_headers, .body = "0123456789"}});
    auto fetched = fetch(http.url("/file"), {"Range: " + row.range});
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, row.status);
    // The body that goes with a 416 is left open; for that status only the code and the
    // Content-Range are checked.
    if (row.status != 416) {
        EXPECT_EQ(fetched->body, row.body);
    }
    EXPECT_EQ(fetched->headers["content-range"], row.content_range);
}

// The body has ten bytes, at offsets 0 to 9. "bytes=4-" thus yields the six bytes "456789", 9 is
// the last offset that can be served, and 10 is the first to give 416.
INSTANTIATE_TEST_SUITE_P(LoopbackHttp, LoopbackHttpRange,
                         ::testing::Values(RangeCase{"tail", "bytes=4-", {}, 206, "456789", "bytes 4-9/10"},
                                           RangeCase{"from_the_start", "bytes=0-", {}, 206, "0123456789", "bytes 0-9/10"},
                                           RangeCase{"last_byte", "bytes=9-", {}, 206, "9", "bytes 9-9/10"},
                                           RangeCase{"past_the_end", "bytes=10-", {}, 416, "", "bytes */10"},
                                           // The reply speaks for itself: sent as scripted.
                                           RangeCase{"reply_sets_its_own_range",
                                                     "bytes=4-",
                                                     {{"Content-Range", "bytes 0-9/10"}},
                                                     200,
                                                     "0123456789",
                                                     "bytes 0-9/10"}),
                         RowName{});

TEST(LoopbackHttp, ADelayHoldsOnlyItsOwnReply) {
    LoopbackHttp http;
    http.script("/slow", {{.body = "slow", .delay = 1500ms}});
    http.script("/fast", {{.body = "fast"}});
    // Written by the client thread and read by the test's thread while both run, hence atomic.
    std::atomic<bool> slow_done = false;
    std::thread slow_client([&] {
        EXPECT_TRUE(fetch(http.url("/slow")));
        slow_done = true;
    });
    // The slow request is logged on arrival, before its delay.
    while (http.requests().empty()) std::this_thread::sleep_for(1ms);
    const auto fast = fetch(http.url("/fast"));
    // Sampled before the join, after which the flag is true in any case. A server that took
    // requests one by one would answer the fast one only after the 1500 ms, and the flag would
    // already be set here.
    const bool slow_done_before_fast = slow_done;
    // Joined ahead of the ASSERT below: a failed ASSERT returns from the test, and destroying a
    // thread still joinable ends the whole process.
    slow_client.join();
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->body, "fast");
    EXPECT_FALSE(slow_done_before_fast);
    EXPECT_TRUE(slow_done);
}

// A raw client that asked once and now keeps its end of the connection open, saying nothing.
class IdleClient {
public:
    explicit IdleClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A socket that could not be created is -1, which makes connect fail too, so connected()
        // covers both cases.
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Bounds a server that never lets go, so the test fails instead of hanging.
        timeval limit{.tv_sec = 60, .tv_usec = 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~IdleClient() { ::close(socket_); }
    IdleClient(const IdleClient&) = delete;
    IdleClient& operator=(const IdleClient&) = delete;

    [[nodiscard]] bool connected() const { return connected_; }

    // Asks for path and reads up to the end of the answer's headers.
    bool ask(const std::string& path) {
        // No "Connection: close" is sent, and HTTP/1.1 connections persist by default, so the
        // client leaves it to the server to end this one.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(socket_, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) return false;
        std::string answer;
        char buffer[512];
        // The headers may arrive split over several reads, so the search runs over all that was
        // gathered. A read can also swallow bytes of the body; what it leaves unread would be met
        // by closed_by_server().
        while (answer.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        return answer.starts_with("HTTP/1.1 200");
    }

    // True when the server closed the connection (end of stream or reset).
    bool closed_by_server() {
        char byte = 0;
        const ssize_t got = ::recv(socket_, &byte, 1, 0);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int socket_;
    bool connected_ = false;
};

TEST(LoopbackHttp, DestructorReturnsWhileAClientIsIdle) {
    auto http = std::make_unique<LoopbackHttp>();
    http->script("/empty", {{.body = ""}});
    IdleClient idle(http->port());
    ASSERT_TRUE(idle.connected());
    ASSERT_TRUE(idle.ask("/empty"));
    CurlHandle kept = new_handle();
    ASSERT_TRUE(fetch(kept.get(), http->url("/empty")));  // curl keeps its connection for reuse

    // Destroyed here and not at the end of the scope, while both clients still hold their ends
    // open, so that the effect on the idle one can be looked at afterwards.
    http.reset();
    EXPECT_TRUE(idle.closed_by_server());
}

TEST(LoopbackHttp, DestructorCutsShortADelayBeingHeld) {
    auto http = std::make_unique<LoopbackHttp>();
    http->script("/slow", {{.body = "slow", .delay = 1h}});
    // The URL is copied into the thread, which must not touch `http` while the test's thread
    // destroys it.
    std::thread client([url = http->url("/slow")] {
        auto handle = new_handle();
        // Set up by hand because fetch() records a test failure when the transfer breaks off, and
        // that is an allowed ending here.
        curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, keep_body);
        std::string body;
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_perform(handle.get());  // any outcome will do; it must only end
    });
    while (http->requests().empty()) std::this_thread::sleep_for(1ms);
    // The log holds the request before its delay starts, so once the loop above ends the answer is
    // still an hour away, and the join soon after depends on the destructor cutting it short.
    http.reset();
    client.join();
}

}  // namespace
}  // namespace kv_test
