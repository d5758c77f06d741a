/*
 * Closes a play session and turns it into one record in the project's statistics. The session and
 * its scan are first taken out of the job under the job's lock, so a second call finds no session
 * and does nothing. After that the statistics are ended and the diagnosis runs, and only then is
 * the store locked to complete the record from the project's entry and append it. A telemetry line
 * for the job comes last, when there is both telemetry and a diagnosis.
 */
#include "play/session_end.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/text.h"
#include "platform/utf8_text.h"
#include "play/play_stats_session.h"
#include "play/session_end_impl.h"
#include "records/integrated_gpu.h"
#include "records/rust_install.h"
#include "telemetry/fps_stats.h"
#include "telemetry/session_figures.h"

namespace kelvoranth::play {
namespace {

constexpr std::uint64_t u32_max = std::numeric_limits<std::uint32_t>::max();

// Half away from zero, to one decimal.
double one_decimal(double value) { return std::round(value * 10.0) / 10.0; }

// Rounded to a whole number, then held within 0..4294967295.
std::uint32_t whole_clamped(double value) {
    const double rounded = std::round(value);
    // Written as a negated test so that NaN, which fails every comparison, also gives 0. Together
    // with the upper check it keeps the cast in range, as converting an out-of-range double is
    // undefined behaviour.
    if (!(rounded > 0)) return 0;
    if (rounded >= static_cast<double>(u32_max)) return static_cast<std::uint32_t>(u32_max);
    return static_cast<std::uint32_t>(rounded);
}

// Picks the GPU that `compare_gpus` orders first, the earlier one on a tie. The pointer leads into
// `pc`, so it is good only while that profile lives; null means no profile or no GPU.
const records::GpuInfo* chosen_gpu(const std::optional<records::PcProfile>& pc) {
    if (!pc || pc->gpus.empty()) return nullptr;
    return &*std::min_element(pc->gpus.begin(), pc->gpus.end(), records::compare_gpus);
}

void pc_part(const std::optional<records::PcProfile>& pc, records::SessionRecord& record) {
    const records::GpuInfo* gpu = chosen_gpu(pc);
    // `gvend` always gets a value, "other" when there is no GPU to name, while the remaining
    // fields stay unset if unknown.
    record.gvend = gpu ? workspace::ascii_lower(records::vendor_name(gpu->vendor)) : std::string("other");
    if (gpu) {
        record.gpu = gpu->name;
        if (gpu->vram_gb) record.vram = whole_clamped(*gpu->vram_gb);
        // A driver belongs to the GPU only when the names are exactly equal; otherwise `drv` stays
        // empty. Reading `pc` is fine here since a non-null `gpu` implies a profile.
        const auto driver = std::find_if(pc->drivers.begin(), pc->drivers.end(),
                                         [gpu](const records::GpuDriver& d) { return d.name == gpu->name; });
        if (driver != pc->drivers.end()) record.drv = driver->version;
    }
    if (!pc) return;
    if (pc->ram_gb) record.ram = whole_clamped(*pc->ram_gb);
    record.cpu = pc->cpu;
    if (pc->os_build) record.osb = std::to_string(*pc->os_build);
}

// What steps 1 to 5 take out of the job, under its lock.
struct TakenFromJob {
    std::shared_ptr<StatsPlaySession> session;
    bool stop_requested = false;
    bool through_runner = false;
    records::SessionRecord record;
    std::optional<telemetry::TelemetryScan> scan;
};

// Copies what the later steps need from the job, so that they can run without its lock. Gives
// nullopt when the lock cannot be had or the job carries no `StatsPlaySession`; a session of
// another type stays in the job.
std::optional<TakenFromJob> take_from_job(const jobs::SharedJob& job, const SessionEndRequest& request) {
    auto held = job->lock();
    if (!held) return std::nullopt;
    jobs::Job& record = **held;
    auto session = std::dynamic_pointer_cast<StatsPlaySession>(record.session);
    if (!session) return std::nullopt;
    // This makes the end happen once. The local pointer keeps the session alive after the job lets
    // go of it.
    record.session.reset();

    TakenFromJob taken;
    taken.stop_requested = record.stop_requested;
    taken.through_runner = record.through_runner;
    records::SessionRecord& out = taken.record;
    out.cfg = launch_config(record.run_env, record.run_args, record.menu_text, request.mac_runner, request.memory_mode,
                            request.preset);
    // Lines still in flight find no scan from here on.
    taken.scan = std::exchange(session->telemetry, std::nullopt);
    out.b = records::built_from_label(request.build_folder);
    out.os = "linux";
    pc_part(request.pc, out);
    taken.session = std::move(session);
    return taken;
}

// The order of the tests decides: a requested stop wins over everything, then an end by the
// launcher, and only then does the exit code count. Exit code 1 is thus `stopped` after a stop
// request, `unknown` when the game ran through the runner, and `crash` otherwise.
records::ExitKind exit_kind(const StatsPlaySession& session, bool stop_requested, bool through_runner) {
    if (session.ended_by_launcher || stop_requested)
        return stop_requested ? records::ExitKind::stopped : records::ExitKind::killed;
    if (!session.exit_code || through_runner) return records::ExitKind::unknown;
    return *session.exit_code == 0 ? records::ExitKind::ok : records::ExitKind::crash;
}

std::optional<double> gib_one_decimal(const std::optional<std::uint64_t>& bytes) {
    if (!bytes) return std::nullopt;
    // The `ldexp` divides by 2^30: 2000000000 bytes are about 1.863 GiB and become 1.9.
    return one_decimal(std::ldexp(static_cast<double>(*bytes), -30));
}

void drop_blank(std::optional<std::string>& text) {
    if (text && platform::trim_white_space(*text).empty()) text.reset();
}

// Fills in what is known only once the session is over. It expects `record.fps`, `record.tel` and
// `record.diag` to be set already, because it trims the first and clears blank texts in the other
// two.
void finish_record(records::SessionRecord& record, const StatsPlaySession& session, const play_stats::Record& entry,
                   bool stop_requested, bool through_runner) {
    // Whole seconds, cut rather than rounded: 59999 ms count as 59. The frame-rate window below is
    // held against this length, so it must be set first.
    record.len = entry.session_ms / 1000;
    // The readings' stamps and the session's length come from different
    // clocks: the window never reaches past the session's end.
    if (record.fps) {
        // With t0 10, t1 130 and a length of 120, t1 becomes 120 and t0 stays 10.
        record.fps->t1 = std::min(record.fps->t1, std::max<std::uint64_t>(record.len, record.fps->t0));
        record.fps->t0 = std::min(record.fps->t0, record.fps->t1);
    }
    record.at = session.stats().started_at();
    record.starts = session.stats().launches();
    record.code = session.exit_code;
    record.exit = exit_kind(session, stop_requested, through_runner);
    record.mem.ram = gib_one_decimal(session.peak_ram);
    record.mem.vram = gib_one_decimal(session.peak_vram);
    // Stays unset unless both the peak and the card's size are known, and the size is above zero.
    // The size is the whole number from `pc_part`: for 8 the limit is 7.6, so a peak of 7.7 gives
    // true and 7.5 false.
    if (record.mem.vram && record.vram && *record.vram > 0)
        record.mem.vlim = *record.mem.vram >= 0.95 * static_cast<double>(*record.vram);
    // A text of white space only is stored as absent, so a reader has one form of "not known" to
    // handle.
    for (std::optional<std::string>* text : {&record.b, &record.osb, &record.run, &record.gpu, &record.drv, &record.cpu,
                                             &record.cfg.up, &record.cfg.preset, &record.cfg.msav})
        drop_blank(*text);
    if (record.tel) drop_blank(record.tel->rv);
    if (record.diag) drop_blank(record.diag->agi);
}

std::string one_decimal_or_dash(const std::optional<double>& value) {
    return value ? fmt::format("{:.1f}", *value) : std::string("-");
}

// Characters as code points: every byte but the continuation bytes.
std::size_t code_points(std::string_view text) {
    // Continuation bytes have the top bits 10, which the mask 0xC0 isolates; a two-byte letter
    // such as 0xC3 0xA9 counts once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

std::string joined_or_none(const std::optional<std::vector<std::string>>& list) {
    // An absent list and an empty one read the same in the line.
    if (!list || list->empty()) return "none";
    return fmt::format("{}", fmt::join(*list, ", "));
}

}  // namespace

void finish_play_session(const jobs::SharedJob& job, const SessionEndRequest& request) {
    std::optional<TakenFromJob> taken = take_from_job(job, request);
    if (!taken) return;
    records::SessionRecord& record = taken->record;

    taken->session->end_session();
    // The diagnosis of the kept lines runs before the store is locked.
    if (taken->scan) {
        records::Diag diag = telemetry::session_diag(*taken->scan);
        // An absent list becomes an empty one, so a diagnosed session always carries `kp`.
        diag.kp = known_problem_list(std::move(diag.kp).value_or(std::vector<std::string>{}));
        record.diag = std::move(diag);
    }

    const play_stats::PlayStatsSession& stats = taken->session->stats();
    if (auto guard = stats.store().lock()) {
        const auto entry = (*guard)->find(stats.key());
        // An entry removed since the start gets nothing: the record must not
        // land in another project's statistics.
        if (entry != (*guard)->end()) {
            std::optional<std::uint32_t> dips;
            // Without a bucket both `record.fps` and `dips` stay unset, so no frame-rate figures
            // are made up for a session that has none.
            if (const std::optional<play_stats::FpsBucket> bucket = play_stats::fps_stats(entry->second.readings)) {
                record.fps = bucket->stats;
                dips = bucket->dips;
            }
            if (taken->scan) {
                record.tel = telemetry::session_telemetry(*taken->scan, dips);
            } else if (dips) {
                // Without a scan the dips are the only telemetry there is, and they get a block of
                // their own rather than being lost.
                record.tel = records::Telemetry{};
                record.tel->dips = dips;
            }
            // Must come before the append, which is handed the record as it stands.
            finish_record(record, *taken->session, entry->second, taken->stop_requested, taken->through_runner);
            play_stats::append_session(entry->second, record);
        }
    }

    // Neither the job's lock nor the store's is held any more. `diag` exists only with a scan and
    // `tel` only when the project's entry was found, so the line is left out if either was
    // missing.
    if (record.tel && record.diag) (void)jobs::append_job_line(*job, build_telemetry_line(*record.tel, *record.diag));
}

std::vector<std::string> known_problem_list(std::vector<std::string> ids) {
    // An id over 64 code points is dropped whole, since a shortened one would no longer match its
    // entry.
    std::erase_if(ids, [](const std::string& id) { return code_points(id) > 64; });
    // `unique` removes only neighbouring duplicates, so the sort has to come first. The cap comes
    // last so that duplicates use up no places: 17 ids with 3 repeats leave 14, all kept, while 20
    // different ones keep the first 15 in sorted order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.size() > 15) ids.resize(15);
    return ids;
}

// A known zero prints "0" and an unknown value "-", so the two stay apart in the line.
std::string optional_number_or_dash(std::optional<std::uint32_t> value) {
    return value ? std::to_string(*value) : std::string("-");
}

// The values fill the placeholders by position, so a label and its argument must move together;
// swapping two numbers would still compile and mislabel both.
std::string build_telemetry_line(const records::Telemetry& tel, const records::Diag& diag) {
    return fmt::format(
        "Build telemetry (parser {}): first frame {} s, shader preparation {} s, pipelines made {} loaded {}, "
        "library rejected {}, refused for memory {}, memory guard {}, device lost {}, dips {}; known problems {}; "
        "fixes {}; Agility {}; switches {}",
        1, one_decimal_or_dash(tel.ttff), one_decimal_or_dash(tel.shp), optional_number_or_dash(tel.pmade),
        optional_number_or_dash(tel.ploaded), optional_number_or_dash(tel.prej), optional_number_or_dash(tel.prefused),
        optional_number_or_dash(tel.mguard), optional_number_or_dash(tel.devrm), optional_number_or_dash(tel.dips),
        joined_or_none(diag.kp), joined_or_none(diag.fix), diag.agi.value_or("-"), optional_number_or_dash(diag.sw));
}

}  // namespace kelvoranth::play
