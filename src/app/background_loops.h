// app/background_loops.h: the window face's three background threads: the
// change notifier that tells the page the state changed, and the 2-second
// and 60-second tickers. Started on the main thread; each runs on its own.
#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/shared.h"

namespace kelvoranth::app {

// What the tickers do, each call with the state lock held.
class PeriodicWork {
public:
    virtual ~PeriodicWork() = default;
    // Every 2 s: the bulk queue's turn.
    virtual void bulk_step(state::LauncherState& state) = 0;
    // Every 60 s: the periodic project checks, with their own change signal.
    virtual void project_checks(state::LauncherState& state, const jobs::ChangeSignal& changed) = 0;
};

// The bulk queue and the project checks do not exist in this build yet: the
// tickers run and take the lock, and these steps do nothing.
class NoPeriodicWork final : public PeriodicWork {
public:
    void bulk_step(state::LauncherState&) override {}
    void project_checks(state::LauncherState&, const jobs::ChangeSignal&) override {}
};

// Sends one event per raise burst: swap the flag; when it was set, send at
// once, then pause 50 ms; otherwise park until the next raise. So events go
// out at most every 50 ms plus one send, and one always follows the last
// raise. Stopped and joined on destruction, before what `send` uses is gone.
class ChangeNotifier {
public:
    // `send` runs on the notifier's thread and must not block for long.
    ChangeNotifier(jobs::ChangeSignal changed, std::function<void()> send);
    ~ChangeNotifier();
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

private:
    void run();

    jobs::ChangeSignal changed_;
    std::function<void()> send_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

inline constexpr auto change_event_pause = std::chrono::milliseconds(50);
inline constexpr auto bulk_ticker_period = std::chrono::seconds(2);
inline constexpr auto project_ticker_period = std::chrono::seconds(60);

// Starts both tickers, detached; they run until the process ends (a ticker
// that finds the state broken ends its own thread). Fails with the system's
// words when a thread cannot be started.
[[nodiscard]] std::expected<void, std::string> start_tickers(std::shared_ptr<Shared> shared,
                                                             std::shared_ptr<PeriodicWork> work);

}  // namespace kelvoranth::app
