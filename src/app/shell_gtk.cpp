#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>

#include "app/bridge_script.h"
#include "app/command_message.h"
#include "app/desktop_identity.h"
#include "app/link_policy.h"
#include "app/main_thread.h"
#include "app/shell_gtk_impl.h"
#include "app/shell_native_gtk.h"
#include "app/splash_window_gtk.h"
#include "app/window_ground_gtk.h"

namespace kelvoranth::app {
namespace {

constexpr int resize_border = 6;

std::filesystem::path window_state_path(const Shell::Native& native) {
    return native.options.data_folder / std::string(window_state_file_name);
}

void open_externally(const std::string& address) {
    if (!is_openable_externally(address)) return;
    GErrorPtr error;
    GError* raw = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw)) error.reset(raw);
    if (error) std::fprintf(stderr, "kelvoranth: could not open %s: %s\n", address.c_str(), error->message);
}

// Only our own origin loads in the window; a link meant for a new window, or
// clicked with Ctrl or Shift, goes to the desktop when its scheme allows.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    try {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string uri = webkit_uri_request_get_uri(request);
        const guint modifiers = webkit_navigation_action_get_modifiers(action);
        const bool to_desktop = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                                (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
        if (!to_desktop && is_own_page_address(uri)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        if (to_desktop && webkit_navigation_action_is_user_gesture(action) &&
            webkit_navigation_action_get_mouse_button(action) != 2)
            open_externally(uri);
        webkit_policy_decision_ignore(decision);
    } catch (...) {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The web process's extension reports each collection at rest.
gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
    if (std::string_view(webkit_user_message_get_name(message)) != page_collected_message) return FALSE;
    ++static_cast<WebWindow*>(data)->page_collections;
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    if (event == WEBKIT_LOAD_STARTED) web->loaded = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    web->loaded = true;
    while (!web->queued_scripts.empty()) {
        std::string script = std::move(web->queued_scripts.front());
        web->queued_scripts.pop_front();
        web->run_script(script);
    }
}

void reply_with(WebKitScriptMessageReply* reply, JSCContext* js, const CommandResult& result) {
    if (result) {
        // Sent as text and parsed by the bridge: a value built here reaches
        // the page with its keys reordered.
        GObjectPtr<JSCValue> value(jsc_value_new_string(js, result->c_str()));
        webkit_script_message_reply_return_value(reply, value.get());
    } else {
        webkit_script_message_reply_return_error_message(reply, result.error().c_str());
    }
}

// Every page call: the seven launcher commands, then the shell's own, granted
// by table; only our own page gets an answer at all.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    try {
        const char* current = web->view != nullptr ? webkit_web_view_get_uri(web->view) : nullptr;
        if (current == nullptr || !is_own_page_address(current)) {
            webkit_script_message_reply_return_error_message(reply,
                                                             "Commands are answered only for the launcher's own pages.");
            return TRUE;
        }
        GCharPtr text(jsc_value_to_json(message, 0));
        auto read = read_command_message(text ? text.get() : "null");
        if (!read) {
            webkit_script_message_reply_return_error_message(reply, read.error().c_str());
            return TRUE;
        }
        CommandCall call = std::move(*read);
        call.window_label = web->label;

        auto* held = webkit_script_message_reply_ref(reply);
        JSCContext* js = jsc_value_get_context(message);
        g_object_ref(js);
        // The reply goes back on the main thread, whichever thread answers.
        Responder responder([held, js](CommandResult result) {
            run_on_main([held, js, result = std::move(result)] {
                reply_with(held, js, result);
                webkit_script_message_reply_unref(held);
                g_object_unref(js);
            });
        });
        Shell::Native& native = *web->shell;
        if (invoke_handler(native.services, call, responder)) return TRUE;
        const GrantTable& grants = native.context->grants;
        const bool known = grants.contains(call.name) ||
                           std::ranges::find(ungranted_shell_commands(), call.name) != ungranted_shell_commands().end();
        if (!known) {
            responder.answer(std::unexpected(command_not_found(call.name)));
        } else if (!is_granted(grants, call.name, call.window_label, ContentKind::local)) {
            responder.answer(std::unexpected(command_refused(call.name, call.window_label)));
        } else if (!run_shell_command(*web, call.name, call.args.object, responder)) {
            responder.answer(std::unexpected("Command " + call.name + " is not available in this shell."));
        }
    } catch (const std::exception& error) {
        webkit_script_message_reply_return_error_message(reply, error.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "The command failed.");
    }
    return TRUE;
}

