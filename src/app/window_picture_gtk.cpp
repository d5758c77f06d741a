/*
 * Two test helpers driven by GLib timers on the main loop: each polls until the page has loaded,
 * acts once and removes its timer. The job is a heap object owned by the timer and deleted by its
 * destroy callback; the shell is only borrowed and must outlive both.
 */
#include <glib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/shell.h"
#include "app/window_face.h"

namespace kelvoranth::app {
namespace {

struct PictureJob {
    Shell* shell;
    std::filesystem::path png;
    int ticks = 0;
};

// Waits for the page, then one more second for it to paint.
gboolean on_tick(gpointer data) {
    auto* job = static_cast<PictureJob*>(data);
    // Ticks count only while the page reports loaded; the tenth, at 100 ms apart, takes the
    // picture.
    if (!job->shell->page_loaded() || ++job->ticks < 10) return G_SOURCE_CONTINUE;
    // Copied out because returning G_SOURCE_REMOVE deletes the job, while the snapshot's callback
    // may run later.
    Shell* shell = job->shell;
    std::filesystem::path png = job->png;
    shell->save_snapshot(png, [shell, png](bool saved) {
        std::printf("window picture %s: %s\n", saved ? "saved" : "not saved", png.c_str());
        std::fflush(stdout);
        shell->quit();
    });
    return G_SOURCE_REMOVE;
}

struct ScriptJob {
    Shell* shell;
    std::string body;
};

gboolean on_script_tick(gpointer data) {
    auto* job = static_cast<ScriptJob*>(data);
    if (!job->shell->page_loaded()) return G_SOURCE_CONTINUE;
    // The body can be moved away since this timer does not fire again, and the callback captures
    // nothing of the job.
    job->shell->call_page_function(std::move(job->body), [](std::expected<std::string, std::string> answer) {
        std::printf("window script: %s\n", answer ? answer->c_str() : ("failed: " + answer.error()).c_str());
        std::fflush(stdout);
    });
    return G_SOURCE_REMOVE;
}

}  // namespace

void run_page_script(Shell& shell, std::filesystem::path script) {
    std::ifstream in(script);
    std::string body((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened sets the fail bit without end of file and is caught here; an
    // empty file passes and runs as an empty body.
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "window script %s: could not be read\n", script.c_str());
        return;
    }
    auto* job = new ScriptJob{&shell, std::move(body)};
    g_timeout_add_full(G_PRIORITY_DEFAULT, 50, on_script_tick, job,
                       [](gpointer data) { delete static_cast<ScriptJob*>(data); });
}

void save_picture_then_quit(Shell& shell, std::filesystem::path png) {
    auto* job = new PictureJob{&shell, std::move(png)};
    g_timeout_add_full(G_PRIORITY_DEFAULT, 100, on_tick, job,
                       [](gpointer data) { delete static_cast<PictureJob*>(data); });
}

}  // namespace kelvoranth::app
