#include "privacy/fake_machine.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "net/url.h"

namespace kelvoranth::privacy::testing_support {

namespace {

std::filesystem::path scratch_root() {
    return std::filesystem::path(::testing::TempDir()) / ("kv-privacy-" + std::to_string(getpid()));
}

// The scratch homes go when the run ends.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_root(), ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

Machine FakeMachine::machine() const {
    Machine result;
    result.variable = [vars = variables, asked_names = asked](std::string_view name) -> std::optional<std::string> {
        asked_names->emplace(name);
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    result.all_variables = [vars = variables] {
        return std::vector<std::pair<std::string, std::string>>(vars.begin(), vars.end());
    };
    result.host_name = [name = host_name] { return name; };
    result.read_proxy = url_proxy_reader();
    return result;
}

ProxyReader url_proxy_reader() {
    return [](std::string_view value) -> std::optional<ProxyParts> {
        const auto url = net::parse_url(value);
        if (!url) return std::nullopt;
        ProxyParts parts{url->username(), url->password(), std::nullopt};
        if (url->host()) parts.host = url->hostname();
        return parts;
    };
}

std::filesystem::path scratch_folder(std::string_view name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = scratch_root() / test->test_suite_name() / test->name() / std::string(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void make_entries(const std::filesystem::path& root, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (entry.ends_with('/')) {
            std::filesystem::create_directories(root / entry);
        } else {
            std::filesystem::create_directories((root / entry).parent_path());
            std::ofstream(root / entry) << "x";
        }
    }
}

}  // namespace kelvoranth::privacy::testing_support
