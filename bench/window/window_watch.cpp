// window_watch: starts a window program on the X display in DISPLAY and
// reports what a player would see and what it costs: the time from the start
// to the first painted frame (a frame with content, not one flat colour),
// how many frames before it were white, then, once the window has settled,
// the CPU its processes use at rest and their PSS.
//
//   window_watch <label> <settle s> <span s> [--use <s>] -- <program> [arguments…]
//
// One line on standard output: label, first_frame_ms, frames_before,
// white_frames, cores, pss_mib, processes, and the start's wall-clock time
// (spawned_at_ms, to set beside the page's own clock). With --use, the
// window is left that long (its scripted use runs meanwhile), then after
// another settle a second line gives the same figures again, and both looks
// break the PSS down per process and per kind of mapping (standard error),
// with the mappings that grew most.
// The program is ended at the close. Windows watched side by side share the
// engine's library pages, so each one's PSS rises when another one ends: with
// WINDOW_WATCH_PEERS=<n> and WINDOW_WATCH_MEETING=<folder>, a watcher leaves
// its window open after its last look until all n watchers of the run have
// taken theirs (at most five minutes), so every look sees the same neighbours.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Pixel {
    std::uint8_t r, g, b;
    friend bool operator<(const Pixel& a, const Pixel& b) { return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b); }
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

bool near(Pixel a, Pixel b, int by) {
    return std::abs(a.r - b.r) <= by && std::abs(a.g - b.g) <= by && std::abs(a.b - b.b) <= by;
}

bool is_white(Pixel p) { return p.r >= 0xE0 && p.g >= 0xE0 && p.b >= 0xE0; }

// What one grab of the screen shows, against the empty screen's colour.
struct FrameLook {
    bool shown = false;    // something covers the empty screen
    bool painted = false;  // more than one flat colour: the page drew
    bool white = false;    // mostly white
};

class Screen {
public:
    Screen() : connection_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
        if (xcb_connection_has_error(connection_.get()) != 0) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
    }
    [[nodiscard]] bool open() const { return root_ != 0; }

    // Every fourth pixel of every fourth row: enough to tell the looks apart.
    [[nodiscard]] std::vector<Pixel> grab() const {
        xcb_get_image_cookie_t cookie =
            xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, width_, height_, ~0U);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection_.get(), cookie, nullptr), std::free);
        std::vector<Pixel> out;
        if (!reply) return out;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        const std::size_t stride = static_cast<std::size_t>(width_) * 4;
        for (std::size_t y = 0; y < height_; y += 4)
            for (std::size_t x = 0; x < width_; x += 4) {
                const std::uint8_t* p = data + y * stride + x * 4;
                out.push_back(Pixel{p[2], p[1], p[0]});
            }
        return out;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_window_t root_ = 0;
    std::uint16_t width_ = 0, height_ = 0;
};

FrameLook look_of(const std::vector<Pixel>& frame, Pixel empty) {
    std::map<Pixel, std::size_t> counts;
    std::size_t covered = 0, white = 0;
    for (const Pixel p : frame) {
        if (p == empty) continue;
        ++covered;
        if (is_white(p)) ++white;
        ++counts[p];
    }
    FrameLook look;
    if (covered < frame.size() / 100) return look;
    look.shown = true;
    look.white = white * 2 > covered;
    const auto flat =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::size_t other = 0;
    for (const auto& [pixel, count] : counts)
        if (!near(pixel, flat->first, 6)) other += count;
    look.painted = other * 200 > covered;
    return look;
}

std::optional<long> read_number(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

// The process and everything it started, at any depth.
std::set<pid_t> process_tree(pid_t top) {
    std::map<pid_t, pid_t> parent;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto pid = read_number(entry.path().filename().string());
        if (!pid) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        parent[static_cast<pid_t>(*pid)] = ppid;
    }
    std::set<pid_t> tree{top};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent)
            if (tree.contains(ppid) && tree.insert(pid).second) grew = true;
    }
    return tree;
}

// utime + stime of each process, in clock ticks.
std::map<pid_t, long> cpu_ticks(const std::set<pid_t>& tree) {
    std::map<pid_t, long> out;
    for (const pid_t pid : tree) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = read_number(field).value_or(0);
            if (i == 15) stime = read_number(field).value_or(0);
        }
        out[pid] = utime + stime;
    }
    return out;
}

