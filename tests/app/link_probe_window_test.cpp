// The link probe from the real window's page under a virtual display: a
// refused link comes back as the command's error, in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "launcher_window.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

class LinkProbeWindow : public LauncherWindowTest {};

TEST_F(LinkProbeWindow, ARefusedLinkReachesThePageInThePlayersLanguage) {
    const std::string probe =
        "try { await window.kelvoranth.invoke('probe_link', {link: 'http://10.0.0.1/Game.zip'}); return 'answered'; }"
        " catch (error) { return String(error && error.message ? error.message : error); }";
    EXPECT_EQ(in_page(probe),
              answer_of("That link points to this PC or a private network, which the launcher does not download from."));

    in_page("await window.kelvoranth.invoke('act', {action: {type: 'set_language', language: 'de'}}); return null;");
    EXPECT_EQ(in_page(probe), answer_of("Dieser Link zeigt auf diesen PC oder ein privates Netzwerk, von dort lädt der "
                                        "Launcher nichts herunter."));
    // The language is the process's: give the next test English again.
    in_page("await window.kelvoranth.invoke('act', {action: {type: 'set_language', language: 'en'}}); return null;");
}

}  // namespace
}  // namespace kelvoranth::app
