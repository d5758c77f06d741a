// A program that writes lines as fast as it can, for the runner's benchmarks:
//   line_writer build <lines> [file]      a build's output: cargo's messages as JSON on
//                                         standard output, the rest on standard error
// Writes through a large buffer of its own, as cargo does. With a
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
        buffer_.clear();
    }

private:
    static constexpr std::size_t capacity = 1 << 16;
    std::FILE* file_;
    std::string buffer_;
};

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
