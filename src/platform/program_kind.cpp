/*
 * Tells what kind of program a file is from its first bytes alone, without regard to its name or
 * permissions. The file function reads up to four bytes and hands them to the pure byte rule; a
 * file that cannot be opened or read counts as `Other`.
 */
#include "platform/program_kind.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "platform/handles.h"

namespace kelvoranth::platform {

ProgramKind program_kind_of(std::string_view bytes) noexcept {
    if (bytes.size() >= 2 && bytes.starts_with("MZ")) return ProgramKind::Windows;
    if (bytes.size() >= 2 && bytes.starts_with("#!")) return ProgramKind::Script;
    // The remaining signatures are compared whole, so exactly four bytes are needed; the two-byte
    // ones above also match shorter files.
    if (bytes.size() != 4) return ProgramKind::Other;
    static constexpr std::array<std::string_view, 6> mach_o{"\xFE\xED\xFA\xCE", "\xFE\xED\xFA\xCF", "\xCE\xFA\xED\xFE",
                                                            "\xCF\xFA\xED\xFE", "\xCA\xFE\xBA\xBE", "\xBE\xBA\xFE\xCA"};
    for (std::string_view magic : mach_o)
        if (bytes == magic) return ProgramKind::MachO;
    // Split in two because 'E' is a hex digit and would otherwise join the \x7F escape.
    if (bytes ==
        "\x7F"
        "ELF")
        return ProgramKind::Elf;
    return ProgramKind::Other;
}

ProgramKind program_file_kind(const std::filesystem::path& file) {
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return ProgramKind::Other;
    std::array<char, 4> buffer{};
    // One read, as a short read of a real program is still judged by what came.
    const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
    // Must precede the cast to an unsigned size. An empty file gives 0 and ends as `Other`.
    if (count < 0) return ProgramKind::Other;
    return program_kind_of(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
}

}  // namespace kelvoranth::platform
