// Any bytes as a Windows program: the export lookup never reads outside them
// (libFuzzer hands over a buffer of exactly their size), answers the same
// twice, and keeps a value it found when more bytes follow, since every read
// that found it lay inside the shorter file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "diagnose/agility/pe_exports.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelvoranth::diagnose::agility::exported_sdk_version;
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    const std::optional<std::uint32_t> value = exported_sdk_version(file);
    require(exported_sdk_version(file) == value);
    if (value) {
        std::vector<std::byte> longer(file.begin(), file.end());
        longer.resize(size + 64, std::byte{0xff});
        require(exported_sdk_version(longer) == value);
    }
    return 0;
}
