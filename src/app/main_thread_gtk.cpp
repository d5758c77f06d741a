#include <glib.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/main_thread.h"

namespace kelvoranth::app {
namespace {

using Work = std::move_only_function<void()>;

gboolean run_once(gpointer data) {
    // The box is freed by the destroy notify, run or not.
    auto* work = static_cast<Work*>(data);
    try {
        (*work)();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvoranth: main-thread work failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kelvoranth: main-thread work failed\n");
    }
    return G_SOURCE_REMOVE;
}

void free_work(gpointer data) { delete static_cast<Work*>(data); }

}  // namespace

void run_on_main(std::move_only_function<void()> work) {
    auto box = std::make_unique<Work>(std::move(work));
    // Not g_main_context_invoke: whenever no loop holds the context (before
    // the loop starts, between a test's iterations) it runs the work on the
    // calling thread, and GTK must never be touched from a worker. Only the
    // context's owner runs the work at once.
    if (g_main_context_is_owner(g_main_context_default())) {
        run_once(box.get());
        return;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, box.release(), free_work);
}

}  // namespace kelvoranth::app
