#pragma once
// play/controller/key_hook.h: the controller keys. The player's chosen key
// for a control is swallowed and the control's default key injected in its
// place while the runtime's own program (quastel.exe) is in front, unless
// that program's file brings bindings of its own; the default key of a
// moved control is blocked. One object for the launcher's life, made by the
// app and handed to the launcher state as its controller hook; `install`
// from the action or start-up thread, `on_key` from the hook thread, the
// program scans on threads of their own. The key-state lock and the
// program-cache lock are never held together; keys are injected after both
// are released.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard_hook.h"
#include "play/controller/key_rules.h"

namespace kelvoranth::play::controller {

struct KeyInjection {
    std::uint16_t key = 0;
    bool release = false;
    bool extended = false;
    friend bool operator==(const KeyInjection&, const KeyInjection&) = default;
};

// The system behind the hook. Without hook calls it answers "not available
// on this system" (`system_key_hook` in key_hook_system.h gives the
// platform's); the scan defaults to a detached thread and the report to a
// line on the standard error.
struct KeyHookSystem {
    std::function<std::expected<void, std::string>(std::function<bool(const platform::KeyboardEvent&)>)> start_hook;
    std::function<std::optional<std::string>()> foreground_program;
    std::function<void(const KeyInjection&)> inject;
    // The keys the hook would swallow and the running game, for a system
    // that must take keys beforehand (X11); any thread.
    std::function<void(platform::KeyboardHookScope)> set_scope;
    // Runs the file scan of a program and then calls `done` with its answer
    // (true: the program has bindings of its own), on any thread.
    std::function<void(const std::string& program, std::function<void(bool own)> done)> scan;
    std::function<void(std::string_view line)> report;
};

class ControllerKeyHook : public std::enable_shared_from_this<ControllerKeyHook> {
public:
    // Empty members of `system` get the defaults.
    [[nodiscard]] static std::shared_ptr<ControllerKeyHook> make(KeyHookSystem system = {});

    // The bindings are copied whole and the on flag set; the first time the
    // flag is on the hook starts (once per process; it is never removed, and
    // with the flag off it lets every key-down through). Held keys survive.
    void install(bool on, const KeyBindings& bindings);

    // One key event: true swallows it. What to inject is sent before returning.
    bool on_key(const platform::KeyboardEvent& event);

    // The play's game started from `program` (its first process held), and
    // ended. Where keys are taken beforehand they are taken only while a
    // window of that process tree is in front. Any thread.
    void game_started(std::shared_ptr<const platform::HeldProcess> game, const std::string& program);
    void game_ended(const std::shared_ptr<const platform::HeldProcess>& game);

    [[nodiscard]] bool is_on() const { return on_.load(); }
    [[nodiscard]] KeyBindings bindings() const;

    explicit ControllerKeyHook(KeyHookSystem system);

private:
    enum class Held : std::uint16_t { remapped = 1, blocked = 2 };
    struct HeldKey {
        Held kind;
        std::uint16_t target;
    };
    enum class Scanned : std::uint8_t { mapped = 0, own_bindings = 1, scanning = 2 };
    struct ProgramCache {
        std::mutex lock;
        std::map<std::string, Scanned, std::less<>> programs;
    };

    struct Decision {
        bool swallow = false;
        std::optional<KeyInjection> inject;
    };
    Decision decide(const platform::KeyboardEvent& event);
    Decision release(std::uint16_t key);
    Decision press(std::uint16_t key);
    // Whether keys are mapped for this program; a program seen for the first
    // time starts its scan and is left alone meanwhile.
    bool maps_keys_for(const std::string& program);
    // Tells the system what to take now; scope_lock_ first, then state_lock_.
    void update_scope();

    KeyHookSystem system_;
    mutable std::mutex state_lock_;
    std::map<std::uint16_t, HeldKey> held_;
    KeyBindings bindings_;
    std::atomic<bool> on_{false};
    std::once_flag hook_started_;
    std::shared_ptr<ProgramCache> cache_ = std::make_shared<ProgramCache>();
    std::mutex scope_lock_;
    std::shared_ptr<const platform::HeldProcess> game_;  // under scope_lock_
    std::string game_program_;                           // under scope_lock_
};

// "quastel.exe" as the last name of a path, ASCII case ignored; on other
// systems also the runtime's own program there, "quastel".
[[nodiscard]] bool is_runtime_program(std::string_view path);

}  // namespace kelvoranth::play::controller
