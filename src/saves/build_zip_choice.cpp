// The program an unpacked build starts: the runtime's own program first,
// then the only program or bundle, then the ranked choice among several.
#include <algorithm>
#include <iterator>

#include "launcher/workspace/workspace.h"
#include "platform/utf8_text.h"
#include "saves/build_zip.h"
#include "saves/build_zip_impl.h"
#include "saves/launch_choice.h"

namespace kelvoranth::saves::detail {

std::expected<std::optional<std::string>, std::string> choose_unpacked_program(
    const Unpacked& unpacked, std::span<const std::string> hints, const std::filesystem::path& destination) {
    const auto& programs = unpacked.programs;
    const auto& bundles = unpacked.bundles;
    std::optional<std::string> ranked;
    // Stays empty for source code or fewer than two programs, so the later test of it only matters
    // when there was a real choice to rank.
    if (!unpacked.is_source && programs.size() >= 2)
        ranked = choose_launch_program(programs, hints, destination, unpacked.scripts);

    std::vector<std::string> runtime;
    std::ranges::copy_if(programs, std::back_inserter(runtime), [](const std::string& path) {
        return workspace::is_quastel_program(platform::path_from_utf8(path));
    });
    // A single runtime program wins over everything else, even in a source archive and even when
    // the ranking picked another.
    if (runtime.size() == 1) return runtime.front();
    if (runtime.size() >= 2) {
        if (unpacked.is_source) return std::nullopt;
        return std::unexpected(std::string(several_executables_text));
    }

    // Bundles count only when no loose program was found. This comes before the source test, so a
    // source archive with one bundle and no programs still starts that bundle.
    if (programs.empty() && bundles.size() == 1) return bundles.front();
    if (programs.size() == 1 && !unpacked.is_source) return programs.front();
    if (ranked) return ranked;
    if (unpacked.is_source) return std::nullopt;
    // With no programs, the bundles left here number zero or at least two, as a single one was
    // returned above.
    if (programs.empty())
        return std::unexpected(std::string(bundles.empty() ? no_program_text : several_programs_text));
    return std::unexpected(std::string(several_executables_text));
}

}  // namespace kelvoranth::saves::detail