// A frameless window that may be resized: a press on its outer edge resizes it.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    web->press_button = event->button;
    web->press_x = static_cast<gint>(event->x_root);
    web->press_y = static_cast<gint>(event->y_root);
    web->press_time = event->time;
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
    GtkWindow* window = GTK_WINDOW(web->window);
    if (!gtk_window_get_resizable(window) || gtk_window_is_maximized(window)) return FALSE;
    const int width = gtk_widget_get_allocated_width(web->window);
    const int height = gtk_widget_get_allocated_height(web->window);
    const bool left = event->x < resize_border, right = event->x >= width - resize_border;
    const bool top = event->y < resize_border, bottom = event->y >= height - resize_border;
    if (!left && !right && !top && !bottom) return FALSE;
    GdkWindowEdge edge = top      ? (left    ? GDK_WINDOW_EDGE_NORTH_WEST
                                     : right ? GDK_WINDOW_EDGE_NORTH_EAST
                                             : GDK_WINDOW_EDGE_NORTH)
                         : bottom ? (left    ? GDK_WINDOW_EDGE_SOUTH_WEST
                                     : right ? GDK_WINDOW_EDGE_SOUTH_EAST
                                             : GDK_WINDOW_EDGE_SOUTH)
                         : left   ? GDK_WINDOW_EDGE_WEST
                                  : GDK_WINDOW_EDGE_EAST;
    gtk_window_begin_resize_drag(window, edge, static_cast<gint>(event->button), web->press_x, web->press_y, event->time);
    return TRUE;
}

// A drag the page asks for starts from a press still held: one begun after the
// release would leave the window following the pointer until the next click.
gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    if (event->button == web->press_button) web->press_button = 0;
    return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    if (web == web->shell->main.get()) web->shell->save_window_state();
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* web = static_cast<WebWindow*>(data);
    Shell::Native& native = *web->shell;
    web->window = nullptr;
    web->view = nullptr;
    if (web == native.main.get()) {
        if (!native.quitting) gtk_main_quit();
        return;
    }
    if (web != native.updater.get()) return;
    // Freed once GTK has finished with the window's signals.
    g_idle_add(
        [](gpointer gone) -> gboolean {
            delete static_cast<WebWindow*>(gone);
            return G_SOURCE_REMOVE;
        },
        native.updater.release());
    // The player is back in the main window, unless the program is ending.
    if (!native.exiting_for_update && !native.quitting) show_main_window(native);
}

