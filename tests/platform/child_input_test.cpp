// The child-input writer against real children: a mebibyte through `cat`
// comes back whole, a child that never reads does not bring SIGPIPE down on
// the launcher, and the pipe is closed when the text is written.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/child_input.h"
#include "platform/piped_child.h"

namespace kelvoranth::platform {
namespace {

// Pseudo-random bytes: no stretch repeats, so a lost, doubled or reordered
// piece cannot go unnoticed.
std::string non_repeating_bytes(std::size_t count) {
    std::mt19937_64 generator(20240611);
    std::string bytes(count, '\0');
    for (std::size_t at = 0; at < count; at += 8) {
        std::uint64_t word = generator();
        for (std::size_t i = at; i < at + 8 && i < count; ++i, word >>= 8U) bytes[i] = static_cast<char>(word & 0xFFU);
    }
    return bytes;
}

bool is_sigpipe_blocked() {
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGPIPE) == 1;
}

bool is_sigpipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

TEST(ChildInput, AMebibyteReachesTheChildWholeAndItsInputEnds) {
    const std::string text = non_repeating_bytes(std::size_t{1} << 20);
    fixtures::PipedChild cat = fixtures::spawn_piped({"cat"});
    ASSERT_GT(cat.pid, 0);
    ASSERT_TRUE(start_child_input_writer(text, std::move(cat.input)).has_value());

    // cat ends only when its input ends: reading to the end proves the
    // writer closed the pipe after the last byte.
    const std::string echoed = fixtures::read_to_end(cat.output);
    EXPECT_EQ(cat.wait(), 0);
    ASSERT_EQ(echoed.size(), text.size());
    EXPECT_TRUE(echoed == text) << "the bytes came back changed";
}

TEST(ChildInput, AChildThatClosedItsInputDoesNotRaiseSigpipe) {
    fixtures::PipedChild quitter = fixtures::spawn_piped({"true"});
    ASSERT_GT(quitter.pid, 0);
    ASSERT_EQ(quitter.wait(), 0);  // its end of the pipe is closed for sure
    ASSERT_FALSE(is_sigpipe_blocked());

    // On this very thread: a SIGPIPE delivered here would end the test binary.
    write_child_input(non_repeating_bytes(std::size_t{1} << 20), std::move(quitter.input));
    EXPECT_FALSE(is_sigpipe_pending());
    EXPECT_FALSE(is_sigpipe_blocked()) << "the thread's signal mask is given back";
}

TEST(ChildInput, AnEmptyTextClosesThePipeAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd read_end(ends[0]);
    write_child_input("", UniqueFd(ends[1]));
    char byte = 0;
    EXPECT_EQ(::read(read_end.get(), &byte, 1), 0) << "end of input, with nothing before it";
}

}  // namespace
}  // namespace kelvoranth::platform
