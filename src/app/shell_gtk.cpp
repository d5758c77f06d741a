#include <cairo.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <algorithm>

#include "app/bridge_script.h"
#include "app/link_policy.h"
#include "app/main_thread.h"
#include "app/shell_gtk_impl.h"
#include "app/shell_native_gtk.h"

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

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* native = static_cast<Shell::Native*>(data);
    if (event == WEBKIT_LOAD_STARTED) native->loaded = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    native->loaded = true;
    while (!native->queued_scripts.empty()) {
        std::string script = std::move(native->queued_scripts.front());
        native->queued_scripts.pop_front();
        native->run_script(script);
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
    auto* native = static_cast<Shell::Native*>(data);
    try {
        const char* current = webkit_web_view_get_uri(native->view);
        if (current == nullptr || !is_own_page_address(current)) {
            webkit_script_message_reply_return_error_message(reply, "Commands are answered only for the launcher's own pages.");
            return TRUE;
        }
        GCharPtr text(jsc_value_to_json(message, 0));
        auto tree = json::parse_text(text ? text.get() : "null");
        const json::Value* command = tree ? tree->find("command") : nullptr;
        if (command == nullptr || command->if_string() == nullptr) {
            webkit_script_message_reply_return_error_message(reply, "A command call needs a command name.");
            return TRUE;
        }
        CommandCall call;
        call.name = *command->if_string();
        if (const json::Value* args = tree->find("args")) call.args.object = *args;
        call.window_label = native->label;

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
        if (invoke_handler(native->services, call, responder)) return TRUE;
        const GrantTable& grants = native->context->grants;
        const bool known = grants.contains(call.name) ||
                           std::ranges::find(ungranted_shell_commands(), call.name) != ungranted_shell_commands().end();
        if (!known) {
            responder.answer(std::unexpected(command_not_found(call.name)));
        } else if (!is_granted(grants, call.name, call.window_label, ContentKind::local)) {
            responder.answer(std::unexpected(command_refused(call.name, call.window_label)));
        } else if (!run_shell_command(*native, call.name, call.args.object, responder)) {
            responder.answer(std::unexpected("Command " + call.name + " is not available in this shell."));
        }
    } catch (const std::exception& error) {
        webkit_script_message_reply_return_error_message(reply, error.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "The command failed.");
    }
    return TRUE;
}

// The window has no frame of its own: a press on its outer edge resizes it.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* native = static_cast<Shell::Native*>(data);
    native->press_button = event->button;
    native->press_x = static_cast<gint>(event->x_root);
    native->press_y = static_cast<gint>(event->y_root);
    native->press_time = event->time;
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
    GtkWindow* window = GTK_WINDOW(native->window);
    if (gtk_window_is_maximized(window)) return FALSE;
    const int width = gtk_widget_get_allocated_width(native->window);
    const int height = gtk_widget_get_allocated_height(native->window);
    const bool left = event->x < resize_border, right = event->x >= width - resize_border;
    const bool top = event->y < resize_border, bottom = event->y >= height - resize_border;
    if (!left && !right && !top && !bottom) return FALSE;
    GdkWindowEdge edge = top ? (left ? GDK_WINDOW_EDGE_NORTH_WEST : right ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH)
                       : bottom ? (left ? GDK_WINDOW_EDGE_SOUTH_WEST : right ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH)
                       : left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST;
    gtk_window_begin_resize_drag(window, edge, static_cast<gint>(event->button), native->press_x, native->press_y,
                                 event->time);
    return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Shell::Native*>(data)->save_window_state();
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* native = static_cast<Shell::Native*>(data);
    native->window = nullptr;
    native->view = nullptr;
    if (!native->quitting) gtk_main_quit();
}

