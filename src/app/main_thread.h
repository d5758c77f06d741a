// app/main_thread.h: the one way from a worker to GTK and WebKit, which are
// not thread-safe. Any thread; the work runs later on the GTK main loop (or at
// once when already there) and must not throw out of it.
#pragma once

#include <functional>

namespace kelvoranth::app {

void run_on_main(std::move_only_function<void()> work);

}  // namespace kelvoranth::app
