#pragma once
// support/git_http_backend.h: Git's own smart-HTTP server program run as a
// CGI program behind the loopback host, so tests talk to a real Git server:
// `host.serve("/git/", git_http_handler(root, "/git"))` serves every bare
// repository under `root` at `<host>/git/<name>.git`. Read-only requests
// (GET and HEAD) only.

#include <filesystem>
#include <string_view>

#include "support/loopback_http.h"

namespace kv_test {

[[nodiscard]] LoopbackHttp::Handler git_http_handler(std::filesystem::path project_root, std::string mount);

}  // namespace kv_test
