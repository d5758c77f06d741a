#pragma once
// app/splash_window_gtk.h: the launch splash's side of the GTK shell: the
// application handle the splash thread keeps (its window built on the
// shell's web context, where the `kvosplash` scheme lives) and the scheme's
// answers. Main thread.

#include <webkit2/webkit2.h>

namespace kelvoranth::app {

// Fills the application-handle slot with a handle whose splash windows use
// `web_context`; the first shell of the process keeps the slot. The handle
// answers "no window" once that web context is gone.
void install_splash_host(WebKitWebContext* web_context);

// Answers a `kvosplash` request; the splash record's lock is released before
// WebKit gets the answer.
void answer_splash_request(WebKitURISchemeRequest* request);

}  // namespace kelvoranth::app
