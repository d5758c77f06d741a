/*
 * Searches a file for one fixed text, piece by piece, carrying a short tail over so that a match
 * split between two reads is still found.
 */
#include "play/controller/program_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/handles.h"

namespace kelvoranth::play::controller {

bool scan_game_for_own_bindings(const std::filesystem::path& program, std::size_t piece_bytes) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
    const platform::UniqueFd fd(::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return false;
    // The text has 20 characters, so at most 19 of them can lie before a cut.
    const std::size_t overlap = own_bindings_text.size() - 1;
    // A read of zero bytes would look like the end of the file.
    piece_bytes = std::max(piece_bytes, std::size_t{1});
    // The last `overlap` bytes of what was read stay in front of the next piece.
    std::string window;
    window.reserve(overlap + piece_bytes);
    std::string piece(piece_bytes, '\0');
    while (true) {
        const ssize_t n = ::read(fd.get(), piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        window.append(piece.data(), static_cast<std::size_t>(n));
        if (window.find(own_bindings_text) != std::string::npos) return true;
        if (window.size() > overlap) window.erase(0, window.size() - overlap);
    }
}

}  // namespace kelvoranth::play::controller
