// Any request path must be answered from the table: the start page at worst,
// never a crash or an out-of-table read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/page_serving.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvoranth::app;
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const PageResponse response = serve_page(embedded_page(), path);
    if (response.failed || response.key.empty() || response.content_type.empty()) std::abort();
    return 0;
}
