/*
 * Keeps the launch splash's shared record and, under a separate lock, the one slot for its window
 * handle. prepare gives each splash a new generation; later steps pass that number back and do
 * nothing once a newer splash has replaced it.
 */
#include "app/splash_state.h"

#include <mutex>
#include <utility>

#include "platform/lasting.h"

namespace kelvoranth::app {
namespace {

struct AppHandleSlot {
    std::mutex mutex;
    std::shared_ptr<SplashWindows> handle;
};

AppHandleSlot& app_handle_slot() {
    static AppHandleSlot slot;
    return slot;
}

}  // namespace

std::optional<std::uint64_t> SplashState::prepare(SplashPicture picture) {
    auto held = record.lock();
    if (!held) return std::nullopt;
    dismissed.store(false);
    SplashRecord& r = **held;
    // closed is left alone here: show_splash reads it to tell a closing window from one it can
    // reload.
    ++r.generation;
    r.picture = std::move(picture.bytes);
    r.media_type = std::move(picture.media_type);
    r.colour = std::move(picture.colour);
    return r.generation;
}

bool SplashState::if_current(std::uint64_t generation, const std::function<void(SplashRecord&)>& then) {
    auto held = record.lock();
    if (!held || (*held)->generation != generation) return false;
    // Runs before the lock is released, so no prepare can come between the check and the work.
    then(**held);
    return true;
}

bool SplashState::end_if_current(std::uint64_t generation) {
    return if_current(generation, [](SplashRecord& r) {
        r.picture.reset();
        r.colour.clear();
        r.closed = true;
    });
}

SplashState& splash_state() {
    // The splash thread is detached and may still look at the record while
    // the program exits.
    static platform::Lasting<SplashState> state;
    return state.value;
}

void fill_app_handle_slot(std::shared_ptr<SplashWindows> handle) {
    AppHandleSlot& slot = app_handle_slot();
    const std::lock_guard held(slot.mutex);
    if (!slot.handle) slot.handle = std::move(handle);
}

std::shared_ptr<SplashWindows> read_app_handle_slot() {
    AppHandleSlot& slot = app_handle_slot();
    const std::lock_guard held(slot.mutex);
    // The copy shares ownership, so the handle outlives the lock for the caller.
    return slot.handle;
}

}  // namespace kelvoranth::app
