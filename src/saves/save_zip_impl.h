#pragma once
// saves/save_zip_impl.h: the import with a hook just before its final
// rename, where tests make the race the rename must survive. Private to
// saves/ and its tests.

#include <functional>

#include "saves/save_zip.h"
#include "zip/zip_failure.h"

namespace kelvoranth::saves::detail {

[[nodiscard]] SaveResult<ImportedSave> import_save_zip_with(const fs::path& checkpoints, const fs::path& zip,
                                                            const std::function<void()>& before_final_rename);

// A failure of the ZIP library as a save error: an I/O error keeps its
// system kind, the rest by what went wrong; the words are the library's.
[[nodiscard]] SaveError save_error_of(const zip::ZipFailure& failure);

}  // namespace kelvoranth::saves::detail
