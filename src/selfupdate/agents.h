#pragma once
// selfupdate/agents.h: the HTTP agents of the self-update's requests to the
// code host's web host. Private to the module.

#include "net/http/http.h"
#include "net/services/net_services.h"

namespace kelvoranth::selfupdate::detail {

// The manifest: 30 seconds to connect and 30 for the whole request.
[[nodiscard]] net::http::Agent manifest_agent(const net::NetServices& net);
// The release files: 30 seconds to connect and 120 without a byte; no
// limit on the whole transfer, which a slow line needs for a large file.
[[nodiscard]] net::http::Agent file_agent(const net::NetServices& net);

// The rate-limit horizon of an error answer (status 400 or more) by its
// headers alone; none for other answers.
[[nodiscard]] std::optional<std::uint64_t> error_answer_horizon(const net::http::Response& response);

}  // namespace kelvoranth::selfupdate::detail
