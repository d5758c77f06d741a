// app/app_context.h: the fixed description of the application that the shell
// needs before it opens a window: identity, the `main` window, the security
// policy, the asset scope, the grant table and the embedded page. Built once,
// then read-only; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "app/asset_scope.h"
#include "app/grant_table.h"
#include "app/page_table.h"
#include "app/security_policy.h"

namespace kelvoranth::app {

struct WindowConfig {
    std::string label = "main";
    std::string page = "index.html";
    std::string title = "Kelvoranth";
    int width = 1360;
    int height = 860;
    int min_width = 1024;
    int min_height = 680;
    bool centred = true;
    bool decorated = false;
    bool transparent = true;
    std::uint32_t background_rgba = 0x0C0B10FF;
    bool resizable = true;
};

struct AppConfig {
    std::string product_name = "Kelvoranth";
    std::string version = "2.2.1";
    std::string identifier = "com.brannimore.kelvoranth";
    std::vector<WindowConfig> windows;
    SecurityPolicy policy;
    AssetScope asset_scope;
};

struct PackageInfo {
    std::string name = "Kelvoranth";
    std::string version = "2.2.1";
    std::string authors = "Brannimore:Kelvoranth team";
    std::string description = "A launcher for community game projects built on the Quastel runtime.";
    std::string package_name = "kelvoranth";
};

struct AppContext {
    AppConfig config;
    PackageInfo package;
    GrantTable grants;
    const PageTable* page = nullptr;
};

[[nodiscard]] AppContext build_app_context(const PageTable& page);

// Builds it on a thread of its own with an 8 MiB stack and waits. Fails with
// "unable to create thread with 8MiB stack", or with a line saying the
// construction failed.
[[nodiscard]] std::expected<AppContext, std::string> build_app_context_on_own_thread(const PageTable& page);

inline constexpr std::size_t context_stack_bytes = std::size_t{8} * 1024 * 1024;

}  // namespace kelvoranth::app
