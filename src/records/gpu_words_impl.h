#pragma once
// records/gpu_words_impl.h: the words of an adapter name, shared by the
// vendor table and the integrated-graphics test. Any thread; pure.

#include <string_view>
#include <vector>

namespace kelvoranth::records {

// Maximal runs of ASCII letters and digits of an already lower-cased name;
// every other byte (non-ASCII letters included) only separates words. The
// views point into `lowered`.
[[nodiscard]] std::vector<std::string_view> gpu_name_words(std::string_view lowered);

}  // namespace kelvoranth::records
