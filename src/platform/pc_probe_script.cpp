/*
 * Holds the PowerShell script that prints the PC facts as JSON, and turns it into the form
 * PowerShell's -EncodedCommand argument takes. The text is repaired to valid UTF-8, rewritten as
 * UTF-16 little-endian bytes and then put into Base64, so the result is plain ASCII without spaces
 * or quotes and needs no escaping on a command line.
 */
#include "platform/pc_probe_script.h"

#include <cstdint>

#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

// A failing query must give nothing rather than stop the script, hence
// SilentlyContinue; the casts then turn nothing into 0 or "", which the
// reader treats as absent. Registry sizes come as QWORD, DWORD or raw bytes.
constexpr std::string_view probe_script = R"ps(
$ErrorActionPreference = 'SilentlyContinue'
function Bytes($v) {
  if ($null -eq $v) { return }
  if ($v -is [byte[]]) {
    if ($v.Length -ge 8) { return [double][BitConverter]::ToUInt64($v, 0) }
    if ($v.Length -ge 4) { return [double][BitConverter]::ToUInt32($v, 0) }
    return
  }
  return [double]$v
}
$adapters = @()
$classKeys = 'HKLM:\SYSTEM\ControlSet001\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318}\0*'
foreach ($key in @(Get-ItemProperty $classKeys)) {
  $size = Bytes $key.'HardwareInformation.qwMemorySize'
  if ($null -eq $size) { $size = Bytes $key.'HardwareInformation.MemorySize' }
  $desc = [string]$key.DriverDesc
  if ($desc -and $size) { $adapters += [ordered]@{ desc = $desc; bytes = $size } }
}
$video = @(Get-CimInstance Win32_VideoController)
$cpus = @(Get-CimInstance Win32_Processor)
$os = Get-CimInstance Win32_OperatingSystem
$facts = [ordered]@{
  gpus = @($video | ForEach-Object { [string]$_.Name })
  adapters = $adapters
  ram = [double](Get-CimInstance Win32_ComputerSystem).TotalPhysicalMemory
  installed = [double](Get-CimInstance Win32_PhysicalMemory | Measure-Object -Property Capacity -Sum).Sum
  cpu = [string]($cpus | Select-Object -First 1).Name
  cpu_cores = [int]($cpus | Measure-Object -Property NumberOfLogicalProcessors -Sum).Sum
  build = [string]$os.BuildNumber
  version = [string]$os.Version
  drivers = @($video | ForEach-Object { [ordered]@{ name = [string]$_.Name; version = [string]$_.DriverVersion } })
}
$facts | ConvertTo-Json -Compress -Depth 4
)ps";

// Low byte first, whatever the byte order of the machine: 0x0041 is appended as 41 00. The unit
// must fit in 16 bits, as higher bits are dropped.
void append_unit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFFU);
    out += static_cast<char>((unit >> 8U) & 0xFFU);
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view pc_probe_script() noexcept { return probe_script; }

std::string script_utf16le_bytes(std::string_view text) {
    // The repair must come first: the loop below reads continuation bytes without checking that
    // they are there.
    const std::string utf8 = lossy_utf8(text);
    std::string out;
    // An upper bound: one UTF-8 byte becomes two at most, and longer sequences grow less or not at
    // all.
    out.reserve(utf8.size() * 2);
    for (std::size_t at = 0; at < utf8.size();) {
        // Well formed after the repair: the lead byte tells the length.
        const auto lead = static_cast<std::uint8_t>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shifted mask keeps the lead byte's payload bits, five for length 2, four for 3 and
        // three for 4. For C3 A9 the lead gives 3, and the next byte makes it 0xE9.
        std::uint32_t c = length == 1 ? lead : lead & (0x7FU >> length);
        for (std::size_t i = 1; i < length; ++i) c = (c << 6U) | (static_cast<std::uint8_t>(utf8[at + i]) & 0x3FU);
        at += length;
        if (c < 0x10000) {
            append_unit(out, c);
        } else {
            // Above 0xFFFF a surrogate pair is needed, ten bits in each half. U+1F600 leaves
            // 0xF600, which becomes D83D and DE00.
            c -= 0x10000;
            append_unit(out, 0xD800U | (c >> 10U));
            append_unit(out, 0xDC00U | (c & 0x3FFU));
        }
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups, padding included: 4 bytes take 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    // The step through uint8_t keeps bytes from 0x80 up from being sign-extended into the other
    // bytes of the group.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // Three bytes make 24 bits, cut into four indexes of six bits: "Man" becomes "TWFu".
        const std::uint32_t group = (byte(at) << 16U) | (byte(at + 1) << 8U) | byte(at + 2);
        out += alphabet[(group >> 18U) & 0x3FU];
        out += alphabet[(group >> 12U) & 0x3FU];
        out += alphabet[(group >> 6U) & 0x3FU];
        out += alphabet[group & 0x3FU];
    }
    const std::size_t left = bytes.size() - at;
    if (left > 0) {
        // Missing bytes count as zero bits, and "=" fills the group to four characters. A lone
        // 0x41 gives "QQ==".
        const std::uint32_t group = (byte(at) << 16U) | (left == 2 ? byte(at + 1) << 8U : 0U);
        out += alphabet[(group >> 18U) & 0x3FU];
        out += alphabet[(group >> 12U) & 0x3FU];
        out += left == 2 ? alphabet[(group >> 6U) & 0x3FU] : '=';
        out += '=';
    }
    return out;
}

std::string encoded_probe_command() { return base64_encode(script_utf16le_bytes(pc_probe_script())); }

}  // namespace kelvoranth::platform
