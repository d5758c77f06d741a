#pragma once
// selfupdate/update_sites.h: the code host as the self-update meets it: the
// web host in TLS (`latest.json` and the release files, each behind a
// redirect as the real host answers them) and the API; a data folder of the
// test's own, so downloads land in its `updates/`.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "net/net_fixture.h"
#include "selfupdate/records.h"
#include "selfupdate/updater.h"
#include "support/temp_dir.h"

namespace kelvoranth::selfupdate::testing {

using kv_test::Reply;
namespace fs = std::filesystem;

inline constexpr std::string_view manifest_path = "/corvulan/kelvoranth/releases/latest/download/latest.json";
inline constexpr std::string_view api_path = "/repos/corvulan/kelvoranth/releases/latest";

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
inline void write_file(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The asset entry of a manifest.
inline std::string manifest_asset_json(std::string_view name, std::string_view bytes) {
    return R"({"name":")" + std::string(name) + R"(","size":)" + std::to_string(bytes.size()) + R"(,"sha256":")" +
           sha256_hex(bytes) + R"("})";
}

class UpdateSites : public kelvoranth::testing::CodeHostSites {
protected:
    kelvoranth::testing::TempDir data;
    platform::EnvOverride data_folder{{{"LOCALAPPDATA", data.path().string()}}};
    jobs::ChangeSignal changed;

    [[nodiscard]] fs::path updates() const { return data.path() / "Kelvoranth" / "updates"; }

    // `path` answers a redirect to a storage address that serves `reply`.
    void script_behind_redirect(std::string_view path, Reply reply) {
        const std::string storage = "/storage" + std::string(path);
        web.script(std::string(path), {Reply{302, {{"Location", web_url(storage)}}, ""}});
        web.script(storage, {std::move(reply)});
    }
    void script_manifest(std::string body) { script_behind_redirect(manifest_path, Reply{200, {}, std::move(body)}); }
    // The release files of `tag`, as the download fetches them.
    void script_file(std::string_view tag, std::string_view name, Reply reply) {
        script_behind_redirect("/corvulan/kelvoranth/releases/download/" + std::string(tag) + "/" + std::string(name),
                               std::move(reply));
    }
    [[nodiscard]] bool api_was_asked() const {
        for (const kv_test::Request& request : api.requests())
            if (request.path == api_path) return true;
        return false;
    }

    // Parks on the change signal until the worker's result is taken in.
    void wait_for_result(Updater& updater) {
        while (updater.has_pending_result()) {
            changed.park();
            (void)changed.take();
            updater.collect_result();
        }
    }
};

}  // namespace kelvoranth::selfupdate::testing
