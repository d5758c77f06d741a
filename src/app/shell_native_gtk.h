// app/shell_native_gtk.h: the native handles of the shell. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>

#include "app/command_channel.h"
#include "app/gtk_handles.h"
#include "app/shell.h"
#include "app/window_state.h"
#include "app/worker_pool.h"

namespace kelvoranth::app {

// One window showing the embedded page: the main window or the updater.
struct WebWindow {
    Shell::Native* shell = nullptr;
    std::string label;
    GtkWidget* window = nullptr;    // owned by GTK's toplevel list
    WebKitWebView* view = nullptr;  // owned by the window, or by stopped_view once the page gave up
    bool loaded = false;
    std::string start_address;  // the page it was opened with
    PageRestarts restarts;
    // Set once the page's process ended too often: the window shows a
    // sentence, and the view, out of the window, is kept for the shell's calls.
    bool page_stopped = false;
    GObjectPtr<WebKitWebView> stopped_view;
    std::deque<std::string> queued_scripts;  // events sent before the page was ready
    // The button held on the page since its press (0 once released), for a
    // drag the page asks for.
    guint press_button = 0;
    gint press_x = 0;
    gint press_y = 0;
    guint32 press_time = 0;
    int page_collections = 0;  // reported by the web process's extension

    void run_script(const std::string& script);
};

// A main-loop source of the shell's, removed with it.
struct MainLoopSource {
    guint id = 0;
    MainLoopSource() = default;
    MainLoopSource(const MainLoopSource&) = delete;
    MainLoopSource& operator=(const MainLoopSource&) = delete;
    ~MainLoopSource() {
        if (id != 0) g_source_remove(id);
    }
};

struct Shell::Native {
    const AppContext* context = nullptr;
    ShellOptions options;
    GObjectPtr<WebKitWebContext> web_context;
    std::unique_ptr<WebWindow> main;
    std::unique_ptr<WebWindow> updater;  // while the update window is open
    bool quitting = false;
    // Set once, just before the program ends to restart into its update, so
    // the updater's closing does not bring the main window back.
    bool exiting_for_update = false;
    WindowStates window_states;
    PageRestartRule page_restarts;
    std::unique_ptr<WorkerPool> workers = std::make_unique<WorkerPool>();
    CommandServices services;
    MainLoopSource front_requests;  // a later start's requests to come forward

    // The open window of that label, or null.
    [[nodiscard]] WebWindow* find_window(std::string_view label) const;
    void save_window_state();
};

// Builds a page window (hidden, no page yet) with its own bridge and command
// handler; the caller keeps it in `main` or `updater`, places and shows it.
[[nodiscard]] std::unique_ptr<WebWindow> build_web_window(Shell::Native& native, const WindowConfig& spec);
// Starts loading one of the embedded pages ("index.html" is the start page).
void load_page(WebWindow& web, const std::string& page);
// Loads the page again whenever its process ends, within the shell's rule.
void watch_page_process(WebWindow& web);

// The shell's part of an action's outcome, on the main thread.
void act_on_window_request(Shell::Native& native, WindowRequest request);
// Shows, unminimizes and focuses the main window, when there is one.
void show_main_window(Shell::Native& native);
// Answers the requests of `options.front_requests`, when it is given.
void watch_front_requests(Shell::Native& native);

// The shell's own commands (window, dialogs, clipboard, opener, events), after
// the grant check, for the window that called. True when the name is one the
// shell carries out.
bool run_shell_command(WebWindow& caller, const std::string& name, const json::Value& args, Responder& responder);

}  // namespace kelvoranth::app
