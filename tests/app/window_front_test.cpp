// One window per data folder, with real locks and sockets in real folders: a
// second start of a folder brings its window forward and ends; other folders,
// a window that ended (cleanly or not) and the program an update starts each
// get a window of their own; a window that never answers does not keep a
// start from opening.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/window_front.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The open window's main loop, reduced to its one duty: answering requests.
class AnsweringWindow {
public:
    explicit AnsweringWindow(FrontOwner owner) : owner_(std::move(owner)), loop_([this] { run(); }) {}
    ~AnsweringWindow() {
        stop_ = true;
        loop_.join();
    }
    [[nodiscard]] int brought_forward() const { return brought_forward_; }

private:
    void run() {
        while (!stop_) {
            pollfd wait{owner_.socket.get(), POLLIN, 0};
            if (::poll(&wait, 1, 20) > 0) answer_front_request(owner_.socket.get(), [this] { ++brought_forward_; });
        }
    }
    FrontOwner owner_;
    std::atomic<bool> stop_{false};
    std::atomic<int> brought_forward_{0};
    std::thread loop_;
};

FrontOwner owner_of(FrontClaim claim) {
    if (auto* unknown = std::get_if<FrontUnknown>(&claim)) ADD_FAILURE() << "no owner: " << unknown->reason;
    EXPECT_TRUE(std::holds_alternative<FrontOwner>(claim)) << "the folder's window was taken already";
    return std::move(std::get<FrontOwner>(claim));
}

class WindowFront : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir temp;
    fs::path folder = temp.path() / "Kelvoranth";
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(WindowFront, ASecondStartBringsTheOpenWindowForwardInsteadOfOpeningOne) {
    AnsweringWindow open(owner_of(claim_window_front(folder, false)));
    EXPECT_TRUE(std::holds_alternative<OtherWindowRaised>(claim_window_front(folder, false)));
    EXPECT_TRUE(std::holds_alternative<OtherWindowRaised>(claim_window_front(folder, false)));
    EXPECT_EQ(open.brought_forward(), 2);
}

// A socket's address holds 107 bytes; the folder may be deeper than that.
TEST_F(WindowFront, WorksForADataFolderDeeperThanASocketAddress) {
    const fs::path deep = folder / std::string(60, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    AnsweringWindow open(owner_of(claim_window_front(deep, false)));
    EXPECT_TRUE(std::holds_alternative<OtherWindowRaised>(claim_window_front(deep, false)));
    EXPECT_EQ(open.brought_forward(), 1);
}

TEST_F(WindowFront, AnotherDataFolderGetsAWindowOfItsOwn) {
    const fs::path other = temp.path() / "Other";
    fs::create_directories(other);
    const FrontOwner first = owner_of(claim_window_front(folder, false));
    const FrontOwner second = owner_of(claim_window_front(other, false));
    EXPECT_TRUE(fs::exists(other / front_socket_name));
}

TEST_F(WindowFront, AWindowThatEndedLeavesTheFolderFree) {
    { const FrontOwner ended = owner_of(claim_window_front(folder, false)); }
    EXPECT_FALSE(fs::exists(folder / front_socket_name)) << "the socket goes with its window";

    // A window that was killed leaves its socket behind, but not its lock.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / front_socket_name).native();
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    AnsweringWindow open(owner_of(claim_window_front(folder, false)));
    EXPECT_TRUE(std::holds_alternative<OtherWindowRaised>(claim_window_front(folder, false)));
}

// A window whose loop is stuck: the start waits for its answer, then opens.
TEST_F(WindowFront, AWindowThatNeverAnswersDoesNotKeepAStartFromOpening) {
    const FrontOwner stuck = owner_of(claim_window_front(folder, false));
    const FrontClaim claim = claim_window_front(folder, false, {.answer = 200ms});
    ASSERT_TRUE(std::holds_alternative<FrontUnknown>(claim));
    EXPECT_EQ(std::get<FrontUnknown>(claim).reason, "the open window did not answer");
}

// The new program an update started never raises the old window, which is
// ending: it waits for its place.
TEST_F(WindowFront, TheUpdatedProgramTakesTheFolderOnceTheOldWindowEnds) {
    std::optional<FrontOwner> old = owner_of(claim_window_front(folder, false));
    std::thread ending([&old] {
        std::this_thread::sleep_for(100ms);
        old.reset();
    });
    const FrontClaim claim = claim_window_front(folder, true, {.update_handover = 60s});
    ending.join();
    EXPECT_TRUE(std::holds_alternative<FrontOwner>(claim));

    const FrontClaim staying = claim_window_front(temp.path(), false);
    const FrontClaim while_open = claim_window_front(temp.path(), true, {.update_handover = 100ms});
    EXPECT_TRUE(std::holds_alternative<FrontUnknown>(while_open)) << "an old window that stays is not waited for";
}

TEST_F(WindowFront, AFolderThatCannotHoldTheLockStillOpens) {
    const FrontClaim claim = claim_window_front(temp.path() / "missing", false);
    EXPECT_TRUE(std::holds_alternative<FrontUnknown>(claim));
}

}  // namespace
}  // namespace kelvoranth::app
