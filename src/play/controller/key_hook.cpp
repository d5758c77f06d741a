/*
 * Turns each keyboard event into one of three results: pass it on, swallow it, or swallow it and
 * inject another key. on_key asks decide, which sends releases to release and, once the flag and
 * the program in front allow it, presses to press. held_ links the two, so a release undoes what
 * its press did even when the bindings changed in between. install, game_started and game_ended
 * store new state and then hand the system a fresh scope through update_scope. File scans report
 * back through a cache that they share with the hook.
 */
#include "play/controller/key_hook.h"

#include <cstdio>

#include "platform/system.h"
#include "platform/threads.h"
#include "play/controller/program_scan.h"

namespace kelvoranth::play::controller {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

KeyHookSystem with_defaults(KeyHookSystem system) {
    if (!system.start_hook)
        system.start_hook = [](auto) -> std::expected<void, std::string> {
            return std::unexpected(std::string("not available on this system"));
        };
    // No known program in front means that decide lets every press through.
    if (!system.foreground_program) system.foreground_program = [] { return std::optional<std::string>(); };
    if (!system.inject) system.inject = [](const KeyInjection&) {};
    if (!system.set_scope) system.set_scope = [](platform::KeyboardHookScope) {};
    if (!system.scan)
        system.scan = [](const std::string& program, std::function<void(bool)> done) {
            auto body = [program, done]() { done(scan_game_for_own_bindings(program)); };
            // Without a thread the program stays "being checked": keys pass on.
            (void)platform::start_detached(std::move(body));
        };
    if (!system.report)
        system.report = [](std::string_view line) {
            std::fprintf(stderr, "kelvoranth: %.*s\n", static_cast<int>(line.size()), line.data());
        };
    return system;
}

}  // namespace

