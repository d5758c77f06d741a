#pragma once
// runner/line_splitter.h: a stream read in blocks cut into lines at line
// feeds, without copying them: a line that lies wholly inside one block is
// handed on as a view into that block; only a line that a block boundary
// cuts is put together in the splitter's own buffer. Pure; one thread.

#include <cstring>
#include <string>
#include <string_view>

namespace kelvoranth::runner {

class LineSplitter {
public:
    // Calls `on_line(view)` for each line `block` completes, in order,
    // without its line feed; a view lives only until the call returns. The
    // rest of the block waits for the next one (or `finish`).
    template <class OnLine>
    void feed(std::string_view block, OnLine&& on_line) {
        while (!block.empty()) {
            const void* feed = std::memchr(block.data(), '\n', block.size());
            if (feed == nullptr) {
                pending_.append(block);
                has_pending_ = true;
                return;
            }
            const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - block.data());
            if (has_pending_) {
                pending_.append(block.substr(0, length));
                on_line(std::string_view(pending_));
                pending_.clear();
                has_pending_ = false;
            } else {
                on_line(block.substr(0, length));
            }
            block.remove_prefix(length + 1);
        }
    }

    // At the stream's end: a last line without a line feed still counts.
    template <class OnLine>
    void finish(OnLine&& on_line) {
        if (!has_pending_) return;
        on_line(std::string_view(pending_));
        pending_.clear();
        has_pending_ = false;
    }

private:
    std::string pending_;
    bool has_pending_ = false;
};

}  // namespace kelvoranth::runner
