// This system's error numbers by what they mean, as programs write them in
// their logs ("(os error N)", Rust's form): the numbers of another system
// that mean something else here are not taken for them.
#include "platform/os_error_classes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kelvoranth::platform {
namespace {

struct ClassCase {
    std::string_view text;
    std::optional<OsErrorClass> expected;  // none: no class
};

TEST(OsErrorClasses, EachLinuxNumberHasItsOwnClassAndNoOther) {
    constexpr ClassCase cases[] = {
        {"Input/output error (os error 5)", OsErrorClass::drive_gone},
        {"No such device or address (os error 6)", OsErrorClass::drive_gone},
        {"No such device (os error 19)", OsErrorClass::drive_gone},
        {"Stale file handle (os error 116)", OsErrorClass::drive_gone},
        {"No space left on device (os error 28)", OsErrorClass::disk_full},
        {"Disk quota exceeded (os error 122)", OsErrorClass::disk_full},
        {"Permission denied (os error 13)", OsErrorClass::refused},
        {"Operation not permitted (os error 1)", OsErrorClass::refused},
        {"No such file or directory (os error 2)", OsErrorClass::not_found},
        // Windows' numbers for these classes mean other things here.
        {"Is a directory (os error 21)", std::nullopt},
        {"Directory not empty (os error 39)", std::nullopt},
        {"(os error 112)", std::nullopt},
        {"(os error 1167)", std::nullopt},
        {"No such process (os error 3)", std::nullopt},
        // Only the whole number counts.
        {"(os error 50)", std::nullopt},
        {"os error 13", std::nullopt},
    };
    constexpr OsErrorClass classes[] = {OsErrorClass::drive_gone, OsErrorClass::disk_full, OsErrorClass::refused,
                                        OsErrorClass::not_found};
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.text);
        for (const OsErrorClass kind : classes)
            EXPECT_EQ(mentions_os_error(c.text, kind), c.expected == kind) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace kelvoranth::platform
