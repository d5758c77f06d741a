/*
 * Runs the update record as a state machine whose slow steps happen on worker threads. Starting a
 * check or a download sets the state at once, replaces the channel and hands the worker its
 * sending end. The worker sends one result and raises the change signal; the state moves on only
 * when `collect_result` is next called. `release_` outlives the state it came from, so a failed or
 * limited download can be tried again and still show its tag.
 */
#include "selfupdate/updater.h"

#include <fmt/format.h>

#include <optional>

#include "launcher/workspace/workspace.h"
#include "net/services/net_services.h"
#include "selfupdate/apply.h"
#include "selfupdate/own_copy.h"
#include "selfupdate/workers.h"

namespace kelvoranth::selfupdate {
namespace {

// Runs `work` on a held thread and sends its result. An exception ends the
// thread without a send, which the next snapshot reads as a stopped task; so
// does a thread that cannot be made.
template <class Work>
void start_worker(platform::HeldThreads& workers, detail::ResultSender sender, const jobs::ChangeSignal& changed,
                  Work work) {
    // A sender can only be moved; holding it through a shared pointer keeps this capture copyable
    // and lets the code below still reach it when no thread starts.
    auto shared_sender = std::make_shared<std::optional<detail::ResultSender>>(std::move(sender));
    const auto started = workers.start([shared_sender, changed, work = std::move(work)]() mutable {
        {
            // Gone before the raise, so the snapshot it leads to sees either
            // the result or a worker that ended without one.
            detail::ResultSender local = std::move(**shared_sender);
            shared_sender->reset();
            try {
                (void)local.send(work());
            } catch (...) {
            }
        }
        changed.raise();
    });
    // Destroys the sender, so `collect_result` finds `sender_gone` and the state does not stay at
    // `Checking` or `Downloading`.
    if (!started) shared_sender->reset();
}

// `Limited` shares the word of `Failed`; in the facts, `limited_until` tells the two apart. A
// state added to the variant needs its own overload here for `std::visit` to compile.
struct StateWord {
    std::string_view operator()(const Idle&) const { return "idle"; }
    std::string_view operator()(const Checking&) const { return "checking"; }
    std::string_view operator()(const Current&) const { return "current"; }
    std::string_view operator()(const Available&) const { return "available"; }
    std::string_view operator()(const Downloading&) const { return "downloading"; }
    std::string_view operator()(const Downloaded&) const { return "downloaded"; }
    std::string_view operator()(const Failed&) const { return "failed"; }
    std::string_view operator()(const Limited&) const { return "failed"; }
};

// The running program's own copy.
std::optional<std::string> running_copy_kept_elsewhere(std::string_view releases_page) {
    const auto place = running_program();
    if (!place) return std::nullopt;  // the swap will say what it cannot read
    return kept_elsewhere(place->program, releases_page);
}

}  // namespace

Updater::Updater() : Updater(nullptr) {}

Updater::Updater(std::shared_ptr<net::NetServices> net)
    : net_(net ? std::move(net) : std::make_shared<net::NetServices>()), copy_check_(running_copy_kept_elsewhere) {}

Updater::~Updater() { stop_workers(); }

// Written out because the running workers must be stopped first: a memberwise move would replace
// `stopping_` without setting it, and letting go of the old workers would then wait for a download
// nobody had told to end.
Updater& Updater::operator=(Updater&& other) noexcept {
    if (this == &other) return *this;
    stop_workers();
    net_ = std::move(other.net_);
    stopping_ = std::move(other.stopping_);
    workers_ = std::move(other.workers_);
    channel_ = std::move(other.channel_);
    restart_error_ = std::move(other.restart_error_);
    release_ = std::move(other.release_);
    state_ = std::move(other.state_);
    progress_ = std::move(other.progress_);
    copy_check_ = std::move(other.copy_check_);
    return *this;
}

void Updater::stop_workers() noexcept {
    // Set before the wait below, so a download can end early. Both pointers are null in a
    // moved-from record, which is why the flag is tested.
    if (stopping_) stopping_->store(true);
    workers_.reset();
}

std::string Updater::releases_page() const { return selfupdate::releases_page(net_->hosts); }

std::optional<std::string> Updater::copy_kept_elsewhere() const {
    return copy_check_ ? copy_check_(releases_page()) : std::nullopt;
}

// `release_` is left alone, so if this check fails, a release found earlier can still be
// downloaded from `Failed`.
void Updater::start_check(const jobs::ChangeSignal& changed) {
    restart_error_.reset();
    state_ = Checking{};
    detail::Channel channel = detail::make_channel();
    // `emplace` destroys the previous receiver first, so a worker still running from an earlier
    // start can no longer deliver into this record.
    channel_.emplace(std::move(channel.receiver));
    start_worker(*workers_, std::move(channel.sender), changed, [net = net_] { return check_for_update(*net); });
}

void Updater::start_download(const jobs::ChangeSignal& changed) {
    std::optional<Release> chosen;
    // Taken as a copy, because `state_` is overwritten below while the release is still needed.
    if (const auto* available = std::get_if<Available>(&state_))
        chosen = available->release;
    else if (std::holds_alternative<Failed>(state_) || std::holds_alternative<Limited>(state_))
        chosen = release_;
    if (!chosen) return;
    restart_error_.reset();
    if (std::optional<std::string> kept = copy_kept_elsewhere()) {
        // Nothing to fetch: the sentence says where this copy's update comes from.
        channel_.reset();
        // `release_` stays, so another attempt from `Failed` asks the copy check again.
        state_ = Failed{std::move(*kept)};
        return;
    }
    // A new object instead of zeroed counters: an earlier download that is still running keeps its
    // own pointer and cannot add to these figures.
    progress_ = std::make_shared<UpdateProgress>();
    state_ = Downloading{};
    detail::Channel channel = detail::make_channel();
    channel_.emplace(std::move(channel.receiver));
    const std::filesystem::path updates_folder = workspace::default_data_dir() / "updates";
    // The thread runs without the state lock, so it gets its own release and shared ownership of
    // the services, progress and stop flag, and reads nothing through `this`.
    start_worker(
        *workers_, std::move(channel.sender), changed,
        [net = net_, release = std::move(*chosen), progress = progress_, changed, updates_folder,
         stopping = stopping_] { return fetch_update(*net, release, *progress, changed, updates_folder, *stopping); });
}

// Returns with the channel kept while the worker is still busy; on both other outcomes the channel
// is dropped, so a result is taken once and `has_pending_result` turns false.
void Updater::collect_result() {
    if (!channel_) return;
    std::optional<WorkerResult> result;
    switch (channel_->try_receive(result)) {
        case detail::Received::nothing_yet: return;
        case detail::Received::sender_gone: state_ = Failed{"Update task stopped unexpectedly."}; break;
        case detail::Received::result:
            if (!*result) {
                state_ = Failed{std::move(result->error())};
            } else {
                state_ = std::move(**result);
                // Copied out because `Downloading` and `Downloaded` are read together with
                // `release_` for the tag. `Current` clears it, so a later failed check cannot
                // offer an outdated release.
                if (const auto* available = std::get_if<Available>(&state_)) release_ = available->release;
                if (std::holds_alternative<Current>(state_)) release_.reset();
            }
            break;
    }
    channel_.reset();
}

// Dropping the channel first keeps a worker that is still running from overwriting the given state
// later.
void Updater::set_state(UpdaterState state, std::optional<Release> release) {
    channel_.reset();
    state_ = std::move(state);
    release_ = std::move(release);
}

std::string limited_sentence(std::uint64_t until, std::uint64_t now) {
    // Handled first, as the unsigned subtraction below would wrap around for a time already past.
    if (until <= now)
        return "GitHub was limiting requests from your network. Try again now, or download the update from the releases "
               "page.";
    // Rounded up, so the wait is never shown as 0 min: 1 second left gives (1 + 59) / 60 = 1, and
    // 61 seconds give 120 / 60 = 2.
    const std::uint64_t minutes = (until - now + 59) / 60;
    return fmt::format(
        "GitHub is limiting requests from your network right now. Try again in {} min, or download the update from "
        "the releases page.",
        minutes);
}

UpdaterFacts Updater::facts(std::uint64_t now) const {
    UpdaterFacts facts;
    facts.state = std::string(std::visit(StateWord{}, state_));
    // `Available` carries its own release. The other states listed fall back on `release_`, while
    // `Idle`, `Checking` and `Current` show no tag even if one is stored.
    if (const auto* available = std::get_if<Available>(&state_)) {
        facts.tag = available->release.tag_name;
    } else if (release_ && (std::holds_alternative<Downloading>(state_) || std::holds_alternative<Downloaded>(state_) ||
                            std::holds_alternative<Failed>(state_) || std::holds_alternative<Limited>(state_))) {
        facts.tag = release_->tag_name;
    }
    if (const auto* failed = std::get_if<Failed>(&state_)) facts.error = failed->sentence;
    if (const auto* limited = std::get_if<Limited>(&state_)) {
        facts.error = limited_sentence(limited->until, now);
        // `until` is in Unix seconds, the fact in milliseconds.
        facts.limited_until = limited->until * 1000;
    }
    facts.restart_error = restart_error_;
    // Read while a download may be writing them, one after the other, so the pair can come from
    // slightly different moments.
    facts.got = progress_->got.load();
    facts.total = progress_->total.load();
    return facts;
}

// The check may finish before the caller has stored the record; its result then waits in the
// channel for the first `collect_result`.
std::unique_ptr<state::SelfUpdateSlot> start_self_update(std::shared_ptr<net::NetServices> net,
                                                         const jobs::ChangeSignal& changed) {
    auto updater = std::make_unique<Updater>(std::move(net));
    updater->start_check(changed);
    return updater;
}

// The cast is unchecked, so storing another `SelfUpdateSlot` type in the state would make it
// undefined behaviour.
Updater& updater_of(state::LauncherState& state) {
    if (!state.self_update) state.self_update = std::make_unique<Updater>();
    // The only kind of record the state is ever given.
    return static_cast<Updater&>(*state.self_update);
}

}  // namespace kelvoranth::selfupdate
