#pragma once
// bench/share.h: what the share dialog gets for a checked payload: the
// title, the compact and indented texts, and a new-issue link of the
// benchmark repository whose query fills in the issue template, the title
// and, when the link stays short enough, the payload. Any thread; pure.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bench/payload.h"
#include "launcher/answers/answers.h"
#include "net/hosts/service_hosts.h"

namespace kelvoranth::bench {

using Share = answers::ShareAnswer;

inline constexpr std::size_t max_link_length = 2000;
inline constexpr std::string_view bad_bench_site_sentence =
    "The benchmark repository's address is not a valid https address.";

// The benchmark repository's new-issue page: an absolute https address with
// no query, made from the code host and the repository settings. Only a
// checked page reaches the link builder.
class NewIssuePage {
public:
    [[nodiscard]] static std::expected<NewIssuePage, std::string> from(const net::ServiceHosts& hosts);
    [[nodiscard]] const std::string& address() const noexcept { return address_; }

private:
    explicit NewIssuePage(std::string address) : address_(std::move(address)) {}
    std::string address_;
};

// The part of the build id after its first ":" (all of it without one),
// cut to 7 characters.
[[nodiscard]] std::string short_build_id(std::string_view build_id);

// "?template=bench.yml&title=…" and, when given, "&payload=…", form-encoded.
[[nodiscard]] std::string issue_link(const NewIssuePage& page, std::string_view title,
                                     const std::optional<std::string>& payload);

// The share with `log_ready` false; the caller sets it.
[[nodiscard]] Share build_share(const BenchPayload& payload, const NewIssuePage& page);

}  // namespace kelvoranth::bench
