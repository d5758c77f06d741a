// A swap whose restore failed reads in the player's language as a whole:
// the first failure and the restore's own part are both translated.
#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace kelvoranth::i18n {
namespace {

TEST(RestoreSentence, TranslatesBothParts) {
    resolve_language(std::string("de"), {});
    const std::string text = translate(
        "Could not start the new version: Permission denied Could not restore the previous version: No such file or "
        "directory. Backup: /opt/kelvoranth-previous");
    resolve_language(std::nullopt, {});
    EXPECT_NE(text.find("Die neue Version konnte nicht gestartet werden"), std::string::npos) << text;
    EXPECT_NE(text.find("Die vorherige Version konnte nicht wiederhergestellt werden"), std::string::npos) << text;
    EXPECT_NE(text.find("/opt/kelvoranth-previous"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvoranth::i18n
