#include "platform/shell_open.h"

#include <gio/gio.h>

#include <memory>

namespace kelvoranth::platform {
namespace {

template <auto Free>
struct FreeWith {
    void operator()(auto* p) const noexcept { Free(p); }
};
using GCharPtr = std::unique_ptr<gchar, FreeWith<g_free>>;
using GErrorPtr = std::unique_ptr<GError, FreeWith<g_error_free>>;
using GFilePtr = std::unique_ptr<GFile, FreeWith<g_object_unref>>;

std::string fail(std::string_view inner) { return "Could not open the link: " + std::string(inner); }

}  // namespace

std::expected<void, std::string> shell_open(std::string_view target) {
    const std::string text(target);
    std::string uri;
    if (text.find("://") != std::string::npos) {
        uri = text;
    } else {
        // A missing file gets the same answer whatever program would open it.
        if (!g_file_test(text.c_str(), G_FILE_TEST_EXISTS)) return std::unexpected(fail("No such file or directory"));
        const GFilePtr file(g_file_new_for_path(text.c_str()));
        const GCharPtr file_uri(g_file_get_uri(file.get()));
        uri = file_uri.get();
    }
    GError* raw_error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error);
    const GErrorPtr error(raw_error);
    if (opened) return {};
    return std::unexpected(fail(error ? error->message : "the system gave no reason"));
}

}  // namespace kelvoranth::platform
