#include "diagnose/agility/file_set.h"

#include <algorithm>

namespace kelvoranth::diagnose::agility {
namespace {

AgilityFile expected_file(std::string_view name, const std::optional<std::string>& digest) {
    AgilityFile file{std::string(name), {}, !digest.has_value()};
    if (digest) file.digests.push_back(*digest);
    return file;
}

// The published digests of Microsoft's package files are not carried by this
// build (the package feed could not be read when the table was made), so
// every row's files are unknown: they can be named and fetched, never passed
// as checked.
ReleaseTable make_built_in_releases() {
    ReleaseTable table;
    table.default_version = "1.620.2";
    for (const auto& [version, sdk_version] :
         {std::pair{"1.608.3", 608u}, std::pair{"1.610.5", 610u}, std::pair{"1.611.2", 611u}, std::pair{"1.613.3", 613u},
          std::pair{"1.614.1", 614u}, std::pair{"1.615.1", 615u}, std::pair{"1.616.1", 616u}, std::pair{"1.618.5", 618u},
          std::pair{"1.619.6", 619u}, std::pair{"1.620.2", 620u}, std::pair{"1.621.0", 621u}})
        table.rows.push_back(AgilityRelease{version, sdk_version, std::nullopt, std::nullopt});
    return table;
}

}  // namespace

bool is_checkable(const AgilityFileSet& set) noexcept {
    return std::ranges::none_of(set, &AgilityFile::digest_unknown);
}

const ReleaseTable& built_in_releases() {
    static const ReleaseTable table = make_built_in_releases();
    return table;
}

AgilityFileSet agility_file_set(const std::optional<std::string>& core_sha256,
                                const std::optional<std::string>& layers_sha256) {
    return {expected_file(core_dll, core_sha256), expected_file(layers_dll, layers_sha256)};
}

}  // namespace kelvoranth::diagnose::agility
