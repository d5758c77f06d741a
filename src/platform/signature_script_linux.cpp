// No PowerShell and no Authenticode here: no signature can be read.
#include "platform/signature_script.h"

namespace kelvoranth::platform {

std::expected<std::string, SignatureRunFailure> run_signature_script(const std::filesystem::path&) {
    return std::unexpected(SignatureRunFailure{SignatureRunFailure::Kind::not_run, std::string(not_available_text)});
}

}  // namespace kelvoranth::platform
