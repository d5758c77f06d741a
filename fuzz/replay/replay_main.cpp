// Runs a fuzz target without libFuzzer: the builds that have no libFuzzer (GCC's
// sanitizer builds) link each target with this driver, so every target keeps
// compiling and linking there. It feeds the target the empty input, then the
// whole of each file named on the command line, e.g. a crash input found by
// `make fuzz`, to replay it under GCC's sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);
    bool all_read = true;
    for (int i = 1; i < argc; ++i) all_read = replay_file(argv[i]) && all_read;
    return all_read ? 0 : 1;
}
