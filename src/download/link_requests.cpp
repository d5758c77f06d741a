/*
 * Sends the small requests of the link resolution and turns transport errors and statuses of 400
 * or more into one sentence. The probe fills a single LinkProbe in two passes, from the headers of
 * a HEAD and then from a ranged GET, whose headers are read later and whose body gives the first
 * bytes. The page and Git questions are one GET each and share the same failure test.
 */
#include "download/link_requests.h"

#include <chrono>

#include "download/download_sentences.h"
#include "platform/windows_texts.h"

namespace kelvoranth::download {
namespace {

namespace http = net::http;

// The order matters: an answer that failed on the way holds no response whose status could be
// read.
bool failed(const std::expected<http::Response, std::string>& answer) { return !answer || answer->status >= 400; }

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The total after the last "/" of a content-range value; "*" and anything
// unreadable give none.
std::optional<std::uint64_t> content_range_total(std::string_view value) {
    // "bytes 0-1023/5000" gives 5000; a value without a slash gives none.
    const std::size_t slash = value.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return platform::parse_unsigned(trimmed(value.substr(slash + 1)), UINT64_MAX);
}

}  // namespace

// Call it only for a failure: a good status would be worded as a failed one too.
std::string download_error_text(const std::expected<http::Response, std::string>& answer) {
    if (!answer) return transport_failure_sentence(answer.error());
    return status_failure_sentence(answer->status);
}

std::expected<LinkProbe, std::string> probe_download_link(const DownloadAgent& agent, std::string_view link) {
    LinkProbe probe = new_link_probe(link);

    // Many servers refuse HEAD (403, 405) yet serve the file: only a missing
    // file or a login ends the probe here.
    const auto head = agent.fetch({http::Method::head, std::string(link)});
    if (!head) return std::unexpected(download_error_text(head));
    if (head->status == 401 || head->status == 404 || head->status == 410)
        return std::unexpected(download_error_text(head));
    // The headers of a refused HEAD describe the refusal, not the file, so they are left out.
    if (head->status < 400) read_probe_headers(probe, *head);

    // The first kilobyte tells the kind of file; a server that ignores the
    // range is read no further than that either.
    const auto first =
        agent.fetch({http::Method::get, std::string(link), {{"Range", std::string(probe_range)}}, probe_head_bytes, 0});
    if (failed(first)) return std::unexpected(download_error_text(first));
    read_probe_headers(probe, *first);
    if (first->status == 206) {
        probe.accepts_ranges = true;
        // The content-length of a partial answer counts the part sent, 1024 bytes at most here;
        // the file's full size stands in content-range.
        if (const auto range = first->header("content-range"))
            if (const auto total = content_range_total(*range)) probe.size = total;
    }
    if (first->body_error) return std::unexpected(transport_failure_sentence(*first->body_error));
    probe.head = first->body.substr(0, probe_head_bytes);
    return probe;
}

std::expected<FetchedPage, std::string> fetch_page(const DownloadAgent& agent, std::string_view link) {
    const auto page = agent.fetch({http::Method::get, std::string(link), {}, page_bytes, 0});
    if (failed(page)) return std::unexpected(download_error_text(page));
    if (page->body_error) return std::unexpected(transport_failure_sentence(*page->body_error));
    FetchedPage fetched{page->final_url, page->body};
    // Keeps the promise of FetchedPage whatever length the agent hands back.
    if (fetched.body.size() > page_bytes) fetched.body.resize(page_bytes);
    return fetched;
}

bool is_git_http_endpoint(const DownloadAgent& agent, std::string_view link) {
    while (link.ends_with('/')) link.remove_suffix(1);
    const http::Request request{http::Method::get, std::string(link) + "/info/refs?service=git-upload-pack", {}, 0, 0};
    const auto answer = agent.fetch(request, std::chrono::seconds(8));
    if (failed(answer) || answer->body_error) return false;
    const auto type = answer->header("content-type");
    // A web server may answer this path with an ordinary page and status 200, so the content type
    // decides.
    return type && type->find("git-upload-pack") != std::string_view::npos;
}

}  // namespace kelvoranth::download
