// One sentence per libcurl failure the client can meet; the codes are
// libcurl's documented, stable numbers.
#include "net/http/failure_text.h"

#include <curl/curl.h>

namespace kelvoranth::net::http {
namespace {

// The views point at string literals, which live as long as the program, so `sentence_of` can
// return them without copying.
constexpr std::string_view refused_text = "The server did not take the connection";
constexpr std::string_view timed_out_text = "The server did not answer in time";
constexpr std::string_view no_secure_connection_text = "No secure connection to the server could be made";
constexpr std::string_view untrusted_text = "The server's certificate is not trusted";
constexpr std::string_view nothing_text = "The server closed the connection without answering";
constexpr std::string_view broken_off_text = "The connection to the server broke off";
constexpr std::string_view cut_short_text = "The server's answer ended early";
constexpr std::string_view not_unpacked_text = "The server's answer could not be unpacked";
constexpr std::string_view unreadable_text = "The server's answer could not be read";
constexpr std::string_view proxy_refused_text = "The proxy did not take the connection";
constexpr std::string_view no_memory_text = "There was not enough memory for the request";
constexpr std::string_view bad_link_text = "This link cannot be fetched";
constexpr std::string_view stopped_text = "The transfer was stopped";
// `failure_text` fills the "{}" by plain search and replace. The marker must stay in the text:
// without it the search finds nothing and the replacement throws.
constexpr std::string_view other_failure_template = "The transfer failed (network error {})";

// Gives an empty view for a code without a sentence of its own, which sends `failure_text` to the
// numbered template; no case may therefore use an empty text.
std::string_view sentence_of(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST: return unresolved_host_text;
        case CURLE_COULDNT_RESOLVE_PROXY: return unresolved_proxy_text;
        case CURLE_COULDNT_CONNECT: return refused_text;
        case CURLE_OPERATION_TIMEDOUT: return timed_out_text;
        // Faults in setting up or closing TLS, among them local ones such as an unreadable CA file
        // or a problem with the client's certificate. They stay apart from the next group, where
        // the server's certificate failed a check.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_CACERT_BADFILE: return no_secure_connection_text;
        // Current libcurl headers define CURLE_SSL_CACERT as another name for this number, so
        // listing it as well would be a duplicate case.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return untrusted_text;
        case CURLE_GOT_NOTHING: return nothing_text;
        // Here the connection had been made and failed while data was moving, unlike
        // CURLE_COULDNT_CONNECT, where it never came about.
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return broken_off_text;
        case CURLE_PARTIAL_FILE: return cut_short_text;
        case CURLE_BAD_CONTENT_ENCODING: return not_unpacked_text;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3: return unreadable_text;
        case CURLE_PROXY: return proxy_refused_text;
        case CURLE_OUT_OF_MEMORY: return no_memory_text;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return bad_link_text;
        // Both come from this side of the transfer: a write callback that took fewer bytes than it
        // was given, or a callback that asked curl to stop.
        case CURLE_WRITE_ERROR:
        case CURLE_ABORTED_BY_CALLBACK: return stopped_text;
        // Also catches codes that a newer libcurl may add, so an unfamiliar number still gives a
        // usable message.
        default: return {};
    }
}

}  // namespace

std::string failure_text(int curl_code) {
    const std::string_view sentence = sentence_of(static_cast<CURLcode>(curl_code));
    if (!sentence.empty()) return std::string(sentence);
    std::string text(other_failure_template);
    // The 2 is the length of "{}". Code 47, which has no case above, gives "The transfer failed
    // (network error 47)".
    text.replace(text.find("{}"), 2, std::to_string(curl_code));
    return text;
}

}  // namespace kelvoranth::net::http
