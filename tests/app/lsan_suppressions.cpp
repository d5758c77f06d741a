// Leaks inside GTK, fontconfig and WebKit's own caches are not ours: the
// suppressions file beside this one names those libraries only. Linked into
// every test binary that opens a real window.
#include <fstream>
#include <iterator>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
    static const std::string text = [] {
        std::ifstream in(KV_LSAN_SUPPRESSIONS);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return text.c_str();
}
