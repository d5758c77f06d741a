#include "runner/console_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "launcher/jobs/log_files.h"
#include "platform/clock.h"
#include "privacy/privacy.h"
#include "records/replace_file.h"
#include "runner/console_run_record.h"
#include "runner/console_run_script.h"

namespace kelvoranth::runner {
namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::generic_category().message(error); }

// A fresh empty file under the name. The old one is unlinked first rather
// than truncated: a run recorded earlier in the same second may still be
// writing to it, and its lines must not land in the new log.
std::expected<platform::UniqueFd, std::string> create_log(const fs::path& file) {
    (void)::unlink(file.c_str());  // a missing file is the usual case; open reports what matters
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(system_text(errno));
    return platform::UniqueFd(fd);
}

}  // namespace

std::expected<DevRunFiles, std::string> record_dev_run(const fs::path& data_dir, std::string_view slug,
                                                       const platform::Command& command, bool through_runner,
                                                       const std::vector<std::string>& personal_values) {
    const fs::path folder = data_dir / "logs" / "devrun";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());

    const std::string name = jobs::log_file_stem(slug) + "-" + jobs::utc_file_stamp(platform::clock().system_now());
    DevRunFiles files;
    files.script = folder / (name + ".ps1");
    files.record = folder / (name + ".json");
    files.log = folder / (name + ".log");

    const DevRunCommand record = dev_run_command(command, through_runner);
    const std::optional<std::string> profile = script_profile_folder();
    const std::string script = dev_run_script(record, files.log, profile);
    if (auto written = records::replace_file(folder, name + ".ps1", "." + name + ".ps1", script); !written) {
        return std::unexpected(written.error());
    }
    const std::string text = privacy::scrub_private_tokens(dev_run_record_text(record), personal_values);
    if (auto written = records::replace_file(folder, name + ".json", "." + name + ".json", text); !written) {
        return std::unexpected(written.error());
    }
    auto log = create_log(files.log);
    if (!log) return std::unexpected(log.error());
    files.writer = std::make_shared<DevRunLog>(std::move(*log));
    return files;
}

}  // namespace kelvoranth::runner
