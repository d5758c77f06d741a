// A job log as the job end writes it: the private values built from a
// made-up machine, every line stripped of escapes, then scrubbed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "privacy/fake_machine.h"
#include "privacy/privacy.h"

namespace {

using namespace kelvoranth::privacy;
using testing_support::FakeMachine;

std::string read_fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(KV_FIXTURES_DIR) / "privacy" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

TEST(PrivacySharedLog, LeavesNoPrivateValueBehind) {
    const auto home = testing_support::scratch_folder("home");
    testing_support::make_entries(home, {"Projects/", "OneDrive - Contoso/", "Documents/", ".cargo/"});
    const FakeMachine fake({{"HOME", home.string()},
                            {"USER", "tester"},
                            {"HTTPS_PROXY", "http://proxyuser:hunter22@proxy.corp.example:3128"}},
                           "tester-pc");
    const std::vector<std::string> chosen_folders = {"/mnt/games/Kelvoranth Projects", "", "", ""};
    const auto values = redact_personal_values(home / ".local/share/kelvoranth", chosen_folders, fake.machine());

    std::string home_backslashed = home.string();
    std::ranges::replace(home_backslashed, '/', '\\');
    std::string log = read_fixture("job_log.txt");
    replace_all(log, "{ESC}", "\x1b");
    replace_all(log, "{HOME_BACKSLASHED}", home_backslashed);
    replace_all(log, "{HOME}", home.string());

    std::string shared;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        shared += scrub_private_tokens(strip_ansi_escapes(line), values) + "\n";
    }
    EXPECT_EQ(shared, read_fixture("job_log.scrubbed.txt"));
}

}  // namespace
