// GIO is loaded on the first open, not linked: every start of the command
// line would otherwise pay for loading GIO, GObject and GLib (a few
// milliseconds) although only an open ever needs them. The window's module
// has them loaded already, so there the load only finds them.
#include "platform/shell_open.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <memory>
#include <optional>

namespace kelvoranth::platform {
namespace {

struct Gio {
    decltype(&g_free) free = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_file_test) file_test = nullptr;
    decltype(&g_file_new_for_path) file_new_for_path = nullptr;
    decltype(&g_file_get_uri) file_get_uri = nullptr;
    decltype(&g_app_info_launch_default_for_uri) launch_default_for_uri = nullptr;
};

template <class Function>
bool take(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    return slot != nullptr;
}

// GIO's calls, loaded once for the process's life (never unloaded: GLib
// keeps threads and types that outlive any caller); none when it is not
// installed.
const std::optional<Gio>& gio() {
    static const std::optional<Gio> loaded = []() -> std::optional<Gio> {
        // GIO needs GObject and GLib, so its one name loads all three.
        void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr) return std::nullopt;
        Gio calls;
        const bool complete = take(library, "g_free", calls.free) && take(library, "g_error_free", calls.error_free) &&
                              take(library, "g_object_unref", calls.object_unref) &&
                              take(library, "g_file_test", calls.file_test) &&
                              take(library, "g_file_new_for_path", calls.file_new_for_path) &&
                              take(library, "g_file_get_uri", calls.file_get_uri) &&
                              take(library, "g_app_info_launch_default_for_uri", calls.launch_default_for_uri);
        if (!complete) return std::nullopt;
        return calls;
    }();
    return loaded;
}

std::string fail(std::string_view inner) { return "Could not open the link: " + std::string(inner); }

}  // namespace

std::expected<void, std::string> shell_open(std::string_view target) {
    const std::optional<Gio>& calls = gio();
    if (!calls) return std::unexpected(fail("the desktop's GIO library is not installed"));
    const auto free_text = [&](gchar* text) { calls->free(text); };
    const auto free_error = [&](GError* error) {
        if (error != nullptr) calls->error_free(error);
    };
    const auto unref = [&](GFile* file) { calls->object_unref(file); };

    const std::string text(target);
    std::string uri;
    if (text.find("://") != std::string::npos) {
        uri = text;
    } else {
        // A missing file gets the same answer whatever program would open it.
        if (!calls->file_test(text.c_str(), G_FILE_TEST_EXISTS))
            return std::unexpected(fail("No such file or directory"));
        const std::unique_ptr<GFile, decltype(unref)> file(calls->file_new_for_path(text.c_str()), unref);
        const std::unique_ptr<gchar, decltype(free_text)> file_uri(calls->file_get_uri(file.get()), free_text);
        uri = file_uri.get();
    }
    GError* raw_error = nullptr;
    const gboolean opened = calls->launch_default_for_uri(uri.c_str(), nullptr, &raw_error);
    const std::unique_ptr<GError, decltype(free_error)> error(raw_error, free_error);
    if (opened) return {};
    return std::unexpected(fail(error ? error->message : "the system gave no reason"));
}

}  // namespace kelvoranth::platform
