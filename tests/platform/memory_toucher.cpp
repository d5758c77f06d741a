// A helper program of the process-memory tests: touches the given number of
// mebibytes (64 by default), then writes "ready <pid> <parent pid>" on its
// standard output and stays until its standard input ends, so the test
// decides how long it lives and never has to wait on a timer.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const std::size_t size = mebibytes << 20U;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return 2;
    // One write per page makes the system give it a real page; volatile so
    // the writes are not left out as unused.
    auto* bytes = static_cast<volatile unsigned char*>(memory);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < size; at += page) bytes[at] = 1;
    std::printf("ready %d %d\n", static_cast<int>(::getpid()), static_cast<int>(::getppid()));
    std::fflush(stdout);
    char ignored = 0;
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, &ignored, 1);
        if (count > 0 || (count < 0 && errno == EINTR)) continue;
        return 0;
    }
}
