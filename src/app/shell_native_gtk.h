// app/shell_native_gtk.h: the native handles of the shell. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "app/command_channel.h"
#include "app/gtk_handles.h"
#include "app/shell.h"
#include "app/window_state.h"
#include "app/worker_pool.h"

namespace kelvoranth::app {

struct Shell::Native {
    const AppContext* context = nullptr;
    ShellOptions options;
    std::string label = "main";
    GObjectPtr<WebKitWebContext> web_context;
    GtkWidget* window = nullptr;  // owned by GTK's toplevel list
    WebKitWebView* view = nullptr;  // owned by the window
    bool loaded = false;
    bool quitting = false;
    std::deque<std::string> queued_scripts;  // events sent before the page was ready
    WindowStates window_states;
    // The last button press on the page, for a drag the page asks for.
    guint press_button = 0;
    gint press_x = 0;
    gint press_y = 0;
    guint32 press_time = 0;
    std::unique_ptr<WorkerPool> workers = std::make_unique<WorkerPool>();
    CommandServices services;

    void run_script(const std::string& script);
    void save_window_state();
};

// The shell's own commands (window, dialogs, clipboard, opener, events), after
// the grant check. True when the name is one the shell carries out.
bool run_shell_command(Shell::Native& native, const std::string& name, const json::Value& args, Responder& responder);

}  // namespace kelvoranth::app
