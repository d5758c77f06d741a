#include "platform/folder_watch.h"

namespace kelvoranth::platform {

// No folder is watched here: the callers look at their files themselves.
FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

std::optional<FolderWatch::Since> FolderWatch::watch(const std::filesystem::path&) { return std::nullopt; }

bool FolderWatch::unchanged(const Since&) const { return false; }

void FolderWatch::read_changes() {}

}  // namespace kelvoranth::platform