void restore_window_state(Shell::Native& native, const WindowConfig& config) {
    GtkWindow* window = GTK_WINDOW(native.window);
    gtk_window_set_default_size(window, config.width, config.height);
    if (config.centred) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (!remembers_window_state(native.label)) return;
    std::ifstream in(window_state_path(native));
    native.window_states = read_window_states(std::string((std::istreambuf_iterator<char>(in)), {}));
    const auto found = native.window_states.find(native.label);
    if (found == native.window_states.end()) return;
    const WindowState& s = found->second;
    gtk_window_set_default_size(window, std::max(s.width, config.min_width), std::max(s.height, config.min_height));
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, s.x, s.y);
    if (s.maximized) gtk_window_maximize(window);
    if (s.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

void Shell::Native::run_script(const std::string& script) {
    if (view == nullptr) return;
    if (!loaded) {
        queued_scripts.push_back(script);
        return;
    }
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void Shell::Native::save_window_state() {
    if (window == nullptr || !remembers_window_state(label) || options.data_folder.empty()) return;
    GtkWindow* w = GTK_WINDOW(window);
    WindowState s;
    gtk_window_get_position(w, &s.x, &s.y);
    gtk_window_get_size(w, &s.width, &s.height);
    s.maximized = gtk_window_is_maximized(w);
    s.visible = gtk_widget_get_visible(window);
    s.decorated = gtk_window_get_decorated(w);
    GdkWindow* gdk = gtk_widget_get_window(window);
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

std::expected<std::unique_ptr<Shell>, std::string> Shell::open(const AppContext& context, ShellOptions options) {
    if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("The display could not be opened."));
    if (context.config.windows.empty() || context.page == nullptr)
        return std::unexpected(std::string("The application context has no window."));
    const WindowConfig& config = context.config.windows.front();
    auto native = std::make_unique<Native>();
    native->context = &context;
    native->options = std::move(options);
    native->label = config.label;

    // The page's storage persists in our data folder, not in a shared default.
    const auto data = (native->options.data_folder / "webview").string();
    const auto cache = (native->options.data_folder / "webview-cache").string();
    GObjectPtr<WebKitWebsiteDataManager> manager(
        webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    native->web_context.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
    register_schemes(native->web_context.get(), context);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    std::unique_ptr<WebKitUserScript, FreeWith<webkit_user_script_unref>> bridge(webkit_user_script_new(
        bridge_script(config.label).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), bridge.get());
    g_signal_connect(content.get(), "script-message-with-reply-received::kelvoranth", G_CALLBACK(on_message), native.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content.get(), std::string(message_handler_name).c_str(), nullptr);

    native->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(native->window);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_decorated(window, config.decorated ? TRUE : FALSE);
    gtk_window_set_resizable(window, config.resizable ? TRUE : FALSE);
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    if (config.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(native->window);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen); rgba != nullptr && gdk_screen_is_composited(screen))
            gtk_widget_set_visual(native->window, rgba);
    }
    restore_window_state(*native, config);

    native->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", native->web_context.get(),
                                                "user-content-manager", content.get(), nullptr));
    const GdkRGBA background{((config.background_rgba >> 24) & 0xFF) / 255.0, ((config.background_rgba >> 16) & 0xFF) / 255.0,
                             ((config.background_rgba >> 8) & 0xFF) / 255.0, (config.background_rgba & 0xFF) / 255.0};
    webkit_web_view_set_background_color(native->view, &background);
    WebKitSettings* settings = webkit_web_view_get_settings(native->view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(native->view, "decide-policy", G_CALLBACK(on_decide_policy), native.get());
    g_signal_connect(native->view, "create", G_CALLBACK(on_create), native.get());
    g_signal_connect(native->view, "load-changed", G_CALLBACK(on_load_changed), native.get());
    g_signal_connect(native->view, "button-press-event", G_CALLBACK(on_button_press), native.get());
    g_signal_connect(native->window, "delete-event", G_CALLBACK(on_delete), native.get());
    g_signal_connect(native->window, "destroy", G_CALLBACK(on_destroy), native.get());
    gtk_container_add(GTK_CONTAINER(native->window), GTK_WIDGET(native->view));

    native->services.sink = native->options.sink;
    native->services.agent_events = native->options.agent_events;
    native->services.workers = native->workers.get();
    Native* raw = native.get();
    native->services.window_look.is_webview_window = [raw](std::string_view label) {
        return raw->view != nullptr && label == raw->label;
    };
    // No system material here: the look sets the light or dark theme only.
    native->services.window_look.apply_look = [](std::string_view, bool dark, bool, std::uint32_t) {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
    };

    const std::string start = std::string(page_start_address) + (config.page == "index.html" ? "" : config.page);
    webkit_web_view_load_uri(native->view, start.c_str());
    gtk_widget_show_all(native->window);
    return std::unique_ptr<Shell>(new Shell(std::move(native)));
}

Shell::Shell(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Shell::~Shell() {
    native_->quitting = true;
    if (native_->window != nullptr) {
        native_->save_window_state();
        gtk_widget_destroy(native_->window);
    }
    // Workers finish before the services they answer through go away.
    native_->workers.reset();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void Shell::emit(std::string_view event, std::string payload_json) {
    std::string script = event_script(event, payload_json);
    Native* native = native_.get();
    run_on_main([native, script = std::move(script)] { native->run_script(script); });
}

void Shell::run() {
    if (native_->window != nullptr) gtk_main();
}

void Shell::quit() {
    if (gtk_main_level() > 0) gtk_main_quit();
}

bool Shell::page_loaded() const { return native_->loaded; }

void Shell::call_page_function(std::string body, std::function<void(std::expected<std::string, std::string>)> done) {
    auto* callback = new std::function<void(std::expected<std::string, std::string>)>(std::move(done));
    webkit_web_view_call_async_javascript_function(
        native_->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(std::expected<std::string, std::string>)>> owned(
                static_cast<std::function<void(std::expected<std::string, std::string>)>*>(data));
            GError* raw = nullptr;
            GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &raw));
            GErrorPtr error(raw);
            if (error) return (*owned)(std::unexpected(std::string(error->message)));
            GCharPtr text(jsc_value_to_json(value.get(), 0));
            (*owned)(std::string(text ? text.get() : "undefined"));
        },
        callback);
}

void Shell::save_snapshot(std::filesystem::path png, std::function<void(bool)> done) {
    struct Job {
        std::filesystem::path png;
        std::function<void(bool)> done;
    };
    auto* job = new Job{std::move(png), std::move(done)};
    webkit_web_view_get_snapshot(
        native_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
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
