// The window's extension of WebKit's web process (kelvoranth-page-rest.so, in
// the folder page_extensions_folder beside the program). Once the page has
// had no input for a while, it has the JavaScript engine collect all of the
// page's garbage and hands the freed memory back to the system. The engine
// collects on its own as its heap grows, not as the page lets go: after a
// spell of screens, dialogs and pictures the process kept hundreds of MiB of
// garbage and free pages until the next spell.
//
// Only our window's web context loads it, with its PageRestRule in the user
// data ("(uu)": rest, then spacing, in ms). After each collection it tells the
// view (page_collected_message).
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <string>

#include "app/page_rest.h"

namespace {

struct RestWatch {
    gint64 rest_us = 30'000'000;
    gint64 spacing_us = 60'000'000;
    WebKitScriptWorld* world = nullptr;  // our own: the page neither sees nor reaches its listeners
    WebKitWebPage* page = nullptr;       // the page of the last main-frame load
    JSGlobalContextRef js = nullptr;     // our world's context in that page, held
    gint64 last_input = 0;
    gint64 last_collection = 0;  // 0: none yet
    bool pending = false;        // input, or a load, since the last collection
    guint timer = 0;
};

RestWatch watch;

// The engine's own calls for what it does under memory pressure, looked up in
// the process as they are not in its public headers: a full collection now
// (the public JSGarbageCollect only hints that one may be due soon) and the
// return of its allocator's free pages. Another build of the engine may lack
// either; the hint stands in for the first, nothing for the second.
using CollectNow = void (*)(JSContextRef);
using ReleaseFree = void (*)();

CollectNow collect_now() {
    static const auto found =
        reinterpret_cast<CollectNow>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
    return found != nullptr ? found : &JSGarbageCollect;
}

ReleaseFree release_free() {
    // WTF::releaseFastMallocFreeMemory()
    static const auto found =
        reinterpret_cast<ReleaseFree>(dlsym(RTLD_DEFAULT, "_ZN3WTF27releaseFastMallocFreeMemoryEv"));
    return found;
}

gint64 due_at() {
    const gint64 rested = watch.last_input + watch.rest_us;
    return watch.last_collection == 0 ? rested : std::max(rested, watch.last_collection + watch.spacing_us);
}

gboolean on_timer(gpointer);

// One timer at most, for when the rest will be complete.
void arm(gint64 now) {
    if (watch.timer != 0) return;
    const gint64 wait_ms = std::clamp<gint64>((due_at() - now + 999) / 1000, 0, G_MAXUINT);
    watch.timer = g_timeout_add(static_cast<guint>(wait_ms), on_timer, nullptr);
}

gboolean on_timer(gpointer) {
    watch.timer = 0;
    if (!watch.pending || watch.page == nullptr || watch.js == nullptr) return G_SOURCE_REMOVE;
    const gint64 now = g_get_monotonic_time();
    // Input came meanwhile: the rest starts again from it.
    if (due_at() > now) {
        arm(now);
        return G_SOURCE_REMOVE;
    }
    // One heap for every context of the page's thread: ours names it. The
    // synchronous collection sweeps as well, so the free pages are there to give back.
    collect_now()(watch.js);
    if (ReleaseFree release = release_free()) release();
    // What the toolkit and the graphics libraries freed on the C library's heap.
    malloc_trim(0);
    watch.last_collection = g_get_monotonic_time();
    watch.pending = false;
    webkit_web_page_send_message_to_view(
        watch.page, webkit_user_message_new(std::string(kelvoranth::app::page_collected_message).c_str(), nullptr),
        nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

void on_input() {
    watch.last_input = g_get_monotonic_time();
    watch.pending = true;
    arm(watch.last_input);
}

// Every kind of input a player gives, seen before the page's own handlers.
constexpr const char* listen_script =
    "for (const type of ['pointerdown', 'pointermove', 'keydown', 'wheel', 'touchstart'])"
    "  addEventListener(type, () => kelvoranthInput(), { capture: true, passive: true });";

void hold_context(JSGlobalContextRef js) {
    if (watch.js != nullptr) JSGlobalContextRelease(watch.js);
    watch.js = js != nullptr ? JSGlobalContextRetain(js) : nullptr;
}

void on_window_object_cleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    JSCContext* js = webkit_frame_get_js_context_for_script_world(frame, watch.world);
    JSCValue* input =
        jsc_value_new_function(js, "kelvoranthInput", G_CALLBACK(on_input), nullptr, nullptr, G_TYPE_NONE, 0);
    jsc_context_set_value(js, "kelvoranthInput", input);
    g_object_unref(input);
    g_object_unref(jsc_context_evaluate(js, listen_script, -1));
    g_object_unref(js);
    // The engine's calls above take the older handle of the same context.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    hold_context(webkit_frame_get_javascript_context_for_script_world(frame, watch.world));
    G_GNUC_END_IGNORE_DEPRECATIONS
    watch.page = page;
    // A load leaves the page before it as garbage: it counts as input.
    on_input();
}

void on_page_gone(gpointer, GObject* gone) {
    if (reinterpret_cast<GObject*>(watch.page) != gone) return;
    watch.page = nullptr;
    hold_context(nullptr);
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_object_weak_ref(G_OBJECT(page), on_page_gone, nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
    auto* rule = const_cast<GVariant*>(data);
    if (rule != nullptr && g_variant_is_of_type(rule, G_VARIANT_TYPE("(uu)"))) {
        guint32 rest_ms = 0, spacing_ms = 0;
        g_variant_get(rule, "(uu)", &rest_ms, &spacing_ms);
        watch.rest_us = static_cast<gint64>(rest_ms) * 1000;
        watch.spacing_us = static_cast<gint64>(spacing_ms) * 1000;
    }
    watch.world = webkit_script_world_new_with_name("kelvoranth-rest");
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                     nullptr);
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