void restore_window_state(Shell::Native& native, const WindowConfig& config) {
    GtkWindow* window = GTK_WINDOW(native.main->window);
    gtk_window_set_default_size(window, config.width, config.height);
    if (config.centred) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (!remembers_window_state(config.label)) return;
    std::ifstream in(window_state_path(native));
    native.window_states = read_window_states(std::string((std::istreambuf_iterator<char>(in)), {}));
    const auto found = native.window_states.find(config.label);
    if (found == native.window_states.end()) return;
    const WindowState& s = found->second;
    gtk_window_set_default_size(window, std::max(s.width, config.min_width), std::max(s.height, config.min_height));
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, s.x, s.y);
    if (s.maximized) gtk_window_maximize(window);
    if (s.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

void WebWindow::run_script(const std::string& script) {
    if (view == nullptr || page_stopped) return;
    if (!loaded) {
        queued_scripts.push_back(script);
        return;
    }
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

WebWindow* Shell::Native::find_window(std::string_view label) const {
    for (WebWindow* web : {main.get(), updater.get()})
        if (web != nullptr && web->window != nullptr && web->label == label) return web;
    return nullptr;
}

void Shell::Native::save_window_state() {
    if (!main || main->window == nullptr || !remembers_window_state(main->label) || options.data_folder.empty()) return;
    GtkWindow* w = GTK_WINDOW(main->window);
    const std::string& label = main->label;
    WindowState s;
    gtk_window_get_position(w, &s.x, &s.y);
    gtk_window_get_size(w, &s.width, &s.height);
    s.maximized = gtk_window_is_maximized(w);
    s.visible = gtk_widget_get_visible(main->window);
    s.decorated = gtk_window_get_decorated(w);
    GdkWindow* gdk = gtk_widget_get_window(main->window);
    s.fullscreen = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (s.maximized || s.fullscreen) {
        // Keep the size to come back to, not the screen's.
        if (auto old = window_states.find(label); old != window_states.end()) {
            s.x = old->second.x, s.y = old->second.y, s.width = old->second.width, s.height = old->second.height;
        }
    }
    window_states[label] = s;
    std::error_code error;
    std::filesystem::create_directories(options.data_folder, error);
    const auto path = window_state_path(*this);
    const auto temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << write_window_states(window_states);
        if (!out) return;
    }
    std::filesystem::rename(temp, path, error);
}

std::unique_ptr<WebWindow> build_web_window(Shell::Native& native, const WindowConfig& spec) {
    auto web = std::make_unique<WebWindow>();
    web->shell = &native;
    web->label = spec.label;
    web->restarts = PageRestarts(native.page_restarts);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    std::unique_ptr<WebKitUserScript, FreeWith<webkit_user_script_unref>> bridge(
        webkit_user_script_new(bridge_script(spec.label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), bridge.get());
    g_signal_connect(content.get(), "script-message-with-reply-received::kelvoranth", G_CALLBACK(on_message), web.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content.get(), std::string(message_handler_name).c_str(), nullptr);

    web->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(web->window);
    gtk_window_set_title(window, spec.title.c_str());
    gtk_window_set_decorated(window, spec.decorated ? TRUE : FALSE);
    gtk_window_set_resizable(window, spec.resizable ? TRUE : FALSE);
    if (spec.min_width > 0 || spec.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = spec.min_width;
        hints.min_height = spec.min_height;
        gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    if (spec.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(web->window);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen); rgba != nullptr && gdk_screen_is_composited(screen))
            gtk_widget_set_visual(web->window, rgba);
    }

    web->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", native.web_context.get(),
                                             "user-content-manager", content.get(), nullptr));
    const std::uint32_t rgba = spec.background_rgba;
    set_window_ground(web->window, web->view,
                      Ground{((rgba >> 24) & 0xFF) | (((rgba >> 16) & 0xFF) << 8) | (((rgba >> 8) & 0xFF) << 16)});
    WebKitSettings* settings = webkit_web_view_get_settings(web->view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    draw_without_layers(settings);
    g_signal_connect(web->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web->view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(web->view, "load-changed", G_CALLBACK(on_load_changed), web.get());
    g_signal_connect(web->view, "user-message-received", G_CALLBACK(on_user_message), web.get());
    watch_page_process(*web);
    g_signal_connect(web->view, "button-press-event", G_CALLBACK(on_button_press), web.get());
    g_signal_connect(web->view, "button-release-event", G_CALLBACK(on_button_release), web.get());
    g_signal_connect(web->window, "delete-event", G_CALLBACK(on_delete), web.get());
    g_signal_connect(web->window, "destroy", G_CALLBACK(on_destroy), web.get());
    gtk_container_add(GTK_CONTAINER(web->window), GTK_WIDGET(web->view));
    return web;
}

void load_page(WebWindow& web, const std::string& page) {
    web.start_address = std::string(page_start_address) + (page == "index.html" ? "" : page);
    webkit_web_view_load_uri(web.view, web.start_address.c_str());
}

namespace {

// The web process of a fresh window holds about 85 MiB of its own (private, dirty) memory. It
// counts as under pressure above 40 % of this limit, and then lets go of its caches and
// collects its garbage; above 60 % it lets go of all it can. It is never ended for its size.
// What it gains in use is the engine's own and does not come back when it collects, so the
// limit stays where a window drawn through layers needed it.
constexpr unsigned page_memory_limit_mib = 400;
constexpr double page_memory_conservative = 0.4;
constexpr double page_memory_strict = 0.6;

WebKitWebContext* page_web_context(WebKitWebsiteDataManager* manager, const ShellOptions& options) {
    std::unique_ptr<WebKitMemoryPressureSettings, FreeWith<webkit_memory_pressure_settings_free>> pressure(
        webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(pressure.get(), page_memory_limit_mib);
    webkit_memory_pressure_settings_set_conservative_threshold(pressure.get(), page_memory_conservative);
    webkit_memory_pressure_settings_set_strict_threshold(pressure.get(), page_memory_strict);
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                    "memory-pressure-settings", pressure.get(), nullptr));
    // One page, its files served from memory and never navigated away from: the browser's
    // cache of pages and decoded resources would only keep every picture once shown (the hero's,
    // the background picker's hundred and sixty-five) for a visit that never comes.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The engine collects as its heap grows, not as the page lets go: an hour of screens and
    // pictures doubled the process. Our extension collects once the page rests.
    if (!options.page_extensions.empty()) {
        webkit_web_context_set_web_extensions_directory(context, options.page_extensions.c_str());
        const auto ms = [](std::chrono::milliseconds span) {
            return static_cast<guint32>(std::clamp<std::chrono::milliseconds::rep>(span.count(), 0, G_MAXUINT32));
        };
        webkit_web_context_set_web_extensions_initialization_user_data(
            context, g_variant_new("(uu)", ms(options.page_rest.rest), ms(options.page_rest.spacing)));
    }
    return context;
}

}  // namespace

