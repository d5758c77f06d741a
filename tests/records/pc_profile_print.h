/*
 * Turns a profile into key=value text and each GPU into one braced group, with absent values
 * spelled out as words. GoogleTest finds both overloads by argument-dependent lookup, so they must
 * stay in the namespace of the types they print. The profile overload calls the GPU one for each
 * card and writes the drivers itself.
 */
#pragma once
// Readable failure output for PC profiles: GoogleTest would otherwise print
// them as byte dumps.

#include <ostream>

#include "records/pc_profile.h"

namespace kelvoranth::records {

inline void PrintTo(const GpuInfo& gpu, std::ostream* out) {
    *out << "{\"" << gpu.name << "\", " << vendor_name(gpu.vendor) << ", ";
    if (gpu.vram_gb)
        *out << *gpu.vram_gb << " GiB}";
    else
        *out << "no vram}";
}

inline void PrintTo(const PcProfile& profile, std::ostream* out) {
    // The test is for presence, so a stored 0 prints as 0 and not as none.
    const auto optional = [&](const char* key, const auto& value) {
        *out << key << '=';
        if (value)
            *out << *value;
        else
            *out << "none";
        *out << ' ';
    };
    *out << "gpus=[";
    for (const GpuInfo& gpu : profile.gpus) PrintTo(gpu, out);
    *out << "] ";
    optional("ram_gb", profile.ram_gb);
    optional("cpu", profile.cpu);
    optional("cpu_cores", profile.cpu_cores);
    optional("commit_limit_gb", profile.commit_limit_gb);
    optional("commit_used_gb", profile.commit_used_gb);
    optional("os_version", profile.os_version);
    optional("os_build", profile.os_build);
    *out << "drivers=[";
    for (const GpuDriver& driver : profile.drivers) *out << "{\"" << driver.name << "\", \"" << driver.version << "\"}";
    *out << ']';
}

}  // namespace kelvoranth::records
