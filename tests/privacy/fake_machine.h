// A machine made up by a test: its variables, host name and a scratch home.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "privacy/privacy.h"

namespace kelvoranth::privacy::testing_support {

struct FakeMachine {
    using Variables = std::map<std::string, std::string, std::less<>>;
    explicit FakeMachine(Variables vars = {}, std::string host = {})
        : variables(std::move(vars)), host_name(std::move(host)) {}

    Variables variables;
    std::string host_name;
    // Every variable name asked for, so a test can show one was never read.
    std::shared_ptr<std::set<std::string, std::less<>>> asked = std::make_shared<std::set<std::string, std::less<>>>();

    [[nodiscard]] Machine machine() const;
};

// The proxy reader the launcher wires in: net/'s URL parser.
[[nodiscard]] ProxyReader url_proxy_reader();

// A fresh empty folder under the test's temporary folder.
[[nodiscard]] std::filesystem::path scratch_folder(std::string_view name);

// Creates each relative path under `root` (a trailing '/' makes a folder).
void make_entries(const std::filesystem::path& root, const std::vector<std::string>& entries);

}  // namespace kelvoranth::privacy::testing_support