// The kinds a mapping of /proc/<pid>/smaps is counted under.
std::string kind_of(const std::string& name, const std::string& perms) {
    if (name == "[heap]") return "heap";
    if (name.starts_with("[stack")) return "stack";
    if (name.starts_with("/dev/dri") || name.starts_with("/dev/nvidia")) return "gpu";
    if (name.starts_with("/memfd:") || name.starts_with("/dev/shm") || name.starts_with("/SYSV")) return "shm";
    if (name.starts_with("[anon:")) return "anon-named";
    if (name.starts_with("/")) return perms.find('x') != std::string::npos ? "file-code" : "file-data";
    if (name.empty()) return perms.find('x') != std::string::npos ? "anon-exec(jit)" : "anon";
    return "other";
}

struct Mapping {
    std::string kind;
    std::string name;
    long pss_kib = 0;
};

// Each mapping of the process by its start address (the heap's end moves).
std::map<std::string, Mapping> mappings_of(pid_t pid) {
    std::map<std::string, Mapping> out;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    Mapping* current = nullptr;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, name;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields, name);
            name.erase(0, name.find_first_not_of(' '));
            current = &out[range.substr(0, range.find('-'))];
            current->name = name;
            current->kind = kind_of(name, perms);
        } else if (current != nullptr && line.starts_with("Pss:")) {
            current->pss_kib = read_number(line.substr(line.find_first_not_of(' ', 4))).value_or(0);
        }
    }
    return out;
}

using Look = std::map<pid_t, std::map<std::string, Mapping>>;

Look look_at(const std::set<pid_t>& tree) {
    Look look;
    for (const pid_t pid : tree) look[pid] = mappings_of(pid);
    return look;
}

std::string name_of(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Per process and kind, in MiB; with an earlier look, also what grew most.
void print_breakdown(const std::string& label, const Look& now, const Look* before) {
    for (const auto& [pid, maps] : now) {
        std::map<std::string, long> kinds;
        long total = 0;
        for (const auto& [range, mapping] : maps) {
            kinds[mapping.kind] += mapping.pss_kib;
            total += mapping.pss_kib;
        }
        std::string line =
            label + ": " + name_of(pid) + " " + std::to_string(pid) + " pss " + std::to_string(total / 1024) + " MiB:";
        for (const auto& [kind, kib] : kinds)
            if (kib >= 512) line += " " + kind + "=" + std::to_string((kib + 512) / 1024);
        std::fprintf(stderr, "%s\n", line.c_str());
        if (before == nullptr || !before->contains(pid)) continue;
        const auto& was = before->at(pid);
        std::map<std::string, long> kind_was;
        for (const auto& [range, mapping] : was) kind_was[mapping.kind] += mapping.pss_kib;
        std::string grew = "  grew by kind (MiB):";
        for (const auto& [kind, kib] : kinds)
            if (std::abs(kib - kind_was[kind]) >= 1024)
                grew += " " + kind + (kib >= kind_was[kind] ? "+" : "") + std::to_string((kib - kind_was[kind]) / 1024);
        std::fprintf(stderr, "%s\n", grew.c_str());
        std::vector<std::pair<long, std::string>> growth;
        for (const auto& [start, mapping] : maps) {
            const auto old = was.find(start);
            const long delta = mapping.pss_kib - (old == was.end() ? 0 : old->second.pss_kib);
            if (delta >= 1024) growth.emplace_back(delta, start + " " + mapping.kind + " " + mapping.name);
        }
        std::ranges::sort(growth, std::greater{});
        if (growth.size() > 8) growth.resize(8);
        for (const auto& [delta, what] : growth) std::fprintf(stderr, "  +%ld MiB %s\n", delta / 1024, what.c_str());
    }
}

long pss_kib(const std::set<pid_t>& tree) {
    long total = 0;
    for (const pid_t pid : tree) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.starts_with("Pss:")) total += read_number(line.substr(line.find_first_not_of(" ", 4))).value_or(0);
    }
    return total;
}