bool is_runtime_program(std::string_view path) {
    // Both separators count on every system, and a path without one is taken as a name. Only the
    // name is folded, so the runtime names below must be in lower case: "C:\games\Quastel.EXE" is
    // cut to "Quastel.EXE" and matches.
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    const auto is_named = [name](std::string_view runtime) {
        if (name.size() != runtime.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (ascii_lower(name[i]) != runtime[i]) return false;
        return true;
    };
    // Here the runtime's own build has no extension; its Windows build may
    // still run through the runner for other systems.
    return is_named("quastel.exe") || (!platform::is_windows_system && is_named("quastel"));
}

std::shared_ptr<ControllerKeyHook> ControllerKeyHook::make(KeyHookSystem system) {
    return std::make_shared<ControllerKeyHook>(with_defaults(std::move(system)));
}

ControllerKeyHook::ControllerKeyHook(KeyHookSystem system) : system_(std::move(system)) {}

void ControllerKeyHook::install(bool on, const KeyBindings& bindings) {
    KeyBindings copy = bindings;
    {
        // The copy was made before the lock was taken, so the hook thread waits for a move and not
        // for a copy of the map.
        std::lock_guard held(state_lock_);
        bindings_ = std::move(copy);
    }
    on_.store(on);
    // Runs after the bindings and the flag are stored, since it reads both, and before the early
    // return, so that switching off also empties the system's key list.
    update_scope();
    if (!on) return;
    // A start that reports an error still counts as done for call_once, so the error is reported
    // once and later installs do not start the hook again.
    std::call_once(hook_started_, [this] {
        // Weak: the hook's thread ends with this object, not the other way round.
        auto started = system_.start_hook([weak = weak_from_this()](const platform::KeyboardEvent& event) {
            // An event that arrives after the object is gone gets false and so reaches its
            // program.
            const auto self = weak.lock();
            return self && self->on_key(event);
        });
        if (!started) system_.report("controller keys: the keyboard hook could not start: " + started.error());
    });
}

void ControllerKeyHook::game_started(std::shared_ptr<const platform::HeldProcess> game, const std::string& program) {
    {
        // Both fields change under one lock, so update_scope cannot pair one game with another's
        // program. The block ends before update_scope is called, because that takes the same
        // non-recursive lock.
        std::lock_guard scoped(scope_lock_);
        game_ = std::move(game);
        game_program_ = program;
    }
    // The program's own-bindings check starts now rather than at its first key.
    if (is_runtime_program(program)) (void)maps_keys_for(program);
    update_scope();
}

void ControllerKeyHook::game_ended(const std::shared_ptr<const platform::HeldProcess>& game) {
    {
        std::lock_guard scoped(scope_lock_);
        if (game_ != game) return;  // a later game is running
        game_.reset();
        game_program_.clear();
    }
    update_scope();
}

void ControllerKeyHook::update_scope() {
    // Held until set_scope returns, so two threads cannot deliver their scopes in the wrong order
    // and leave an older one in force. set_scope must therefore not call back into anything that
    // takes this lock.
    std::lock_guard scoped(scope_lock_);
    platform::KeyboardHookScope scope;
    // With the flag off the key list stays empty, but the game is still passed on.
    if (on_.load()) scope.keys = swallowed_keys(bindings());
    scope.game = game_;
    scope.game_program = game_program_;
    system_.set_scope(std::move(scope));
}

KeyBindings ControllerKeyHook::bindings() const {
    std::lock_guard held(state_lock_);
    return bindings_;
}

bool ControllerKeyHook::on_key(const platform::KeyboardEvent& event) {
    const Decision decision = decide(event);
    if (decision.inject) system_.inject(*decision.inject);
    return decision.swallow;
}

ControllerKeyHook::Decision ControllerKeyHook::decide(const platform::KeyboardEvent& event) {
    // Our own injected keys, and every other program's, pass untouched.
    if (event.injected) return {};
    // Releases are handled whatever the flag and the window in front, so every
    // swallowed press gets its matching release.
    if (!event.down) return release(event.key);
    if (!on_.load()) return {};
    const auto program = system_.foreground_program();
    // The order matters: maps_keys_for may start a file scan, so it is asked only about the
    // runtime's own program.
    if (!program || !is_runtime_program(*program) || !maps_keys_for(*program)) return {};
    return press(event.key);
}

ControllerKeyHook::Decision ControllerKeyHook::release(std::uint16_t key) {
    std::optional<HeldKey> entry;
    {
        std::lock_guard held(state_lock_);
        const auto found = held_.find(key);
        // A press that was passed on left no entry, so its release passes too.
        if (found == held_.end()) return {};
        entry = found->second;
        // Without the erase the next press of this key would look like a repeat and inject
        // nothing.
        held_.erase(found);
    }
    if (entry->kind == Held::blocked) return {true, std::nullopt};
    return {true, KeyInjection{entry->target, true, is_extended_key(entry->target)}};
}

bool ControllerKeyHook::maps_keys_for(const std::string& program) {
    {
        std::lock_guard held(cache_->lock);
        const auto found = cache_->programs.find(program);
        if (found != cache_->programs.end()) return found->second == Scanned::mapped;
        // Entered under the same lock as the lookup, so a second caller finds the entry and does
        // not start another scan.
        cache_->programs.emplace(program, Scanned::scanning);
    }
    // Called with the lock released, because done takes it and may run on this very thread. The
    // callback owns a share of the cache, so a scan that outlasts the hook still writes to a live
    // map.
    system_.scan(program, [cache = cache_, program](bool own) {
        std::lock_guard done(cache->lock);
        cache->programs[program] = own ? Scanned::own_bindings : Scanned::mapped;
    });
    return false;
}

ControllerKeyHook::Decision ControllerKeyHook::press(std::uint16_t key) {
    std::lock_guard held(state_lock_);
    if (held_.contains(key)) return {true, std::nullopt};  // the key repeats while held
    // Without bindings every default key belongs to its own control.
    if (bindings_.empty()) return {};
    // The chosen keys are searched before the defaults, because one key can be both. With a first
    // control moved from 0x41 to 0x42 and a second from 0x42 to 0x43, pressing 0x42 injects 0x41,
    // 0x43 injects 0x42, and 0x41 falls to the second loop and is blocked.
    for (const answers::ControllerControl& control : answers::controller_controls) {
        if (current_key(bindings_, control) != key) continue;
        // No entry in held_ is made here, so the release passes like the press.
        if (key == control.default_key) return {};
        held_[key] = HeldKey{Held::remapped, control.default_key};
        return {true, KeyInjection{control.default_key, false, is_extended_key(control.default_key)}};
    }
    for (const answers::ControllerControl& control : answers::controller_controls) {
        if (control.default_key != key) continue;
        // The default key of a moved control: blocked, press and release.
        held_[key] = HeldKey{Held::blocked, 0};
        return {true, std::nullopt};
    }
    return {};
}

}  // namespace kelvoranth::play::controller
