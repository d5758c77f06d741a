#pragma once
// The pieces the benchmark tests share: a full kept session, the path into a
// written payload, and this machine's made-up private values.

#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "records/session.h"

namespace kelvoranth::bench::testing_support {

inline const std::vector<std::string> private_values{"/home/zyxwuser", "zyxwuser", "kv-host"};

inline constexpr std::string_view commit_build = "git:0123456789abcdef0123456789abcdef01234567";

// A session with every member recorded and every figure in range.
inline records::SessionRecord full_session() {
    records::SessionRecord s;
    s.at = 1'700'007'200;
    s.b = std::string(commit_build);
    s.os = "windows";
    s.osb = "10.0.26100";
    s.gpu = "NVIDIA GeForce RTX 4070";
    s.gvend = "nvidia";
    s.drv = "566.14";
    s.vram = 12;
    s.ram = 32;
    s.cpu = "AMD Ryzen 7 7800X3D";
    s.cfg = {true, "DLSS Quality", false, "High", 1.0, std::nullopt, std::nullopt};
    records::FpsStats fps;
    fps.n = 480;
    fps.t0 = 120;
    fps.t1 = 719;
    fps.avg = 72.54;
    fps.med = 70.0;
    fps.p5 = 52.0;
    fps.p1 = 45.0;
    fps.bands = {70, 30, 0, 0, 0, 0};
    fps.iv = 1.25;
    s.fps = fps;
    s.len = 900;
    s.exit = records::ExitKind::ok;
    s.mem = {9.54, 7.2, false};
    s.tel = records::Telemetry{"0.9.3", 12.4, 3.0, 120, 3400, 0, 0, 2, 0, 3};
    s.diag = records::Diag{std::vector<std::string>{"vk-oom"}, std::vector<std::string>{}, std::nullopt, 2};
    return s;
}

// The member at a dotted path ("fps.bands"), or nullptr.
inline const json::Value* at_path(const json::Value& root, std::string_view path) {
    const json::Value* here = &root;
    while (here != nullptr && !path.empty()) {
        const std::size_t dot = path.find('.');
        here = here->find(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return here;
}

}  // namespace kelvoranth::bench::testing_support