// Marks this watcher's last look as taken, then waits until every peer's is
// (as many marks in the folder as the run has watchers) or five minutes pass.
void meet_peers() {
    const char* peers = std::getenv("WINDOW_WATCH_PEERS");
    const char* folder = std::getenv("WINDOW_WATCH_MEETING");
    if (peers == nullptr || folder == nullptr) return;
    const long expected = read_number(peers).value_or(0);
    std::error_code error;
    std::ofstream(fs::path(folder) / std::to_string(getpid()));
    const auto give_up = Clock::now() + std::chrono::minutes(5);
    while (Clock::now() < give_up) {
        const auto marks = std::distance(fs::directory_iterator(folder, error), fs::directory_iterator());
        if (error || marks >= expected) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int dashes = 4;
    double use = 0;
    if (argc > 6 && std::string_view(argv[4]) == "--use") {
        use = std::atof(argv[5]);
        dashes = 6;
    }
    if (argc < dashes + 2 || std::string_view(argv[dashes]) != "--") {
        std::fprintf(stderr, "usage: window_watch <label> <settle s> <span s> [--use <s>] -- <program> [arguments...]\n");
        return 2;
    }
    char** command = argv + dashes + 1;
    const std::string label = argv[1];
    const double settle = std::atof(argv[2]);
    const double span = std::atof(argv[3]);
    Screen screen;
    if (!screen.open()) {
        std::fprintf(stderr, "window_watch: no X display\n");
        return 1;
    }
    const std::vector<Pixel> empty_frame = screen.grab();
    const Pixel empty = empty_frame.empty() ? Pixel{0, 0, 0} : empty_frame.front();

    const auto start = Clock::now();
    const auto spawned_at =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "window_watch: could not start %s\n", command[0]);
        return 1;
    }

    // Grab until the first painted frame (or 60 s), counting what came before.
    std::optional<double> first_ms;
    int before_frames = 0, white = 0;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        // The server copies the screen when it takes the request, so a frame it
        // shows was there at this moment, not once the copy has come back and
        // been counted (tens of milliseconds for the whole screen).
        const auto asked = Clock::now();
        const FrameLook look = look_of(screen.grab(), empty);
        const double ms = std::chrono::duration<double, std::milli>(asked - start).count();
        if (look.painted) {
            first_ms = ms;
            if (look.white) ++white;
            break;
        }
        if (look.shown) {
            ++before_frames;
            if (look.white) ++white;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
    }

    const auto measure = [&](const std::string& name, const Look* before) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        const std::set<pid_t> tree = process_tree(child);
        const auto ticks_before = cpu_ticks(tree);
        const auto span_start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(span));
        const auto ticks_after = cpu_ticks(tree);
        const double seconds = std::chrono::duration<double>(Clock::now() - span_start).count();
        long used = 0;
        std::string per_process;
        for (const auto& [pid, ticks] : ticks_after) {
            const auto was = ticks_before.find(pid);
            const long own = ticks - (was == ticks_before.end() ? 0 : was->second);
            used += own;
            per_process += " " + name_of(pid) + "=" + std::to_string(own) + " ticks " +
                           std::to_string(pss_kib({pid}) / 1024) + " MiB";
        }
        const double cores = static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
        const std::set<pid_t> now_tree = process_tree(child);
        const long pss = pss_kib(now_tree);
        std::printf(
            "%-22s first_frame_ms=%s frames_before=%d white_frames=%d cores=%.3f pss_mib=%.1f processes=%zu "
            "spawned_at_ms=%lld\n",
            name.c_str(), first_ms ? std::to_string(static_cast<long>(*first_ms)).c_str() : "none", before_frames,
            white, cores, static_cast<double>(pss) / 1024.0, now_tree.size(), static_cast<long long>(spawned_at));
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%s\n", name.c_str(), per_process.c_str());
        Look look = look_at(now_tree);
        if (use > 0) print_breakdown(name, look, before);
        return look;
    };
    const Look fresh = measure(label, nullptr);
    if (use > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(use));
        measure(label + ", after " + std::to_string(static_cast<long>(use / 60)) + " min", &fresh);
    }
    std::fflush(stdout);
    meet_peers();
    for (const pid_t pid : process_tree(child))
        if (pid != child) kill(pid, SIGTERM);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
