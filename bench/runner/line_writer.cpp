// A program that writes lines as fast as it can, for the runner's benchmarks:
//   line_writer game <megabytes> [file]   a game's log of that size on standard output
//   line_writer build <lines> [file]      a build's output: cargo's messages as JSON on
//                                         standard output, the rest on standard error
// Writes through a large buffer of its own, as a game's logger does. With a
// file, writes into it how long it ran itself, in seconds: the time the
// program was held back by whatever reads its output shows there.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Out {
public:
    explicit Out(std::FILE* file) : file_(file) { buffer_.reserve(capacity); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out() { flush(); }

    template <class... Args>
    void line(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
        buffer_ += '\n';
        if (buffer_.size() >= capacity) flush();
    }
    void flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) std::exit(1);
        written_ += buffer_.size();
        buffer_.clear();
    }
    [[nodiscard]] unsigned long long written() const { return written_ + buffer_.size(); }

private:
    static constexpr std::size_t capacity = 1 << 16;
    std::FILE* file_;
    std::string buffer_;
    unsigned long long written_ = 0;
};

// Per ten lines three frame-rate readings (one coloured), five of other
// modules, two of the GPU layer; now and then a pipeline-library or
// memory-guard message.
void game_line(Out& out, unsigned long long i) {
    const unsigned long long stamp = i / 10;
    switch (i % 10) {
        case 0:
        case 4:
            out.line("[{:08}] INFO quastel_gpu::host::frame: {}.{} fps, 16.6 ms/frame", stamp, 40 + i % 31, i % 10);
            break;
        case 7: out.line("\x1B[32m[{:08}] INFO quastel_gpu::host::frame: 60.0 fps, 16.7 ms/frame\x1B[0m", stamp); break;
        case 2: out.line("[{:08}] DEBUG quastel_gpu::device: submitted {} draws in queue 0", stamp, i % 977); break;
        case 5:
            if (i % 5000 == 5)
                out.line("[{:08}] WARN quastel_gpu::host: memory guard: a compile is put off so_far={}", stamp, i % 7);
            else if (i % 3000 == 5)
                out.line("[{:08}] INFO quastel_gpu::host: host pipeline library saved made={} loaded={}", stamp,
                         i % 400, i % 900);
            else
                out.line("[{:08}] DEBUG quastel_gpu::host: pipeline {} ready", stamp, i);
            break;
        default:
            out.line("[{:08}] INFO quastel_core::stream: chunk {} of sector {} loaded from disk in {} ms", stamp,
                     i % 4096, i % 64, i % 13);
            break;
    }
}

// Per hundred lines one artifact and one rendered warning on standard
// output, the rest build-script and compiler lines on standard error.
void build_line(Out& out, Out& err, unsigned long long i) {
    switch (i % 100) {
        case 0:
            out.line(R"({{"reason":"compiler-artifact","package_id":"crate_{} 0.1.0","target":{{"name":"crate_{}"}},)"
                     R"("executable":null,"fresh":false}})",
                     i, i);
            break;
        case 50:
            out.line(R"({{"reason":"compiler-message","package_id":"crate_{} 0.1.0","message":{{"rendered":)"
                     R"("warning: unused variable: `x{}`\n --> src/lib.rs:{}:9\n","level":"warning"}}}})",
                     i, i, i % 500);
            break;
        case 99: err.line("   Compiling crate_{} v0.1.0 (/home/player/kelvoranth/projects/crate_{})", i, i); break;
        default:
            err.line("warning: build script of crate_{}: generated table row {} of {}", i / 100, i % 100, 100);
            break;
    }
}

}  // namespace

int write_lines(std::string_view mode, unsigned long long amount) {
    if (mode == "game") {
        Out out(stdout);
        const unsigned long long bytes = amount * 1024 * 1024;
        for (unsigned long long i = 0; out.written() < bytes; ++i) game_line(out, i);
        return 0;
    }
    if (mode == "build") {
        Out out(stdout);
        Out err(stderr);
        for (unsigned long long i = 0; i < amount; ++i) build_line(out, err, i);
        return 0;
    }
    return 2;
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    const auto start = std::chrono::steady_clock::now();
    const int code = write_lines(argv[1], std::strtoull(argv[2], nullptr, 10));
    if (argc == 4) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::FILE* file = std::fopen(argv[3], "w");
        if (file == nullptr) return 1;
        fmt::print(file, "{}\n", took.count());
        std::fclose(file);
    }
    return code;
}
