// The own-launcher job's elevated start on a thread of its own, driven by a
// fake prompt: which messages arrive, and that the channel stays open
// exactly while the elevated program runs.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "elevated_fake_prompt.h"
#include "runner/elevated_start.h"
#include "runner/elevated_start_channel.h"

namespace kelvoranth::runner {
namespace {

using fakes::FakePrompt;

platform::Command setup_command() {
    platform::Command command;
    command.program = R"(C:\Downloads\setup.exe)";
    return command;
}

// Wraps a sentence the way receive() returns it; nullopt is left to mean that the channel is
// closed.
std::optional<ElevatedStartMessage> text(std::string sentence) { return ElevatedStartMessage(std::move(sentence)); }
const std::optional<ElevatedStartMessage> started = ElevatedStartMessage(ElevatedStarted{});

TEST(ElevatedStartThread, ADeclinedPromptIsTheOnlyMessage) {
    auto [sender, receiver] = elevated_start_channel();
    FakePrompt prompt({.result = PromptResult::declined});
    // The sender is moved so that the thread holds the only one; a copy left here would keep the
    // channel open, and the second receive would wait. FakePrompt holds a mutex and cannot be
    // copied, hence std::ref, which makes it necessary to join before prompt goes out of scope.
    std::thread worker(elevated_start_thread, std::move(sender), setup_command(), "setup.exe", std::ref(prompt));
    EXPECT_EQ(receiver.receive(),
              text("setup.exe needs administrator rights, and Windows' prompt was answered No, so it was not "
                   "started. Open it again and choose Yes to start it."));
    EXPECT_EQ(receiver.receive(), std::nullopt);
    EXPECT_TRUE(receiver.is_closed());
    worker.join();
}

TEST(ElevatedStartThread, TheChannelStaysOpenUntilTheProgramHasEnded) {
    std::promise<void> program_ends;
    // start_elevated would report exit code 5 as an error; on this path it is dropped and the
    // channel just closes.
    FakePrompt prompt({.result = PromptResult::started, .exit_code = 5}, program_ends.get_future().share());
    auto [sender, receiver] = elevated_start_channel();
    std::thread worker(elevated_start_thread, std::move(sender), setup_command(), "setup.exe", std::ref(prompt));

    EXPECT_EQ(receiver.receive(), started);
    EXPECT_FALSE(receiver.is_closed()) << "the program still runs";
    // try_receive, because nothing can arrive yet: the worker is held in wait_for_exit until
    // set_value, so a blocking receive would not return.
    EXPECT_EQ(receiver.try_receive(), std::nullopt);

    program_ends.set_value();
    EXPECT_EQ(receiver.receive(), std::nullopt) << "the exit code is not reported";
    EXPECT_TRUE(receiver.is_closed());
    worker.join();
}

TEST(ElevatedStartThread, AnUnreadableExitCodeFollowsStarted) {
    FakePrompt prompt({.result = PromptResult::started, .exit_code = std::nullopt});
    auto [sender, receiver] = elevated_start_channel();
    std::thread worker(elevated_start_thread, std::move(sender), setup_command(), "setup.exe", std::ref(prompt));
    EXPECT_EQ(receiver.receive(), started);
    EXPECT_EQ(receiver.receive(),
              text("could not start setup.exe as administrator: Could not read the program's exit code."));
    EXPECT_EQ(receiver.receive(), std::nullopt);
    worker.join();
}

TEST(ElevatedStartChannel, ClosesWithItsLastSender) {
    auto [sender, receiver] = elevated_start_channel();
    // A copy made before sender is moved from, so there are two senders. After the block only this
    // one is left.
    std::optional<ElevatedStartSender> second(sender);
    {
        const ElevatedStartSender first = std::move(sender);
        first.send(ElevatedStarted{});
    }
    EXPECT_FALSE(receiver.is_closed());
    // Takes over the last sender and drops it after sending. The optional outside stays engaged
    // but holds a moved-from sender, which must not count, or the third receive would wait for
    // ever.
    std::thread late([second = std::move(second)]() mutable {
        second->send(std::string("late"));
        second.reset();
    });
    EXPECT_EQ(receiver.receive(), started);
    EXPECT_EQ(receiver.receive(), text("late"));
    EXPECT_EQ(receiver.receive(), std::nullopt);
    late.join();
}

}  // namespace
}  // namespace kelvoranth::runner
