// app/shell_gtk_impl.h: pieces of the GTK shell shared by its files. Main thread.
#pragma once

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace kelvoranth::app {

// The page origin (from the embedded table, policy on every HTML response),
// the asset protocol (scope-checked files) and the splash scheme (the launch
// splash's page, picture and dismiss request).
void register_schemes(WebKitWebContext* context, const AppContext& app);

}  // namespace kelvoranth::app
