/*
 * Names GPU vendors in two forms, for serializing and for matching, and holds the rounding that
 * the profile's figures share.
 */
#include "records/pc_profile.h"

#include <cmath>

namespace kelvoranth::records {

std::string_view vendor_name(GpuVendorKind vendor) noexcept {
    switch (vendor) {
        case GpuVendorKind::NVIDIA: return "NVIDIA";
        case GpuVendorKind::AMD: return "AMD";
        case GpuVendorKind::Intel: return "Intel";
        case GpuVendorKind::Apple: return "Apple";
        // With no default label, a compiler can warn when a new vendor is left out here.
        case GpuVendorKind::Other: break;
    }
    return "Other";
}

std::optional<std::string_view> vendor_word(GpuVendorKind vendor) noexcept {
    switch (vendor) {
        case GpuVendorKind::NVIDIA: return "nvidia";
        case GpuVendorKind::AMD: return "amd";
        case GpuVendorKind::Intel: return "intel";
        case GpuVendorKind::Apple:
        case GpuVendorKind::Other: break;
    }
    return std::nullopt;
}

// std::round already rounds halves away from zero; the name says so at the call.
double round_half_away(double value) noexcept { return std::round(value); }

double gib_one_decimal(double bytes) noexcept {
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    // Scaled by ten so that rounding acts on the first decimal: 12.34 GiB becomes 123.4, then 123,
    // then 12.3.
    return round_half_away(bytes / gib * 10.0) / 10.0;
}

}  // namespace kelvoranth::records
