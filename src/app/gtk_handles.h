// app/gtk_handles.h: owners of GLib, GObject and WebKit handles. A GObject
// owner adopts what a transfer-full call returns; `retain` refs a borrowed one.
#pragma once

#include <glib-object.h>

#include <memory>

namespace kelvoranth::app {

template <auto Free>
struct FreeWith {
    void operator()(auto* p) const noexcept { Free(p); }
};

using GCharPtr = std::unique_ptr<gchar, FreeWith<g_free>>;
using GErrorPtr = std::unique_ptr<GError, FreeWith<g_error_free>>;
using GBytesPtr = std::unique_ptr<GBytes, FreeWith<g_bytes_unref>>;

template <class T>
using GObjectPtr = std::unique_ptr<T, FreeWith<g_object_unref>>;

template <class T>
[[nodiscard]] GObjectPtr<T> retain(T* borrowed) {
    if (borrowed != nullptr) g_object_ref(borrowed);
    return GObjectPtr<T>(borrowed);
}

}  // namespace kelvoranth::app
