// A library opened on its first call: a function found is the library's own,
// and a missing library or function ends the process with one line that
// names it, rather than a crash on a null address later.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/required_library.h"

namespace kelvoranth::platform {
namespace {

constexpr const char* c_library = "libc.so.6";

void* c_library_handle() {
    static void* const library = open_required_library(c_library, "the C library");
    return library;
}

TEST(RequiredLibrary, FindsTheLibrarysOwnFunction) {
    const auto length = KV_REQUIRED_FUNCTION(c_library_handle, c_library, strlen);
    EXPECT_EQ(length("seven c"), 7U);
    // Looked up once: the same address on every use.
    EXPECT_EQ(KV_REQUIRED_FUNCTION(c_library_handle, c_library, strlen),
              KV_REQUIRED_FUNCTION(c_library_handle, c_library, strlen));
}

TEST(RequiredLibrary, EndsTheProcessNamingWhatIsMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)open_required_library("libkelvoranth-absent.so.1", "the absent library"),
                 "kelvoranth: the absent library could not be loaded: libkelvoranth-absent\\.so\\.1");
    EXPECT_DEATH((void)required_symbol(c_library_handle(), c_library, "kelvoranth_absent_function"),
                 "kelvoranth: libc\\.so\\.6 lacks kelvoranth_absent_function, which this program needs");
}

}  // namespace
}  // namespace kelvoranth::platform
