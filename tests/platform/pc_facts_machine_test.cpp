// The PC facts of the machine the tests run on, read through the probe's
// reading rules, checked against what its system files say directly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/pc_facts.h"
#include "records/pc_profile.h"
#include "records/pc_profile_print.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which the callers take as no figure.
std::string whole_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "key<spaces>: value" lines (cpuinfo, meminfo): the first value of `key`.
std::optional<std::string> first_value(const fs::path& path, std::string_view key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Cuts the padding before the colon, so "model name" followed by a tab compares equal to
        // the key.
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        const std::size_t begin = line.find_first_not_of(" \t", colon + 1);
        // A key with a blank value gives an empty string, apart from nullopt for a missing key.
        return begin == std::string::npos ? std::string() : line.substr(begin);
    }
    return std::nullopt;
}

// Adds up a list of ranges: "0-7,9" gives 8 + 1 = 9. A missing file gives 0.
std::uint64_t online_cpu_count() {
    std::istringstream list(whole_file("/sys/devices/system/cpu/online"));
    std::uint64_t count = 0;
    for (std::string range; std::getline(list, range, ',');) {
        const std::size_t dash = range.find('-');
        const std::uint64_t first = std::stoull(range.substr(0, dash));
        const std::uint64_t last = dash == std::string::npos ? first : std::stoull(range.substr(dash + 1));
        count += last - first + 1;
    }
    return count;
}

// Installed memory as online blocks times the block size, or MemTotal where the system shows no
// blocks. MemTotal is lower, as it leaves out what the kernel keeps for itself.
double memory_bytes() {
    const fs::path blocks = "/sys/devices/system/memory";
    std::error_code ec;
    double online = 0;
    // With the error code a missing folder gives no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(blocks, ec)) {
        const std::string name = entry.path().filename().string();
        // The folder holds other entries too, such as block_size_bytes; a block is "memory"
        // followed by a digit.
        if (name.starts_with("memory") && name.size() > 6 && std::isdigit(static_cast<unsigned char>(name[6])) &&
            whole_file(entry.path() / "state").starts_with("online")) {
            ++online;
        }
    }
    const std::string block_size = whole_file(blocks / "block_size_bytes");
    // The size is written in hex without a prefix: 8000000 is 134217728 bytes, so 128 such blocks
    // make 16 GiB.
    if (online > 0 && !block_size.empty()) return online * static_cast<double>(std::stoull(block_size, nullptr, 16));
    const std::optional<std::string> total = first_value("/proc/meminfo", "MemTotal");
    // The figure is in units of 1024 bytes; stod stops at the unit behind it.
    return total ? std::stod(*total) * 1024 : 0;
}

std::optional<std::string> pretty_name() {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

TEST(PcFactsThisMachine, MatchesTheSystemFiles) {
    const std::string facts = probe_pc_facts();
    const records::PcProfile profile = records::read_pc_probe_text(facts);
    std::cout << "facts:   " << facts << "\nprofile: ";
    records::PrintTo(profile, &std::cout);
    if (const std::optional<CommitMemory> commit = commit_memory()) {
        std::cout << "\ncommit:  limit " << records::gib_one_decimal(commit->limit_bytes) << " GiB, used "
                  << records::gib_one_decimal(commit->used_bytes) << " GiB";
    } else {
        std::cout << "\ncommit:  none";
    }
    std::cout << std::endl;

    ASSERT_TRUE(profile.cpu_cores.has_value());
    // Either count will do: the first may be lower where the process is held to some of the CPUs.
    EXPECT_TRUE(*profile.cpu_cores == std::thread::hardware_concurrency() || *profile.cpu_cores == online_cpu_count())
        << *profile.cpu_cores;
    // Both sides are optional, so a machine whose cpuinfo has no such line passes when the profile
    // has no name either.
    EXPECT_EQ(profile.cpu, first_value("/proc/cpuinfo", "model name"));
    EXPECT_EQ(profile.os_version, pretty_name());
    const double bytes = memory_bytes();
    ASSERT_GT(bytes, 0);
    // Rounded to whole GiB but never below 1: 15.4 becomes 15, and 0.4 becomes 1 instead of 0.
    EXPECT_EQ(profile.ram_gb, std::max(1.0, std::round(bytes / (1024.0 * 1024.0 * 1024.0))));
    EXPECT_FALSE(profile.os_build.has_value());
}

}  // namespace
}  // namespace kelvoranth::platform
