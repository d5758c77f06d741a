/*
 * Carries out the commands a page sends to its window: window control, file and message dialogs,
 * clipboard, external links, and the program's name and version. run_shell_command picks the
 * branch by name; quick commands answer the Responder before it returns, while dialogs and links
 * move it into a callback or worker job that answers later. The dialogs do not block the main
 * loop, so their state lives on the heap until GTK reports the response.
 */
#include <gio/gio.h>

#include <string>
#include <vector>

#include "app/link_policy.h"
#include "app/shell_native_gtk.h"

namespace kelvoranth::app {
namespace {

// Answers are JSON text, so a command without a result sends the four letters of null.
CommandResult ok_null() { return std::string("null"); }

std::string json_text(const json::Value& value) { return json::write_compact(value); }

// A value of another type counts as missing: both give the fallback, and no error reaches the
// page.
std::string text_arg(const json::Value& args, std::string_view key, std::string_view fallback = {}) {
    const json::Value* v = args.find(key);
    return v != nullptr && v->if_string() != nullptr ? *v->if_string() : std::string(fallback);
}

// True only for a JSON true; a missing key, a number or the string "true" gives false.
bool flag_arg(const json::Value& args, std::string_view key) {
    const json::Value* v = args.find(key);
    return v != nullptr && v->if_bool() != nullptr && *v->if_bool();
}

// What an open file dialog needs when it ends. It is held on the heap from showing the dialog to
// its response, as run_file_dialog has returned by then.
struct ChooserJob {
    Responder responder;
    bool multiple = false;
    GtkFileChooserNative* chooser = nullptr;
};

// Takes back the job that run_file_dialog released to the signal, so it is deleted on every way
// out. A response other than accept leaves the answer as a default json::Value, with no error, so
// a cancelled dialog is not a failure to the page.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<ChooserJob> job(static_cast<ChooserJob*>(data));
    try {
        json::Value answer;
        if (response == GTK_RESPONSE_ACCEPT) {
            GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
            json::Array paths;
            for (GSList* item = files; item != nullptr; item = item->next) {
                paths.emplace_back(std::string(static_cast<const char*>(item->data)));
                // GTK hands over both the list and its strings: each name is freed once copied,
                // the list's cells after the loop.
                g_free(item->data);
            }
            g_slist_free(files);
            // The shape follows the request, not the number of files: with multiple set, one
            // chosen file is still an array of one; without it, the answer is the bare path.
            if (job->multiple)
                answer = json::Value(std::move(paths));
            else if (!paths.empty())
                answer = paths.front();
        }
        job->responder.answer(json_text(answer));
    } catch (...) {
        job->responder.answer(std::unexpected(std::string("The file dialog failed.")));
    }
    // A native chooser is a plain GObject that no window owns, so the reference from its creation
    // is dropped here; without this each dialog would leak.
    g_object_unref(dialog);
}

void run_file_dialog(WebWindow& native, const json::Value& args, Responder& responder, bool save) {
    const std::string title = text_arg(args, "title", save ? "Save" : "Open");
    // Saving wins over the page's flags: directory and multiple count only when opening.
    const bool directory = !save && flag_arg(args, "directory");
    GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(title.c_str(), GTK_WINDOW(native.window), action, nullptr, nullptr);
    // From here the job owns the responder, and the caller must not answer through its own. The
    // unique_ptr frees the job if anything throws before the signal takes it over.
    auto job =
        std::make_unique<ChooserJob>(ChooserJob{std::move(responder), !save && flag_arg(args, "multiple"), chooser});
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), job->multiple);
    // On a folder of its own, the home folder: without one GTK opens on Recent, where a folder
    // typed into the location field is not taken.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_get_home_dir());
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
        if (auto name = text_arg(args, "defaultPath"); !name.empty())
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
    }
    if (const json::Value* filters = args.find("filters"); filters != nullptr && filters->if_array() != nullptr) {
        for (const json::Value& f : *filters->if_array()) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, text_arg(f, "name").c_str());
            // An extension comes without its dot: "png" becomes the pattern "*.png". Entries that
            // are not strings are skipped.
            if (const json::Value* ext = f.find("extensions"); ext != nullptr && ext->if_array() != nullptr)
                for (const json::Value& e : *ext->if_array())
                    if (e.if_string() != nullptr) gtk_file_filter_add_pattern(filter, ("*." + *e.if_string()).c_str());
            gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        }
    }
    // release() passes the job to on_chooser_response, which must run for it to be freed and
    // answered; hence it is connected before the dialog is shown.
    g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response), job.release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Shows a message with an OK button and answers null once it is dismissed, whichever way that
