// Freeing the install drive over real folders in a temporary workspace: which
// caches go, which stay and why, the job's log and the final sentence; then,
// as root, the whole fix on a real small drive (a 6.5 GiB tmpfs in a mount
// namespace of the test's own) with a game running from a copy of sleep.
#include "diagnose/drive_fix.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/guarded.h"
#include "launcher/jobs/job.h"
#include "launcher/workspace/workspace.h"
#include "platform/free_space.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Answer = std::expected<std::uint32_t, std::string>;

constexpr std::uint64_t gib = std::uint64_t{1} << 30;
constexpr std::string_view current_repo = "Owner/Game";  // its slug: Owner_Game

double gigabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / static_cast<double>(gib); }

std::string text_of(const FixResult& result) { return result ? "succeeded: " + *result : "failed: " + result.error(); }

Lines log_of(Guarded<jobs::Job>& job) {
    auto held = job.lock();
    return held ? (*held)->log.copy_from() : Lines{};
}

void make_cache(const fs::path& cache) {
    kv_test::write_text(cache / "shaders.bin", "shaders");
    kv_test::write_text(cache / "pipelines" / "a.bin", "pipeline");
}

bool holds_cache(const fs::path& cache) { return kv_test::names_in(cache) == Lines{"pipelines", "shaders.bin"}; }

