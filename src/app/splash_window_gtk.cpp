// The splash window on GTK: a borderless, see-through, always-on-top window
// over one monitor that never takes the focus, showing the splash page in a
// web view of the shell's own web context.
#include "app/splash_window_gtk.h"

#include <gtk/gtk.h>

#include <exception>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "app/main_thread.h"
#include "app/splash_state.h"
#include "app/splash_watch.h"

namespace kelvoranth::app {
namespace {

inline constexpr const char* splash_title = "Kelvoranth";

// Runs `work` on the main thread and waits for its result. Never call it
// from the main thread: the wait would stop the loop that runs the work.
template <class Work>
std::invoke_result_t<Work&> wait_on_main(Work work) {
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    run_on_main([work = std::move(work), promise]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    // A loop that ends without running the work drops the promise: the wait
    // then ends with an error instead of for ever.
    return answer.get();
}

// Only the splash page itself loads here; nothing opens a new window.
gboolean on_splash_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    bool own = false;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        own = uri != nullptr && std::string_view(uri).starts_with(splash_address);
    }
    if (own)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* on_splash_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Over the primary monitor, else the one the window would open on; left
// where GTK puts it when neither is known.
void place_over_monitor(GtkWidget* window) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        gtk_widget_realize(window);
        if (GdkWindow* gdk = gtk_widget_get_window(window); gdk != nullptr)
            monitor = gdk_display_get_monitor_at_window(display, gdk);
    }
    if (monitor == nullptr) return;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    gtk_window_move(GTK_WINDOW(window), area.x, area.y);
    // A window that cannot be resized takes the size it asks for.
    gtk_widget_set_size_request(window, area.width, area.height);
    gtk_window_resize(GTK_WINDOW(window), area.width, area.height);
}

class GtkSplashHost final : public SplashWindows, public std::enable_shared_from_this<GtkSplashHost> {
public:
    explicit GtkSplashHost(WebKitWebContext* web_context) : web_context_(web_context) {}

    bool exists() override {
        return wait_on_main([self = shared_from_this()] { return self->window_ != nullptr; });
    }

    bool open(std::string_view address) override {
        return wait_on_main([self = shared_from_this(), address = std::string(address)] { return self->build(address); });
    }

    void run_script(std::string_view script) override {
        run_on_main([self = shared_from_this(), script = std::string(script)] {
            if (self->view_ == nullptr) return;
            webkit_web_view_evaluate_javascript(self->view_, script.c_str(), static_cast<gssize>(script.size()),
                                                nullptr, nullptr, nullptr, nullptr, nullptr);
        });
    }

    void close() override {
        run_on_main([self = shared_from_this()] {
            if (self->window_ != nullptr) gtk_widget_destroy(self->window_);
        });
    }

    // Main thread: the shell's web context has been finalised.
    void forget_web_context() { web_context_ = nullptr; }

private:
    bool build(const std::string& address) {
        if (window_ != nullptr || web_context_ == nullptr) return false;
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* w = GTK_WINDOW(window);
        gtk_window_set_title(w, splash_title);
        gtk_window_set_role(w, std::string(splash_label).c_str());
        gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
        gtk_window_set_resizable(w, FALSE);
        gtk_window_set_decorated(w, FALSE);
        gtk_window_set_keep_above(w, TRUE);
        gtk_window_set_accept_focus(w, FALSE);
        gtk_window_set_focus_on_map(w, FALSE);
        // A picture over the game, not a window of its own to switch to.
        gtk_window_set_skip_taskbar_hint(w, TRUE);
        gtk_window_set_skip_pager_hint(w, TRUE);
        GdkScreen* screen = gtk_widget_get_screen(window);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen); rgba != nullptr && gdk_screen_is_composited(screen)) {
            gtk_widget_set_visual(window, rgba);
            gtk_widget_set_app_paintable(window, TRUE);
        }

        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, nullptr));
        const GdkRGBA clear{0.0, 0.0, 0.0, 0.0};
        webkit_web_view_set_background_color(view, &clear);
        gtk_widget_set_can_focus(GTK_WIDGET(view), FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view), FALSE);
        g_signal_connect(view, "decide-policy", G_CALLBACK(on_splash_policy), nullptr);
        g_signal_connect(view, "create", G_CALLBACK(on_splash_create), nullptr);
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                             auto* host = static_cast<GtkSplashHost*>(data);
                             host->window_ = nullptr;
                             host->view_ = nullptr;
                         }),
                         this);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        window_ = window;
        view_ = view;

        place_over_monitor(window);
        webkit_web_view_load_uri(view, address.c_str());
        gtk_widget_show_all(window);
        return true;
    }

    // Main thread only, all three. The window is owned by GTK's list of
    // toplevels, the view by the window; the destroy handler clears both.
    WebKitWebContext* web_context_;  // borrowed from the shell
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
};

}  // namespace

void install_splash_host(WebKitWebContext* web_context) {
    auto host = std::make_shared<GtkSplashHost>(web_context);
    fill_app_handle_slot(host);
    if (read_app_handle_slot() != host) return;  // an earlier shell's host stays
    // The slot keeps the host for the life of the process, so the raw
    // pointer stays valid for the notification.
    g_object_weak_ref(
        G_OBJECT(web_context), [](gpointer data, GObject*) { static_cast<GtkSplashHost*>(data)->forget_web_context(); },
        host.get());
}

}  // namespace kelvoranth::app
