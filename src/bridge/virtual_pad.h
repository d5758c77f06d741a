#pragma once
// bridge/virtual_pad.h: one PlayStation pad seen as an XInput pad, shared
// between its reader thread, the pad list and the export calls; the reader's
// steps over it; and which pad serves which user slot. The lock type is a
// parameter because the Windows side has no standard mutex in its toolchain.
// Any thread; no step here holds two locks.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "bridge/reports.h"
#include "bridge/xinput_types.h"

namespace kelvoranth::bridge {

template <class Lock>
class [[nodiscard]] Hold {
public:
    explicit Hold(Lock& lock) : lock_(lock) { lock_.lock(); }
    ~Hold() { lock_.unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Lock& lock_;
};

template <class Lock>
class BasicVirtualPad {
public:
    BasicVirtualPad() = default;
    BasicVirtualPad(const BasicVirtualPad&) = delete;
    BasicVirtualPad& operator=(const BasicVirtualPad&) = delete;

    std::atomic<std::uint32_t> packet{1};
    // The game's wanted motor strengths: left high byte in bits 8-15, right in 0-7.
    std::atomic<std::uint32_t> rumble{0};
    std::atomic<bool> connected{false};

    // An accepted report: a changed pad counts a new packet.
    void store(const Gamepad& next) {
        {
            Hold held(lock_);
            if (next != state_) {
                state_ = next;
                packet.fetch_add(1);
            }
        }
        connected.store(true);
    }
    [[nodiscard]] Gamepad read() const {
        Hold held(lock_);
        return state_;
    }

private:
    mutable Lock lock_;
    Gamepad state_;
};

// What a reader remembers between reads.
struct ReaderProgress {
    unsigned empty_reads = 0;
    std::uint32_t last_rumble_sent = 0;
    std::uint8_t sequence = 0;
};

// Twenty empty 100 ms reads (2 s of silence) and the pad no longer serves a slot.
inline constexpr unsigned silent_reads_limit = 19;

template <class Pad>
void on_empty_read(Pad& pad, ReaderProgress& progress) {
    if (++progress.empty_reads > silent_reads_limit) pad.connected.store(false);
}

// A rejected report changes nothing, not even the silence count.
template <class Pad>
void on_report(Pad& pad, ReaderProgress& progress, std::span<const std::uint8_t> report, PadKind kind) {
    const auto parsed = parse_input_report(report, kind);
    if (!parsed) return;
    pad.store(*parsed);
    progress.empty_reads = 0;
}

struct RumbleDue {
    std::uint32_t wanted = 0;
    OutputReport report;
};

// The report to write after a read, when the wanted strengths changed since
// the last one sent; a silent or disabled pad is asked to stop.
template <class Pad>
[[nodiscard]] std::optional<RumbleDue> rumble_due(const Pad& pad, const ReaderProgress& progress, bool enabled,
                                                  PadKind kind) {
    const std::uint32_t wanted = pad.connected.load() && enabled ? pad.rumble.load() : 0;
    if (wanted == progress.last_rumble_sent) return std::nullopt;
    return RumbleDue{wanted, rumble_report(kind, static_cast<std::uint8_t>(wanted >> 8),
                                           static_cast<std::uint8_t>(wanted & 0xFFU), progress.sequence)};
}

// A failed write keeps the old value, so the report is tried again.
inline void rumble_written(ReaderProgress& progress, std::uint32_t wanted, bool written) {
    if (written) progress.last_rumble_sent = wanted;
    progress.sequence = static_cast<std::uint8_t>((progress.sequence + 1) % 16);
}

// The position among the connected PlayStation pads that serves `slot`:
// free slots go in ascending order to the pads in the order they started.
// None for a slot above 3 or one that holds a real XInput pad.
[[nodiscard]] inline std::optional<unsigned> slot_rank(std::uint32_t slot, std::uint8_t real_pad_mask) {
    const unsigned mask = real_pad_mask;
    if (slot > 3 || ((mask >> slot) & 1U) != 0) return std::nullopt;
    unsigned rank = 0;
    for (std::uint32_t below = 0; below < slot; ++below)
        if (((mask >> below) & 1U) == 0) ++rank;
    return rank;
}

// `pads` holds shared pad handles in start order; the caller holds the pad
// list's lock. The handle is copied out, so the pad outlives its reader.
template <class PadList>
[[nodiscard]] typename PadList::value_type pad_for_slot(std::uint32_t slot, std::uint8_t real_pad_mask,
                                                        const PadList& pads) {
    const auto rank = slot_rank(slot, real_pad_mask);
    if (!rank) return {};
    unsigned seen = 0;
    for (const auto& pad : pads) {
        if (!pad->connected.load()) continue;
        if (seen++ == *rank) return pad;
    }
    return {};
}

}  // namespace kelvoranth::bridge