void prepare_web_engine() {
    // The page is light (text, a picture, a small animated mark) and paints
    // cheaply on the CPU. Painting through GL keeps every picture twice more,
    // as a mipmapped texture per painting context beside the decoded picture:
    // with the built-in hero picture, 95 MiB of the web process. A value the
    // player set stands.
    setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

std::expected<std::unique_ptr<Shell>, std::string> Shell::open(const AppContext& context, ShellOptions options) {
    take_desktop_identity(context.config);
    if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("The display could not be opened."));
    if (context.config.windows.empty() || context.page == nullptr)
        return std::unexpected(std::string("The application context has no window."));
    show_desktop_identity(context.config);
    const WindowConfig& config = context.config.windows.front();
    auto native = std::make_unique<Native>();
    native->context = &context;
    native->options = std::move(options);

    // The page's storage persists in our data folder, not in a shared default.
    const auto data = (native->options.data_folder / "webview").string();
    const auto cache = (native->options.data_folder / "webview-cache").string();
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    native->web_context.reset(page_web_context(manager.get(), native->options));
    register_schemes(native->web_context.get(), context);
    install_splash_host(native->web_context.get());  // the launch splash's windows share this web context

    native->main = build_web_window(*native, config);
    // The web process starts with the load, and takes a while: the rest of
    // the set-up (the window's place, the theme) happens meanwhile. Nothing
    // of the page runs or draws before the main loop does.
    load_page(*native->main, config.page);
    restore_window_state(*native, config);

    native->services.sink = native->options.sink;
    native->services.agent_events = native->options.agent_events;
    native->services.workers = native->workers.get();
    Native* raw = native.get();
    native->services.window_look.is_webview_window = [raw](std::string_view label) {
        return raw->find_window(label) != nullptr;
    };
    // No system material here: the look sets the light or dark theme and the
    // window's ground, which shows wherever the page leaves its glass clear.
    native->services.window_look.apply_look = [raw](std::string_view label, bool dark, bool, std::uint32_t colour) {
        // Setting the theme reloads it, even to the same value: some 30 ms of
        // the main thread, in which the page's calls wait.
        GtkSettings* gtk = gtk_settings_get_default();
        gboolean was_dark = FALSE;
        g_object_get(gtk, "gtk-application-prefer-dark-theme", &was_dark, nullptr);
        if ((was_dark != FALSE) != dark)
            g_object_set(gtk, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
        if (WebWindow* web = raw->find_window(label)) set_window_ground(web->window, web->view, Ground{colour});
    };
    // The set-up look, before the page's first frame: never the toolkit's white.
    native->services.window_look.apply_look(config.label, true, true, setup_ground.packed);
    // Called on a command worker once its action has run: the windows are
    // GTK's, so the work goes to the main thread and the action returns.
    native->services.window_requests = [raw](WindowRequest request) {
        run_on_main([raw, request] { act_on_window_request(*raw, request); });
    };

    gtk_widget_show_all(native->main->window);
    watch_front_requests(*native);
    return std::unique_ptr<Shell>(new Shell(std::move(native)));
}

Shell::Shell(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Shell::~Shell() {
    native_->quitting = true;
    if (native_->updater && native_->updater->window != nullptr) gtk_widget_destroy(native_->updater->window);
    if (native_->main && native_->main->window != nullptr) {
        native_->save_window_state();
        gtk_widget_destroy(native_->main->window);
    }
    // Workers finish before the services they answer through go away.
    native_->workers.reset();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void Shell::emit(std::string_view event, std::string payload_json) {
    std::string script = event_script(event, payload_json);
    Native* native = native_.get();
    run_on_main([native, script = std::move(script)] {
        for (WebWindow* web : {native->main.get(), native->updater.get()})
            if (web != nullptr) web->run_script(script);
    });
}

void Shell::run() {
    if (native_->main && native_->main->window != nullptr) gtk_main();
}

void Shell::quit() {
    if (gtk_main_level() > 0) gtk_main_quit();
}

bool Shell::page_loaded(std::string_view label) const {
    const WebWindow* web = native_->find_window(label);
    return web != nullptr && web->loaded;
}

int Shell::page_collections(std::string_view label) const {
    const WebWindow* web = native_->find_window(label);
    return web != nullptr ? web->page_collections : 0;
}

bool Shell::window_shown(std::string_view label) const {
    const WebWindow* web = native_->find_window(label);
    return web != nullptr && gtk_widget_get_visible(web->window);
}

bool Shell::exiting_for_update() const { return native_->exiting_for_update; }

void Shell::set_page_restart_rule(PageRestartRule rule) {
    native_->page_restarts = rule;
    for (WebWindow* web : {native_->main.get(), native_->updater.get()})
        if (web != nullptr) web->restarts = PageRestarts(rule);
}

void Shell::call_page_function(std::string body, std::function<void(std::expected<std::string, std::string>)> done,
                               std::string_view label) {
    WebWindow* web = native_->find_window(label);
    if (web == nullptr) return done(std::unexpected("No window " + std::string(label) + " is open."));
    auto* callback = new std::function<void(std::expected<std::string, std::string>)>(std::move(done));
    webkit_web_view_call_async_javascript_function(
        web->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(std::expected<std::string, std::string>)>> owned(
                static_cast<std::function<void(std::expected<std::string, std::string>)>*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (error) return (*owned)(std::unexpected(std::string(error->message)));
            GCharPtr text(jsc_value_to_json(value.get(), 0));
            (*owned)(std::string(text ? text.get() : "undefined"));
        },
        callback);
}

void Shell::save_snapshot(std::filesystem::path png, std::function<void(bool)> done, std::string_view label) {
    WebWindow* web = native_->find_window(label);
    if (web == nullptr) return done(false);
    struct Job {
        std::filesystem::path png;
        std::function<void(bool)> done;
    };
    auto* job = new Job{std::move(png), std::move(done)};
    webkit_web_view_get_snapshot(
        web->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Job> owned(static_cast<Job*>(data));
            GError* raw = nullptr;
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &raw);
            GErrorPtr error(raw);
            bool saved = false;
            if (surface != nullptr) {
                saved = cairo_surface_write_to_png(surface, owned->png.c_str()) == CAIRO_STATUS_SUCCESS;
                cairo_surface_destroy(surface);
            }
            owned->done(saved);
        },
        job);
}

}  // namespace kelvoranth::app
