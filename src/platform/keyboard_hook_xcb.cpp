// The controller keys' hook on X11: a connection of its own on a thread of
// its own (key_session_xcb.h does the work). XCB, not Xlib: a game window
// that closes between two of our questions must cost an error value, not
// the process. XTest sends the keys, XInput 2 tells releases, and XKB's
// detectable auto-repeat keeps a held key from reaching us as a stream of
// releases and presses.
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>
// XKB's header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/env.h"
#include "platform/key_session_xcb.h"
#include "platform/keyboard_hook.h"
#include "platform/xcb_handles.h"

namespace kelvoranth::platform {
namespace {

using xcb::reply_of;

constexpr const char* not_available = "not available on this system";

struct Display {
    xcb::Connection connection;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::uint8_t xinput_opcode = 0;
    [[nodiscard]] xcb_connection_t* c() const { return connection.get(); }
};

// A display named by DISPLAY that can send keys (XTest) and tell releases
// (XInput 2.2); none otherwise, a Wayland session without X included.
std::optional<Display> open_display() {
    const std::optional<std::string> name = env_var("DISPLAY");
    // XCB reads the real environment for an empty name, behind our seam.
    if (!name || name->empty()) return std::nullopt;
    int screen_number = 0;
    Display display{xcb::Connection(xcb_connect(name->c_str(), &screen_number))};
    if (!display.connection || xcb_connection_has_error(display.c()) != 0) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.c()));
    for (int skipped = 0; skipped < screen_number && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
    if (screens.rem == 0) return std::nullopt;
    display.root = screens.data->root;

    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(display.c(), &xcb_test_id);
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(display.c(), &xcb_input_id);
    if (xtest == nullptr || xtest->present == 0 || xinput == nullptr || xinput->present == 0) return std::nullopt;
    const auto version =
        reply_of(display.c(), xcb_input_xi_query_version_reply, xcb_input_xi_query_version(display.c(), 2, 2));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return std::nullopt;
    display.xinput_opcode = xinput->major_opcode;
    return display;
}

xcb_atom_t atom_named(xcb_connection_t* c, const char* name) {
    // Made when missing: the hook watches a property no window manager may
    // have set yet.
    const auto reply =
        reply_of(c, xcb_intern_atom_reply, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Best effort: without XKB a held key's repeats come as release and press
// pairs, which the hook still pairs correctly.
void ask_detectable_auto_repeat(xcb_connection_t* c) {
    const auto used = reply_of(c, xcb_xkb_use_extension_reply, xcb_xkb_use_extension(c, 1, 0));
    if (!used || used->supported == 0) return;
    (void)reply_of(c, xcb_xkb_per_client_flags_reply,
                   xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                            XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0));
}

// What the hook's thread and its owner share. The thread holds it too, so
// an owner dropped on the hook's own thread leaves it whole until the
// thread has seen the stop.
struct HookCore {
    Display display;
    xcb_window_t wake_window = XCB_WINDOW_NONE;
    xcb_atom_t wake_atom = XCB_ATOM_NONE;
    std::optional<x11::KeySession> session;  // the hook thread's

    std::mutex lock;
    std::condition_variable answered_change;
    std::optional<KeyboardHookScope> pending;  // under lock
    bool stop = false;                         // under lock
    std::uint32_t settles_asked = 0;           // under lock
    std::uint32_t settles_answered = 0;        // under lock

    // Any thread: XCB serialises the requests; the thread wakes on the
    // message. A settle's message carries its number, else none.
    void wake(std::uint32_t settle_number = 0) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = wake_window;
        message.type = wake_atom;
        message.data.data32[0] = settle_number;
        xcb_send_event(display.c(), 0, wake_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(display.c());
    }

    // Applies what was asked since; false once the hook is to end.
    bool take_requests() {
        std::optional<KeyboardHookScope> scope;
        {
            std::lock_guard held(lock);
            if (stop) return false;
            scope = std::exchange(pending, std::nullopt);
        }
        if (scope) session->set_scope(std::move(*scope));
        return true;
    }

    // The wake message of settle `number` came: every event the server had
    // for us before it has been handled. A round trip then sees the server
    // do all we asked of it in answer.
    void answer_settle(std::uint32_t number) {
        {
            std::lock_guard held(lock);
            if (number <= settles_answered) return;
        }
        (void)reply_of(display.c(), xcb_get_input_focus_reply, xcb_get_input_focus(display.c()));
        {
            std::lock_guard held(lock);
            settles_answered = number;
        }
        answered_change.notify_all();
    }

    [[nodiscard]] std::optional<std::uint32_t> settle_number_of(const xcb_generic_event_t& event) const {
        if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE) return std::nullopt;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(&event);
        if (message->window != wake_window || message->type != wake_atom) return std::nullopt;
        return message->data.data32[0];
    }

    // Any thread. Answered only once the hook thread reaches this settle's
    // own wake message, which the server queues behind every event it had
    // already sent the hook: answering at any earlier pass of the loop
    // would leave keys the server handed us unanswered.
    bool settle(std::chrono::milliseconds limit) {
        std::uint32_t target = 0;
        {
            std::lock_guard held(lock);
            if (stop) return false;
            target = ++settles_asked;
        }
        wake(target);
        std::unique_lock held(lock);
        return answered_change.wait_for(held, limit, [&] { return settles_answered >= target; });
    }

    void run() {
        session->begin();
        xcb_connection_t* const c = display.c();
        while (take_requests()) {
            xcb_flush(c);
            // Null once the server is gone: nothing is grabbed any more.
            const xcb::Reply<xcb_generic_event_t> event(xcb_wait_for_event(c));
            if (!event) return;
            if (const std::optional<std::uint32_t> number = settle_number_of(*event)) {
                if (*number != 0) answer_settle(*number);
            } else {
                session->handle(*event);
            }
        }
        session->end();
        xcb_flush(c);
    }
};

class XcbKeyboardHook {
public:
    XcbKeyboardHook() = default;
    XcbKeyboardHook(const XcbKeyboardHook&) = delete;
    XcbKeyboardHook& operator=(const XcbKeyboardHook&) = delete;

