// The screen size over XCB's RandR: the current mode of the primary output.
// Not Xlib, for the same reason as the window lookup: XCB hands errors back
// as values, so a display that goes away mid-question cannot end the process.
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/env.h"
#include "platform/screen_size.h"
#include "platform/xcb_handles.h"

namespace kelvoranth::platform {
namespace {

using xcb::Connection;
using xcb::Reply;
using xcb::reply_of;

xcb_window_t root_of_screen(xcb_connection_t* connection, int screen_number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skipped = 0; skipped < screen_number && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The size the output's CRTC shows now (rotation already applied), or none
// when the output is off.
std::optional<ScreenSize> output_size(xcb_connection_t* connection, xcb_randr_output_t output,
                                      xcb_timestamp_t config_time) {
    const auto info = reply_of(connection, xcb_randr_get_output_info_reply,
                               xcb_randr_get_output_info(connection, output, config_time));
    if (!info || info->crtc == XCB_NONE) return std::nullopt;
    const auto crtc = reply_of(connection, xcb_randr_get_crtc_info_reply,
                               xcb_randr_get_crtc_info(connection, info->crtc, config_time));
    if (!crtc || crtc->mode == XCB_NONE) return std::nullopt;
    return ScreenSize{crtc->width, crtc->height};
}

}  // namespace

std::optional<ScreenSize> primary_screen_size() {
    const std::optional<std::string> display = env_var("DISPLAY");
    return display ? primary_screen_size_of(*display) : std::nullopt;
}

std::optional<ScreenSize> primary_screen_size_of(std::string_view display_name) {
    // XCB reads the real environment for an empty name, behind our seam.
    if (display_name.empty()) return std::nullopt;
    const std::string name(display_name);
    int screen_number = 0;
    const Connection connection(xcb_connect(name.c_str(), &screen_number));
    xcb_connection_t* const c = connection.get();
    if (c == nullptr || xcb_connection_has_error(c) != 0) return std::nullopt;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr == nullptr || randr->present == 0) return std::nullopt;
    // Outputs and the primary mark came with RandR 1.3.
    const auto version = reply_of(c, xcb_randr_query_version_reply, xcb_randr_query_version(c, 1, 3));
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 3))
        return std::nullopt;
    const xcb_window_t root = root_of_screen(c, screen_number);
    if (root == XCB_WINDOW_NONE) return std::nullopt;

    const auto resources =
        reply_of(c, xcb_randr_get_screen_resources_current_reply, xcb_randr_get_screen_resources_current(c, root));
    if (!resources) return std::nullopt;
    const xcb_timestamp_t config_time = resources->config_timestamp;

    const auto primary = reply_of(c, xcb_randr_get_output_primary_reply, xcb_randr_get_output_primary(c, root));
    if (primary && primary->output != XCB_NONE) {
        if (auto size = output_size(c, primary->output, config_time)) return size;
    }
    // No output marked primary (a bare server, many desktops that never set
    // it): the first output that shows a picture stands for it.
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int index = 0; index < count; ++index) {
        if (auto size = output_size(c, outputs[index], config_time)) return size;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::platform
