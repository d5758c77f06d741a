// The session-log anonymiser: what each pass replaces and what only looks
// private and stays, one row per case with its exact output.
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "privacy/anonymize.h"
#include "privacy/anonymize_impl.h"

namespace {

using kelvoranth::privacy::anonymize_log;
using kelvoranth::privacy::is_generic_user_name;

struct AnonymizeCase {
    const char* name;
    std::string_view input;
    std::string_view output;
};

class AnonymizeLog : public ::testing::TestWithParam<AnonymizeCase> {};

TEST_P(AnonymizeLog, GivesExactOutput) { EXPECT_EQ(anonymize_log(GetParam().input), GetParam().output); }

std::string row_name(const ::testing::TestParamInfo<AnonymizeCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Basics, AnonymizeLog,
    ::testing::Values(
        AnonymizeCase{"empty", "", ""},
        AnonymizeCase{"no_match", "Loaded 42 shaders in 1.5 s from cache", "Loaded 42 shaders in 1.5 s from cache"},
        AnonymizeCase{"bytes_not_utf8", "ip \xff\xfe 203.0.113.7 \xC3", "ip \uFFFD\uFFFD <private> \uFFFD"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    UserFolders, AnonymizeLog,
    ::testing::Values(
        AnonymizeCase{"windows_home", R"(C:\Users\player1\AppData\Local)", R"(C:\Users\<user>\AppData\Local)"},
        AnonymizeCase{"linux_home", "/home/player2/.cache", "/home/<user>/.cache"},
        AnonymizeCase{"forward_slashes_lower_case", "D:/users/player2/x", "D:/users/<user>/x"},
        AnonymizeCase{"name_with_space", R"(C:\Users\Test Player\notes.txt)", R"(C:\Users\<user>\notes.txt)"},
        AnonymizeCase{"name_runs_to_line_end", "/home/player2 said hi", "/home/<user>"},
        AnonymizeCase{"public", R"(C:\Users\Public\Documents)", R"(C:\Users\Public\Documents)"},
        AnonymizeCase{"default", R"(C:\Users\Default\x)", R"(C:\Users\Default\x)"},
        AnonymizeCase{"all_users", R"(C:\Documents and Settings\All Users\x)", R"(C:\Documents and Settings\All Users\x)"},
        AnonymizeCase{"default_user", R"(C:\Documents and Settings\Default User\x)",
                      R"(C:\Documents and Settings\Default User\x)"},
        AnonymizeCase{"variable", R"(C:\Users\%USERNAME%\x)", R"(C:\Users\%USERNAME%\x)"},
        AnonymizeCase{"own_token", R"(C:\Users\<user>\x)", R"(C:\Users\<user>\x)"},
        AnonymizeCase{"tilde", "/home/~x/y", "/home/~x/y"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    UserSettings, AnonymizeLog,
    ::testing::Values(AnonymizeCase{"colon", "username: player1", "username: <user>"},
                      AnonymizeCase{"hyphen_equals", "Login-Name=player2 ok", "Login-Name=<user> ok"},
                      AnonymizeCase{"no_separator", "logname player1", "logname player1"},
                      AnonymizeCase{"placeholder", "username: <none>", "username: <none>"},
                      AnonymizeCase{"variable", "username=%USER%", "username=%USER%"},
                      AnonymizeCase{"env_assignment", "USER=player1", "USER=<user>"},
                      AnonymizeCase{"env_lower_case", "user=player1", "user=player1"},
                      AnonymizeCase{"across_line_break", "username:\n  player1", "username:\n  <user>"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    MailAndHardware, AnonymizeLog,
    ::testing::Values(AnonymizeCase{"clone_address", "git@github.com:o/r.git", "git@github.com:o/r.git"},
                      AnonymizeCase{"clone_address_upper", "GiT@example.org", "GiT@example.org"},
                      AnonymizeCase{"mail", "mail a.b+c@mail.example.co.uk now", "mail <private> now"},
                      AnonymizeCase{"mac_hyphens", "a4-5e-60-c2-11-0b", "<private>"},
                      AnonymizeCase{"mac_mixed", "nic a4:5e-60:c2:11:0b up", "nic <private> up"},
                      AnonymizeCase{"mac_zero", "00:00:00:00:00:00", "00:00:00:00:00:00"},
                      AnonymizeCase{"mac_broadcast", "FF:ff:FF:ff:FF:ff", "FF:ff:FF:ff:FF:ff"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Ipv4, AnonymizeLog,
    ::testing::Values(
        AnonymizeCase{"public", "203.0.113.7", "<private>"},
        AnonymizeCase{"after_key", "ip: 203.0.113.7", "ip: <private>"},
        AnonymizeCase{"sentence_end", "It came from 203.0.113.7.", "It came from <private>."},
        AnonymizeCase{"private_10", "10.1.2.3", "10.1.2.3"}, AnonymizeCase{"loopback", "127.0.0.1", "127.0.0.1"},
        AnonymizeCase{"zero", "0.0.0.0", "0.0.0.0"}, AnonymizeCase{"multicast", "224.0.0.1", "224.0.0.1"},
        AnonymizeCase{"broadcast", "255.255.255.255", "255.255.255.255"},
        AnonymizeCase{"link_local", "169.254.1.1", "169.254.1.1"},
        AnonymizeCase{"shared_low", "100.64.0.1", "100.64.0.1"},
        AnonymizeCase{"shared_high", "100.127.9.9", "100.127.9.9"},
        AnonymizeCase{"private_192", "192.168.1.20", "192.168.1.20"},
        AnonymizeCase{"private_172_low", "172.16.0.1", "172.16.0.1"},
        AnonymizeCase{"private_172_high", "172.31.255.255", "172.31.255.255"},
        AnonymizeCase{"over_255", "300.1.1.1", "300.1.1.1"}, AnonymizeCase{"public_172", "172.32.0.1", "<private>"},
        AnonymizeCase{"public_100", "100.128.0.1", "<private>"}, AnonymizeCase{"public_169", "169.253.1.1", "<private>"},
        AnonymizeCase{"after_version", "version 203.0.113.7", "version 203.0.113.7"},
        AnonymizeCase{"after_ver_dot", "ver. 203.0.113.7", "ver. 203.0.113.7"},
        AnonymizeCase{"after_build_equals", "build=203.0.113.7", "build=203.0.113.7"},
        AnonymizeCase{"after_v_colon", "v: 203.0.113.7", "v: 203.0.113.7"},
        AnonymizeCase{"after_driver", "driver 203.0.113.7", "driver 203.0.113.7"},
        AnonymizeCase{"after_server", "server 203.0.113.7", "server 203.0.113.7"},
        AnonymizeCase{"five_numbers", "1.2.3.4.5", "1.2.3.4.5"}, AnonymizeCase{"letter_before", "x1.2.3.4", "x1.2.3.4"},
        AnonymizeCase{"underscore_before", "_203.0.113.7", "_203.0.113.7"},
        AnonymizeCase{"context_is_twelve_characters", "the version number is 203.0.113.7",
                      "the version number is <private>"},
        AnonymizeCase{"arabic_indic_digits", "\u0662\u0660\u0663.\u0660.\u0661\u0661\u0663.\u0667",
                      "\u0662\u0660\u0663.\u0660.\u0661\u0661\u0663.\u0667"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    Ipv6, AnonymizeLog,
    ::testing::Values(
        AnonymizeCase{"short", "2001:db8::1", "<private>"}, AnonymizeCase{"zone", "fe80::1%12", "<private>%12"},
        AnonymizeCase{"full", "2001:0db8:0000:0000:0000:ff00:0042:8329", "<private>"},
        AnonymizeCase{"loopback", "::1", "::1"}, AnonymizeCase{"unspecified", "::", "::"},
        AnonymizeCase{"full_zero", "0:0:0:0:0:0:0:0", "0:0:0:0:0:0:0:0"}, AnonymizeCase{"zero_short", "0::0", "0::0"},
        AnonymizeCase{"two_double_colons", "1::2::3", "1::2::3"}, AnonymizeCase{"time", "12:34:56", "12:34:56"},
        AnonymizeCase{"path_of_names", "quastel_gpu::host", "quastel_gpu::host"}),
    row_name);

INSTANTIATE_TEST_SUITE_P(
    UuidsAndSerials, AnonymizeLog,
    ::testing::Values(
        AnonymizeCase{"nil_uuid", "00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
        AnonymizeCase{"uuid", "id 123e4567-e89b-12d3-a456-426614174000 ok", "id <private> ok"},
        AnonymizeCase{"nil_uuid_after_key", "uuid: 00000000-0000-0000-0000-000000000000", "uuid: <private>"},
        AnonymizeCase{"serial", "serial: ABC123XYZ", "serial: <private>"},
        AnonymizeCase{"short_hex_literal", "S/N=0x1A2B", "S/N=0x1A2B"},
        AnonymizeCase{"hwid_too_short", "hwid: 0xABC", "hwid: 0xABC"},
        AnonymizeCase{"long_hex_literal", "hwid: 0x123456789AB", "hwid: <private>"},
        AnonymizeCase{"machine_id_placeholder", "machine-id: default", "machine-id: default"},
        AnonymizeCase{"serial_no_placeholder", "Serial No: Public", "Serial No: Public"},
        AnonymizeCase{"serial_under_six", "serial: 12345", "serial: 12345"},
        AnonymizeCase{"serial_across_line_break", "serial:\n ABC123XYZ", "serial:\n <private>"},
        AnonymizeCase{"folder_never_across_line_break", "/home/player2\nnext line", "/home/<user>\nnext line"}),
    row_name);

struct GenericCase {
    const char* name;
    std::string_view candidate;
    bool generic;
};

class GenericUserName : public ::testing::TestWithParam<GenericCase> {};

TEST_P(GenericUserName, TellsPlaceholdersFromNames) {
    EXPECT_EQ(is_generic_user_name(GetParam().candidate), GetParam().generic);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GenericUserName,
    ::testing::Values(GenericCase{"token", "<user>", true}, GenericCase{"variable", "%USERNAME%", true},
                      GenericCase{"tilde", "~", true}, GenericCase{"dollar", "$HOME", true},
                      GenericCase{"public_with_spaces", " Public ", true},
                      GenericCase{"default_user_capitals", "DEFAULT USER", true}, GenericCase{"empty", "", false},
                      GenericCase{"dollar_after_space", " $HOME", false}, GenericCase{"real_name", "player1", false}),
    [](const ::testing::TestParamInfo<GenericCase>& row) { return std::string(row.param.name); });

TEST(AnonymizeLogLimits, LineTheEngineCannotFinishGoesWhole) {
    // A budget too small for the first pass to read the line.
    EXPECT_EQ(kelvoranth::privacy::detail::anonymize_log_within("mail player@example.com from /home/player2", 1),
              "<private>");
}

TEST(AnonymizeLogLimits, MegabyteLineIsReadWhole) {
    const std::string piece = "mail a@b.example ip 203.0.113.7 mac a4-5e-60-c2-11-0b uuid: 123e4567-e89b ok ";
    const std::string piece_result = anonymize_log(piece);
    ASSERT_EQ(piece_result, "mail <private> ip <private> mac <private> uuid: <private> ok ");
    std::string line;
    std::string expected;
    while (line.size() < 1'000'000) {
        line += piece;
        expected += piece_result;
    }
    EXPECT_EQ(anonymize_log(line), expected);
}

TEST(AnonymizeLogLimits, AdversarialMegabyteLinesGiveAText) {
    // Long runs that make the patterns retry at every position: whatever comes
    // back holds no address of the line.
    const std::vector<std::string> lines = {std::string(1'000'000, 'a') + "@b.example",
                                            std::string(1'000'000, ':') + "1",
                                            "username: " + std::string(1'000'000, 'x')};
    for (const std::string& line : lines) {
        const std::string out = anonymize_log(line);
        EXPECT_EQ(out.find("@b.example"), std::string::npos);
        EXPECT_LE(out.size(), line.size());
    }
}

TEST(AnonymizeLogThreads, SeveralCallersShareThePatterns) {
    const std::string line = R"(C:\Users\player1\x user 203.0.113.7 2001:db8::1)";
    const std::string expected = R"(C:\Users\<user>\x user <private> <private>)";
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::string& result : results) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) result = anonymize_log(line);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