// happens. An unknown kind is shown as information.
void run_message_dialog(WebWindow& native, const json::Value& args, Responder& responder) {
    const std::string kind = text_arg(args, "kind", "info");
    GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                          : kind == "warning" ? GTK_MESSAGE_WARNING
                                              : GTK_MESSAGE_INFO;
    // The page's message is passed as an argument to "%s", so percent signs in it are shown as
    // they are.
    GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(native.window), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                               text_arg(args, "message").c_str());
    if (auto title = text_arg(args, "title"); !title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // The reference parameter ends with this call, so the responder moves to the heap; the handler
    // below takes it back and deletes it after answering.
    auto* held = new Responder(std::move(responder));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
                         std::unique_ptr<Responder> owned(static_cast<Responder*>(data));
                         owned->answer(ok_null());
                         gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     held);
    gtk_widget_show(dialog);
}

}  // namespace

// Returns true when the command was taken, meaning it is answered or will be by a callback, and
// false for a name not known here, with the responder untouched so the caller can still use it.
// Branches that answer for themselves return at once; the others fall through to the shared null
// at the end. A new branch must do one or the other, never both.
bool run_shell_command(WebWindow& native, const std::string& name, const json::Value& args, Responder& responder) {
    GtkWindow* window = native.window != nullptr ? GTK_WINDOW(native.window) : nullptr;
    if (window == nullptr) {
        responder.answer(std::unexpected(std::string("The window is closed.")));
        return true;
    }
    if (name == "window.minimize") {
        gtk_window_iconify(window);
    } else if (name == "window.toggle_maximize" || name == "window.internal_toggle_maximize") {
        if (gtk_window_is_maximized(window))
            gtk_window_unmaximize(window);
        else
            gtk_window_maximize(window);
    } else if (name == "window.close") {
        // Saved before the close is requested, while the window still exists to be measured. Only
        // the main window's state is kept.
        if (&native == native.shell->main.get()) native.shell->save_window_state();
        gtk_window_close(window);
    } else if (name == "window.is_maximized") {
        responder.answer(std::string(gtk_window_is_maximized(window) ? "true" : "false"));
        return true;
    } else if (name == "window.start_dragging") {
        // GTK starts a move from the button, position and time of a real press. Button 0 means
        // none is recorded: nothing moves, yet the page still gets its null.
        if (native.press_button != 0)
            gtk_window_begin_move_drag(window, static_cast<gint>(native.press_button), native.press_x, native.press_y,
                                       native.press_time);
    } else if (name == "dialog.open" || name == "dialog.save") {
        run_file_dialog(native, args, responder, name == "dialog.save");
        return true;
    } else if (name == "dialog.message") {
        run_message_dialog(native, args, responder);
        return true;
    } else if (name == "clipboard.write_text") {
        const std::string text = text_arg(args, "text");
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), static_cast<gint>(text.size()));
    } else if (name == "opener.open_url") {
        const std::string url = text_arg(args, "url");
        // Checked before the desktop is asked, so an address of another kind is refused with an
        // error and starts no program.
        if (!is_openable_externally(url)) {
            responder.answer(std::unexpected("The address " + url + " is not a web, mail or telephone address."));
            return true;
        }
        // Launching may wait on the desktop: off the GTK thread.
        native.shell->workers->post([url, reply = std::move(responder)]() mutable {
            GError* raw = nullptr;
            // Runs on a worker after this function has returned, hence the copied url and the
            // moved responder; the answer is given from that thread.
            if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) return reply.answer(ok_null());
            // Takes ownership of the GError so that it is freed after its message has been copied
            // into the answer.
            GErrorPtr error(raw);
            reply.answer(std::unexpected("Could not open the link: " + std::string(error ? error->message : "")));
        });
        return true;
    } else if (name == "event.listen" || name == "event.unlisten") {
        // Listeners live in the page's bridge; every event goes to every window.
    } else if (name == "app.name") {
        responder.answer(json_text(json::Value(native.shell->context->config.product_name)));
        return true;
    } else if (name == "app.version") {
        responder.answer(json_text(json::Value(native.shell->context->config.version)));
        return true;
    } else {
        return false;
    }
    // Reached by the branches that did not return: minimize, maximize, close, dragging, clipboard
    // and the event commands.
    responder.answer(ok_null());
    return true;
}

}  // namespace kelvoranth::app
