// The PowerShell run that reads a file's Authenticode signature.
#include "platform/signature_script.h"

#include "platform/utf8_text.h"

namespace kelvoranth::platform {

std::string_view signature_script() noexcept {
    // -LiteralPath keeps brackets in a file name from being read as wildcards. The $false asks for
    // the certificate's subject, not its issuer.
    return "$s = Get-AuthenticodeSignature -LiteralPath $env:KV_SIGNED_FILE; if ($s.Status -ne 'Valid') { "
           "'status:' + $s.Status } else { 'signer:' + $s.SignerCertificate.GetNameInfo('SimpleName', $false) }";
}

ChildCommand signature_command(const std::filesystem::path& system_root, const std::filesystem::path& file) {
    // The full path under `system_root` names the program, so no search through PATH decides which
    // powershell.exe runs.
    return {.program = system_root / "System32" / "WindowsPowerShell" / "v1.0" / "powershell.exe",
            .arguments = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command",
                          std::string(signature_script())},
            .verbatim_arguments = std::nullopt,
            .added_environment = {{std::string(signed_file_variable), path_display_text(file)}}};
}

}  // namespace kelvoranth::platform