fs::path system_sleep() { return fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep"); }

TEST(OtherCacheFolders, LeaveOutTheCurrentProjectInAnyAsciiCaseAndAgilityExactly) {
    const kelvoranth::testing::TempDir temp;
    const fs::path root = temp.path() / "cache";
    for (const char* name : {"Studio_Café", "STUDIO_CAFé", "studio_cafÉ", "agility", "Agility", "bob"})
        fs::create_directories(root / name);
    kv_test::write_text(root / "notes.txt", "not a folder");
    fs::create_directory_symlink(root / "bob", root / "linked");

    Lines names = other_cache_folders(root, "Studio_Café");
    std::ranges::sort(names);
    // É is no ASCII letter: that folder belongs to another project.
    EXPECT_EQ(names, (Lines{"Agility", "bob", "studio_cafÉ"}));
    EXPECT_EQ(other_cache_folders(temp.path() / "missing", "Studio_Café"), Lines{});
}

// A workspace in a temporary folder, the current project "Owner/Game", and
// a free-space answer the test chooses, so the sentences are exact.
class DriveFix : public ::testing::Test {
protected:
    DriveFix() { workspace.set_data_dir_override(temp.path().string()); }

    FixResult run(const ProgramCount& count, std::optional<std::uint64_t> free = 10 * gib) {
        return free_install_drive(current_repo, job, workspace, count, [this, free](const fs::path& folder) {
            free_asked_of.push_back(folder);
            return free;
        });
    }
    fs::path cache(std::string_view name) const { return workspace.cache_dir() / name; }
    fs::path clone(std::string_view name) const { return workspace.data_dir() / "repos" / name; }
    fs::path build(std::string_view name) const { return workspace.data_dir() / "target" / name; }

    kelvoranth::testing::TempDir temp;
    workspace::Workspace workspace;
    Guarded<jobs::Job> job;
    std::vector<fs::path> free_asked_of;
};

TEST_F(DriveFix, TouchesOnlyTheOtherProjectsCaches) {
    workspace.set_cache_dir_override((temp.path() / "shader caches").string());
    for (const char* name : {"agility", "owner_game", "bob", "carol"}) make_cache(cache(name));
    make_cache(temp.path() / "cache" / "dave");  // the default cache root, not the chosen one
    fs::create_directories(clone("bob"));
    fs::create_directories(build("bob"));
    std::vector<fs::path> asked;
    const auto idle = [&](const fs::path& folder) -> Answer {
        asked.push_back(folder);
        return 0u;
    };

    EXPECT_EQ(text_of(run(idle)), "succeeded: Removed 2 old shader cache(s); the install drive now has 10.0 GB free.");
    EXPECT_TRUE(holds_cache(cache("agility")));
    EXPECT_TRUE(holds_cache(cache("owner_game")));
    EXPECT_TRUE(holds_cache(temp.path() / "cache" / "dave"));
    EXPECT_FALSE(fs::exists(cache("bob")));
    EXPECT_FALSE(fs::exists(cache("carol")));
    // Carol has neither clone nor build: nothing to ask about.
    EXPECT_EQ(asked, (std::vector<fs::path>{clone("bob"), build("bob")}));
    EXPECT_EQ(log_of(job), Lines{});
    EXPECT_EQ(free_asked_of, std::vector<fs::path>{temp.path()});
}

// What one other project "alice" has beside its cache, and what the count
// answers for each folder.
enum class Entry { absent, folder, file, link_to_folder };

struct CandidateCase {
    std::string_view name;
    Entry clone = Entry::absent;
    Answer clone_answer = 0u;
    Entry build = Entry::absent;
    Answer build_answer = 0u;
    Lines asked;  // "repos", "target": the folders counted, in order
    bool kept = false;
};

const Answer cannot_start = std::unexpected("could not start powershell: program not found");

class CandidateFolders : public DriveFix, public ::testing::WithParamInterface<CandidateCase> {
protected:
    void lay_out(const fs::path& path, Entry entry) {
        if (entry == Entry::folder) fs::create_directories(path);
        if (entry == Entry::file) kv_test::write_text(path, "not a folder");
        if (entry == Entry::link_to_folder) {
            fs::create_directories(path.parent_path());
            fs::create_directories(temp.path() / "elsewhere");
            fs::create_directory_symlink(temp.path() / "elsewhere", path);
        }
    }
};

TEST_P(CandidateFolders, KeepTheCacheWhileAGameMayRunFromThem) {
    const CandidateCase& row = GetParam();
    make_cache(cache("alice"));
    lay_out(clone("alice"), row.clone);
    lay_out(build("alice"), row.build);
    Lines asked;
    const auto count = [&](const fs::path& folder) -> Answer {
        EXPECT_EQ(folder.filename(), "alice");
        asked.push_back(folder.parent_path().filename());
        return folder == clone("alice") ? row.clone_answer : row.build_answer;
    };

    const FixResult result = run(count);

    EXPECT_EQ(asked, row.asked);
    if (row.kept) {
        EXPECT_EQ(text_of(result),
                  "succeeded: Removed 0 old shader cache(s); the install drive now has 10.0 GB free. "
                  "1 in use were left alone.");
        EXPECT_EQ(log_of(job), Lines{"Kept the cache of alice: its game is running."});
        EXPECT_TRUE(holds_cache(cache("alice")));
    } else {
        EXPECT_EQ(text_of(result), "succeeded: Removed 1 old shader cache(s); the install drive now has 10.0 GB free.");
        EXPECT_EQ(log_of(job), Lines{});
        EXPECT_FALSE(fs::exists(cache("alice")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alice, CandidateFolders,
    ::testing::Values(CandidateCase{.name = "neither clone nor build", .asked = {}, .kept = false},
                      CandidateCase{.name = "idle clone", .clone = Entry::folder, .asked = {"repos"}, .kept = false},
                      CandidateCase{.name = "game runs from its build",
                                    .build = Entry::folder,
                                    .build_answer = 1u,
                                    .asked = {"target"},
                                    .kept = true},
                      CandidateCase{.name = "clone in use so build not asked",
                                    .clone = Entry::folder,
                                    .clone_answer = 2u,
                                    .build = Entry::folder,
                                    .asked = {"repos"},
                                    .kept = true},
                      CandidateCase{.name = "both idle",
                                    .clone = Entry::folder,
                                    .build = Entry::folder,
                                    .asked = {"repos", "target"},
                                    .kept = false},
                      CandidateCase{.name = "count fails for clone",
                                    .clone = Entry::folder,
                                    .clone_answer = cannot_start,
                                    .build = Entry::folder,
                                    .asked = {"repos"},
                                    .kept = true},
                      CandidateCase{.name = "count fails for build",
                                    .clone = Entry::folder,
                                    .build = Entry::folder,
                                    .build_answer = cannot_start,
                                    .asked = {"repos", "target"},
                                    .kept = true},
                      CandidateCase{.name = "a file and a link are not looked at",
                                    .clone = Entry::file,
                                    .clone_answer = 1u,
                                    .build = Entry::link_to_folder,
                                    .build_answer = 1u,
                                    .asked = {},
                                    .kept = false}),
    kv_test::RowName());

TEST_F(DriveFix, LogsKeptCachesInByteOrderOfTheirNames) {
    for (const char* name : {"carol", "alice", "_x", "Bob"}) {
        make_cache(cache(name));
        fs::create_directories(build(name));
    }
    const auto all_running = [](const fs::path&) -> Answer { return 1u; };

    EXPECT_EQ(text_of(run(all_running)),
              "succeeded: Removed 0 old shader cache(s); the install drive now has 10.0 GB "
              "free. 4 in use were left alone.");
    EXPECT_EQ(log_of(job),
              (Lines{"Kept the cache of Bob: its game is running.", "Kept the cache of _x: its game is running.",
                     "Kept the cache of alice: its game is running.", "Kept the cache of carol: its game is running."}));
}

TEST_F(DriveFix, MissingOrEmptyCacheRootRemovesNothing) {
    const auto never = [](const fs::path& folder) -> Answer {
        ADD_FAILURE() << "asked about " << folder;
        return 0u;
    };
    const std::string nothing_removed =
        "succeeded: Removed 0 old shader cache(s); the install drive now has 10.0 GB free.";
    EXPECT_EQ(text_of(run(never)), nothing_removed);

    make_cache(cache("Owner_Game"));
    make_cache(cache("agility"));
    fs::create_directories(clone("agility"));
    EXPECT_EQ(text_of(run(never)), nothing_removed);
    EXPECT_TRUE(holds_cache(cache("Owner_Game")));
    EXPECT_TRUE(holds_cache(cache("agility")));
    EXPECT_EQ(log_of(job), Lines{});
}

struct FreeSpaceCase {
    std::string_view name;
    std::optional<std::uint64_t> free;
    std::string_view expected;
};

class FreeSpace : public DriveFix, public ::testing::WithParamInterface<FreeSpaceCase> {};

// Alice's game runs, Bob's cache goes whatever the drive then has.
TEST_P(FreeSpace, DecidesTheOutcomeAfterRemoval) {
    make_cache(cache("alice"));
    make_cache(cache("bob"));
    fs::create_directories(build("alice"));
    fs::create_directories(build("bob"));
    const auto alice_runs = [&](const fs::path& folder) -> Answer { return folder == build("alice") ? 1u : 0u; };

    EXPECT_EQ(text_of(run(alice_runs, GetParam().free)), GetParam().expected);
    EXPECT_FALSE(fs::exists(cache("bob")));
    EXPECT_TRUE(holds_cache(cache("alice")));
}

INSTANTIATE_TEST_SUITE_P(
    AfterRemoval, FreeSpace,
    ::testing::Values(
        FreeSpaceCase{"exactly 6 GiB", 6 * gib,
                      "succeeded: Removed 1 old shader cache(s); the install drive now has 6.0 GB free. 1 in use were "
                      "left alone."},
        // Shown rounded as 6.0, yet one byte short of the minimum.
        FreeSpaceCase{"one byte less", 6 * gib - 1,
                      "failed: removed 1 old shader cache(s), but the install drive still has only 6.0 GB free. 1 in "
                      "use were left alone. Free space on it, then run Fix and verify again."},
        FreeSpaceCase{"unknown", std::nullopt, "succeeded: Removed 1 old shader cache(s). 1 in use were left alone."}),
    kv_test::RowName());

// Marks a file immutable, which only root can and which even root cannot
// delete past; the mark is lifted again at the end.
class ImmutableFile {
public:
    explicit ImmutableFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= FS_IMMUTABLE_FL;
        is_marked_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFile() {
        int flags = 0;
        if (is_marked_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            (void)::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    [[nodiscard]] bool is_marked() const { return is_marked_; }

private:
    int fd_ = -1;
    bool is_marked_ = false;
};

TEST_F(DriveFix, CacheThatCannotBeDeletedIsKeptAndLogged) {
    make_cache(cache("bob"));
    const ImmutableFile locked(cache("bob") / "shaders.bin");
    if (!locked.is_marked()) GTEST_SKIP() << "needs root and a file system with immutable files";
    const auto idle = [](const fs::path&) -> Answer { return 0u; };

    EXPECT_EQ(text_of(run(idle)),
              "succeeded: Removed 0 old shader cache(s); the install drive now has 10.0 GB free. "
              "1 in use were left alone.");
    EXPECT_EQ(log_of(job), Lines{"Skipped the cache of bob: Operation not permitted (os error 1)"});
    EXPECT_TRUE(fs::exists(cache("bob") / "shaders.bin"));
}

// ---- the real drive

// A copy of sleep run from `program`, killed and reaped at the end; the
// system kills it too should the process that started it die first, so a
// crash leaves no program holding the drive.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& program) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execl(program.c_str(), "sleep", "300", static_cast<char*>(nullptr));
            const char failed = 1;
            (void)::write(ready[1], &failed, 1);
            ::_exit(127);
        }
        ::close(ready[1]);
        // End of file once exec has closed the pipe: by then /proc shows the copy.
        char byte = 0;
        ssize_t got = 0;
        while ((got = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        is_running_ = pid_ > 0 && got == 0;
    }
    ~RunningCopy() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    [[nodiscard]] bool is_running() const { return is_running_; }

private:
    pid_t pid_ = -1;
    bool is_running_ = false;
};

// A file whose pages are all taken (fallocate), so the tmpfs's free space
// falls by exactly its size and grows by exactly what a shrink gives back.
class Filler {
public:
    explicit Filler(const fs::path& path) : fd_(::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {}
    ~Filler() {
        if (fd_ >= 0) ::close(fd_);
    }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    [[nodiscard]] bool resize(std::uint64_t bytes) {
        const auto size = static_cast<off_t>(bytes);
        const bool done = bytes < size_ ? ::ftruncate(fd_, size) == 0 : ::fallocate(fd_, 0, 0, size) == 0;
        if (done) size_ = bytes;
        return done;
    }
    [[nodiscard]] std::uint64_t size() const { return size_; }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Runs `scenario` in a child process with a mount namespace of its own and a
// tmpfs on `mount_point`, so the host's mounts never change and the tmpfs's
// memory goes back when the child ends. A fork has one thread, which
// unshare(CLONE_NEWNS) needs. The child's assertion failures print as usual;
// its exit code says whether there were any: 0 none, 1 some, 2 the namespace
// or the mount could not be made.
int run_on_private_tmpfs(const fs::path& mount_point, const char* options, const std::function<void()>& scenario) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
        int code = 2;
        if (::unshare(CLONE_NEWNS) != 0) {
            std::perror("unshare(CLONE_NEWNS)");
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            std::perror("making / private");
        } else if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options) != 0) {
            std::perror("mounting the tmpfs");
        } else {
            // An exception must not reach the test body: the child would go
            // on to run the rest of the suite.
            try {
                scenario();
                code = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "the scenario threw: %s\n", error.what());
                code = 1;
            }
            ::umount2(mount_point.c_str(), MNT_DETACH);
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The drive holds 6.5 GiB: a filler leaves it short of the 6 GiB minimum
// even once Bob's cache is gone, while Alice's game runs from her build.
void fix_on_small_drive(const fs::path& drive) {
    workspace::Workspace workspace;
    workspace.set_data_dir_override(drive.string());
    Guarded<jobs::Job> job;
    const fs::path caches = workspace.cache_dir();
    for (const char* name : {"Owner_Game", "agility", "alice", "bob"}) make_cache(caches / name);
    fs::create_directories(drive / "repos" / "alice");
    fs::create_directories(drive / "repos" / "bob");
    fs::create_directories(drive / "target" / "alice");
    fs::copy_file(system_sleep(), drive / "target" / "alice" / "alice-game");
    const RunningCopy game(drive / "target" / "alice" / "alice-game");
    ASSERT_TRUE(game.is_running());
    Filler filler(drive / "filler");
    ASSERT_TRUE(filler.resize(std::uint64_t{600} << 20));
    const auto untouched = [&] {
        EXPECT_TRUE(holds_cache(caches / "alice"));
        EXPECT_TRUE(holds_cache(caches / "Owner_Game"));
        EXPECT_TRUE(holds_cache(caches / "agility"));
    };
    const std::string kept_line = "Kept the cache of alice: its game is running.";

    const FixResult short_of_room = free_install_drive(current_repo, job, workspace);
    const std::uint64_t free_then = platform::drive_free_bytes(drive).value_or(0);
    EXPECT_EQ(fmt::format("{:.1f}", gigabytes(free_then)), "5.9");
    EXPECT_EQ(text_of(short_of_room),
              "failed: removed 1 old shader cache(s), but the install drive still has only "
              "5.9 GB free. 1 in use were left alone. Free space on it, then run Fix and "
              "verify again.");
    EXPECT_FALSE(fs::exists(caches / "bob"));
    untouched();
    EXPECT_EQ(log_of(job), Lines{kept_line});

    // Exactly the minimum is enough.
    ASSERT_LT(free_then, install_drive_free_minimum);
    ASSERT_TRUE(filler.resize(filler.size() - (install_drive_free_minimum - free_then)));
    ASSERT_EQ(platform::drive_free_bytes(drive), install_drive_free_minimum);
    EXPECT_EQ(text_of(free_install_drive(current_repo, job, workspace)),
              "succeeded: Removed 0 old shader cache(s); the install drive now has 6.0 GB free. 1 in use were left "
              "alone.");
    untouched();

    // Another idle project's cache, and room to spare.
    make_cache(caches / "carol");
    ASSERT_TRUE(filler.resize(0));
    const FixResult roomy = free_install_drive(current_repo, job, workspace);
    EXPECT_EQ(fmt::format("{:.1f}", gigabytes(platform::drive_free_bytes(drive).value_or(0))), "6.5");
    EXPECT_EQ(text_of(roomy),
              "succeeded: Removed 1 old shader cache(s); the install drive now has 6.5 GB free. 1 in "
              "use were left alone.");
    EXPECT_FALSE(fs::exists(caches / "carol"));
    untouched();
    EXPECT_EQ(log_of(job), (Lines{kept_line, kept_line, kept_line}));
}

TEST(InstallDrive, FreesRealSpaceButKeepsTheCacheOfARunningGame) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: it mounts a tmpfs in a mount namespace of its own";
    const kelvoranth::testing::TempDir temp;
    const fs::path drive = temp.path() / "drive";
    fs::create_directories(drive);

    const int outcome = run_on_private_tmpfs(drive, "size=6656m", [&] { fix_on_small_drive(drive); });

    ASSERT_NE(outcome, 2) << "the mount namespace or the tmpfs could not be made (see the lines above)";
    EXPECT_EQ(outcome, 0) << "the fix on the tmpfs went wrong (see the failures above)";
}

}  // namespace
}  // namespace kelvoranth::diagnose