    ~XcbKeyboardHook() {
        std::shared_ptr<HookCore> core;
        {
            std::lock_guard held(lock_);
            core = core_;
        }
        if (!core) return;
        {
            std::lock_guard held(core->lock);
            core->stop = true;
        }
        core->wake();
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // the thread ends by itself after this event
        else
            thread_.join();
    }

    std::expected<void, std::string> start(std::function<bool(const KeyboardEvent&)> on_key) {
        std::lock_guard held(lock_);
        if (core_) return {};
        std::optional<Display> display = open_display();
        if (!display) return std::unexpected(std::string(not_available));
        auto core = std::make_shared<HookCore>();
        core->display = std::move(*display);
        xcb_connection_t* const c = core->display.c();
        ask_detectable_auto_repeat(c);
        core->wake_atom = atom_named(c, "_KELVORANTH_KEY_HOOK_WAKE");
        const x11::KeySessionAtoms atoms{atom_named(c, "_NET_ACTIVE_WINDOW"), atom_named(c, "_NET_WM_PID")};
        core->wake_window = xcb_generate_id(c);
        xcb_create_window(c, 0, core->wake_window, core->display.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        core->session.emplace(c, core->display.root, core->display.xinput_opcode, atoms, std::move(on_key));
        core->pending = std::move(scope_);
        // Set before the thread starts: it reaches the session through us.
        core_ = core;
        try {
            thread_ = std::thread([core] { core->run(); });
        } catch (const std::system_error& error) {
            core_.reset();
            return std::unexpected(std::string(error.what()));
        }
        return {};
    }

    void set_scope(KeyboardHookScope scope) {
        std::shared_ptr<HookCore> core;
        {
            std::lock_guard held(lock_);
            if (!core_) {
                scope_ = std::move(scope);  // taken up when the hook starts
                return;
            }
            core = core_;
        }
        {
            std::lock_guard held(core->lock);
            core->pending = std::move(scope);
        }
        core->wake();
    }

    bool settle(std::chrono::milliseconds limit) {
        std::shared_ptr<HookCore> core;
        {
            std::lock_guard held(lock_);
            core = core_;
        }
        return core && core->settle(limit);
    }

    // The hook thread's, from inside `on_key`.
    [[nodiscard]] std::optional<std::string> foreground_program() const {
        return core_ && core_->session ? core_->session->foreground_program() : std::nullopt;
    }
    void inject(std::uint16_t key, bool release) const {
        if (core_ && core_->session) core_->session->inject(key, release);
    }

private:
    std::mutex lock_;
    std::shared_ptr<HookCore> core_;  // set once, under lock_
    std::optional<KeyboardHookScope> scope_;
    std::thread thread_;
};

}  // namespace

KeyboardHookCalls make_keyboard_hook() {
    auto hook = std::make_shared<XcbKeyboardHook>();
    return KeyboardHookCalls{
        .start = [hook](std::function<bool(const KeyboardEvent&)> on_key) { return hook->start(std::move(on_key)); },
        .foreground_program = [hook] { return hook->foreground_program(); },
        .inject = [hook](std::uint16_t key, bool release, bool) { hook->inject(key, release); },
        .set_scope = [hook](KeyboardHookScope scope) { hook->set_scope(std::move(scope)); },
        .settle = [hook](std::chrono::milliseconds limit) { return hook->settle(limit); },
    };
}

bool keyboard_hook_available() { return open_display().has_value(); }

}  // namespace kelvoranth::platform
