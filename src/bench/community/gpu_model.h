#pragma once
// bench/community/gpu_model.h: the short model text of a graphics card's
// marketing name ("NVIDIA GeForce RTX 4060 Laptop GPU" -> "RTX 4060 Laptop"),
// the key the community aggregate groups players by. Any thread; pure.

#include <string>
#include <string_view>

namespace kelvoranth::bench {

// Never fails; a name made only of marks, parentheses and white space gives
// the empty model.
[[nodiscard]] std::string gpu_model(std::string_view card_name);

// The model followed by " class", as the aggregate's buckets name a class.
[[nodiscard]] std::string gpu_class_text(std::string_view model);

}  // namespace kelvoranth::bench
