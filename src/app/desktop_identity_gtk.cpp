#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>

#include "app/desktop_identity.h"
#include "app/gtk_handles.h"

// The icons, assembled into the program from the build's pictures.
extern "C" const char kv_icon_32[];
extern "C" const std::uint64_t kv_icon_32_size;
extern "C" const char kv_icon_128[];
extern "C" const std::uint64_t kv_icon_128_size;
extern "C" const char kv_icon_256[];
extern "C" const std::uint64_t kv_icon_256_size;

namespace kelvoranth::app {
namespace {

GdkPixbuf* decode_png(const char* bytes, std::uint64_t size) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return nullptr;
    GError* raw = nullptr;
    const bool read =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes), static_cast<gsize>(size), &raw) &&
        gdk_pixbuf_loader_close(loader.get(), &raw);
    const GErrorPtr error(raw);
    if (!read) {
        std::fprintf(stderr, "kelvoranth: an icon could not be read: %s\n", error ? error->message : "unknown");
        return nullptr;
    }
    GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
    return picture != nullptr ? GDK_PIXBUF(g_object_ref(picture)) : nullptr;
}

}  // namespace

void take_desktop_identity(const AppConfig& config) {
    // Once a process: GLib warns when the application name is set again (a
    // test opens many shells).
    const char* taken = g_get_prgname();
    if (taken != nullptr && config.identifier == taken) return;
    g_set_prgname(config.identifier.c_str());
    g_set_application_name(config.product_name.c_str());
}

void show_desktop_identity(const AppConfig& config) {
    // GDK names the class after the program, capitalised, as it opens the
    // display; the menu entry's StartupWMClass names the identifier exactly.
    // (The hidden leader window GDK made then keeps its own.)
    gdk_set_program_class(config.identifier.c_str());
    struct Picture {
        const char* bytes;
        std::uint64_t size;
    };
    GList* icons = nullptr;
    for (const Picture& icon : {Picture{kv_icon_32, kv_icon_32_size}, Picture{kv_icon_128, kv_icon_128_size},
                                Picture{kv_icon_256, kv_icon_256_size}})
        if (GdkPixbuf* picture = decode_png(icon.bytes, icon.size)) icons = g_list_append(icons, picture);
    // Every window made from now on takes these (the list keeps its own references).
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

}  // namespace kelvoranth::app
