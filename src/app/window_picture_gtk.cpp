#include <glib.h>

#include <cstdio>
#include <memory>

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
    if (!job->shell->page_loaded() || ++job->ticks < 10) return G_SOURCE_CONTINUE;
    Shell* shell = job->shell;
    std::filesystem::path png = job->png;
    shell->save_snapshot(png, [shell, png](bool saved) {
        std::printf("window picture %s: %s\n", saved ? "saved" : "not saved", png.c_str());
        std::fflush(stdout);
        shell->quit();
    });
    return G_SOURCE_REMOVE;
}

}  // namespace

void save_picture_then_quit(Shell& shell, std::filesystem::path png) {
    auto* job = new PictureJob{&shell, std::move(png)};
    g_timeout_add_full(G_PRIORITY_DEFAULT, 100, on_tick, job,
                       [](gpointer data) { delete static_cast<PictureJob*>(data); });
}

}  // namespace kelvoranth::app
