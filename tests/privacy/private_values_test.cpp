// The private values list: which home entries, variables and proxy parts
// count, in which order, and what is skipped.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/env.h"
#include "privacy/fake_machine.h"
#include "privacy/privacy.h"
#include "support/row_name.h"

namespace {

using kelvoranth::privacy::folder_name_variants;
using kelvoranth::privacy::list_subfolder_names;
using kelvoranth::privacy::redact_personal_values;
using kelvoranth::privacy::scrub_private_tokens;
using kelvoranth::privacy::this_machine;
using kelvoranth::privacy::testing_support::FakeMachine;
using kelvoranth::privacy::testing_support::make_entries;
using kelvoranth::privacy::testing_support::scratch_folder;
using kelvoranth::privacy::testing_support::url_proxy_reader;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Strings = std::vector<std::string>;

const std::filesystem::path data_dir = "/var/lib/kv-data";

Strings values_for(const FakeMachine& fake, const Strings& extra = {}) {
    return redact_personal_values(data_dir, extra, fake.machine());
}

TEST(PrivacyHomeEntries, OnlyTellingNamesAreKept) {
    const auto home = scratch_folder("home");
    make_entries(home, {"Documents/", "AppData/", "Saved Games/", "NTUSER.DAT", "ntuser.ini", ".config/", ".bashrc",
                        "snap/", "Desktop/", "Projects/"});
    const FakeMachine fake({{"HOME", home.string()}});
    EXPECT_THAT(values_for(fake), ElementsAre((home / "Projects").string(), home.string(), data_dir.string()));
}

struct CloudDriveCase {
    std::string entry;
    Strings names_before_path;  // the values that come before the entry's path
};

class PrivacyCloudDriveEntry : public ::testing::TestWithParam<CloudDriveCase> {};

TEST_P(PrivacyCloudDriveEntry, AddsItsNamesThenItsPath) {
    const auto home = scratch_folder("home");
    make_entries(home, {GetParam().entry + "/"});
    const FakeMachine fake({{"HOME", home.string()}});
    Strings expected = GetParam().names_before_path;
    expected.push_back((home / GetParam().entry).string());
    expected.push_back(home.string());
    expected.push_back(data_dir.string());
    EXPECT_THAT(values_for(fake), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrivacyCloudDriveEntry,
    ::testing::Values(CloudDriveCase{"OneDrive - Contoso", {"OneDrive - Contoso", "Contoso"}},
                      CloudDriveCase{"OneDrive", {"OneDrive"}},
                      CloudDriveCase{"onedrive-ab", {"onedrive-ab"}},        // "ab" is too short to hide
                      CloudDriveCase{"OneDrive -  \t", {"OneDrive -  \t"}},  // only white space after the dash
                      CloudDriveCase{"OneDriv", {}}),
    kv_test::row_name_by(&CloudDriveCase::entry));  // not a cloud drive: a telling name

TEST(PrivacyHomeEntries, CloudStorageProvidersAddAccountAndPath) {
    const auto home = scratch_folder("home");
    make_entries(home, {"Library/CloudStorage/GoogleDrive-someone@example.com/"});
    const FakeMachine fake({{"HOME", home.string()}});
    const auto provider = home / "Library" / "CloudStorage" / "GoogleDrive-someone@example.com";
    EXPECT_THAT(values_for(fake), ElementsAre("GoogleDrive-someone@example.com", "someone@example.com",
                                              provider.string(), home.string(), data_dir.string()));
}

TEST(PrivacyHomeFolder, HomeWinsOverUserProfileEvenWhenEmpty) {
    const FakeMachine empty_home(FakeMachine::Variables{{"HOME", ""}, {"USERPROFILE", "/profiles/tester"}});
    EXPECT_THAT(values_for(empty_home), ElementsAre(data_dir.string()));
    EXPECT_FALSE(empty_home.asked->contains("USERPROFILE"));

    const FakeMachine profile_only(FakeMachine::Variables{{"USERPROFILE", "/nonexistent/profiles/tester"}});
    EXPECT_THAT(values_for(profile_only), ElementsAre("/nonexistent/profiles/tester", data_dir.string()));
}

TEST(PrivacyEnvironment, NamesProxiesAndExtrasInOrder) {
    const std::string proxy = "http://proxyuser:hunter22@proxy.example:3128";
    const FakeMachine fake({{"OneDrive", "/mnt/c/Users/x/OneDrive - Contoso/"},
                            {"USER", "tester"},
                            {"USERNAME", "   "},
                            {"LOGNAME", "\xff\xfe"},  // not text: skipped
                            {"HOSTNAME", "box"},
                            {"HTTPS_PROXY", " " + proxy + " "},
                            {"https_proxy", proxy},  // the same proxy adds its parts once
                            {"HTTP_PROXY", "not a url"},
                            {"ALL_PROXY", "  "}},
                           "box.example");
    EXPECT_THAT(values_for(fake, {"/games", "", "  ", "/cache"}),
                ElementsAre("OneDrive - Contoso", "Contoso", "/mnt/c/Users/x/OneDrive - Contoso/", "tester", "box",
                            "box.example", data_dir.string(),
                            // proxies: sorted by bytes, each once
                            proxy, "hunter22", "not a url", "proxy.example", "proxyuser",
                            // extras: blank ones dropped
                            "/games", "/cache"));
}

TEST(PrivacyEnvironment, NothingSetLeavesDataFolderAndExtras) {
    const FakeMachine fake;
    EXPECT_THAT(values_for(fake, {"", "/x", " \t"}), ElementsAre(data_dir.string(), "/x"));
}

// A game inherits the launcher's environment and may print it: the values
// of variables whose names look secret are hidden wherever they appear, the
// rest stay readable.
struct SecretVariableCase {
    const char* name;
    const char* variable;
    const char* value;
    bool is_hidden;
};

class PrivacySecretVariables : public ::testing::TestWithParam<SecretVariableCase> {};

TEST_P(PrivacySecretVariables, ValuesAreHiddenByTheNamesLook) {
    const SecretVariableCase& row = GetParam();
    const kelvoranth::platform::EnvOverride env(kelvoranth::platform::EnvValues{{row.variable, row.value}});
    const Strings values = redact_personal_values(data_dir, {}, this_machine(url_proxy_reader()));
    const std::string printed = std::string(row.variable) + "=" + row.value + " and again: " + row.value;
    const std::string expected = std::string(row.variable) + "=<private> and again: <private>";
    EXPECT_EQ(scrub_private_tokens(printed, values), row.is_hidden ? expected : printed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrivacySecretVariables,
    ::testing::Values(SecretVariableCase{"Token", "GITHUB_TOKEN", "ghp_kvPlanted0GithubToken", true},
                      SecretVariableCase{"ApiKey", "MY_API_KEY", "sk-kvPlanted0ApiKey", true},
                      SecretVariableCase{"Secret", "AWS_SECRET_ACCESS_KEY", "kvPlanted0/Aws+Secret", true},
                      SecretVariableCase{"Password", "SERVICE_PASSWORD", "kvPlanted0ServicePassword", true},
                      SecretVariableCase{"LowerCaseName", "db_passwd", "kvPlanted0LowerCase", true},
                      SecretVariableCase{"Credential", "GIT_CREDENTIAL_HELPER_DATA", "kvPlanted0Credential", true},
                      SecretVariableCase{"PlainName", "KV_GAME_LEVEL", "kvPlanted0Level", false},
                      // A switch or a number under such a name is no secret, and would hide
                      // every "false" or "3600" in a log.
                      SecretVariableCase{"FlagValue", "TOKENIZERS_PARALLELISM", "false", false},
                      SecretVariableCase{"NumberValue", "SESSION_TOKEN_TTL", "3600", false}),
    [](const ::testing::TestParamInfo<SecretVariableCase>& row) { return std::string(row.param.name); });

TEST(PrivacyFolderListing, UnreadableFolderIsEmptyAndNamesAreText) {
    EXPECT_TRUE(list_subfolder_names("/nonexistent/kv-privacy").empty());
    const auto folder = scratch_folder("names");
    make_entries(folder, {"caf\xe9", "ok/"});
    EXPECT_THAT(list_subfolder_names(folder), ::testing::UnorderedElementsAre("caf\xEF\xBF\xBD", "ok"));
}

TEST(PrivacyFolderNameVariants, AddTheTextAfterTheFirstDash) {
    EXPECT_THAT(folder_name_variants("OneDrive - Contoso"), ElementsAre("OneDrive - Contoso", "Contoso"));
    EXPECT_THAT(folder_name_variants("Box-Team-Sales"), ElementsAre("Box-Team-Sales", "Team-Sales"));
    EXPECT_THAT(folder_name_variants("Dropbox-\u00a0abc\u3000"), ElementsAre("Dropbox-\u00a0abc\u3000", "abc"));
    EXPECT_THAT(folder_name_variants("Dropbox-ab"), ElementsAre("Dropbox-ab"));
    EXPECT_THAT(folder_name_variants("Dropbox"), ElementsAre("Dropbox"));
}

}  // namespace
