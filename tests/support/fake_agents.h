#pragma once
// Fake coding agents (`claude`, `codex`, `gemini`) and a fake `npm` for tests
// that start them through a real PATH. One Python script under each name; it
// reads the folder named by KV_FAKE_AGENT_DIR and, as <name>:
//   - appends a line to <name>.starts, records its arguments
//     (<name>.args.json), environment (<name>.env.json) and all of its
//     standard input (<name>.stdin.txt);
//   - finds the MCP server entry its configuration names (Codex: the -c
//     values; Claude Code: the --mcp-config file; Gemini CLI: the file in
//     GEMINI_CLI_SYSTEM_SETTINGS_PATH) and records it (<name>.mcp-entry.json);
//   - runs the steps of <name>.plan.json (a JSON array), then exits 0.
// Steps, one JSON object each:
//   {"out": TEXT} / {"err": TEXT}    a line on standard output / error
//   {"out_raw": TEXT}                the text as it is, no line feed added
//   {"request": ID, "body": VALUE}   writes <approvals>/<ID>.request.json
//   {"request": ID, "text": TEXT}    the same with a raw (half-written) text
//   {"remove_request": ID} / {"remove_approvals": true}   (the whole folder)
//   {"await_response": ID, "seconds": N}  waits for <ID>.response.json and
//                                    copies it to <name>.response-<ID>.json
//   {"await_file": PATH, "seconds": N} / {"touch": PATH}   test handshakes
//   {"sleep": SECONDS}
//   {"child_holding_output": true}   leaves a child (same process group) that
//                                    holds standard output and error for an hour
//   {"mcp": [MESSAGES]}              starts the MCP server of its entry, sends
//                                    each JSON-RPC message as one line, waits
//                                    for the reply of each one with an id, and
//                                    appends the replies to <name>.mcp.jsonl
//   {"exit": CODE}
// <approvals> is KELVORANTH_APPROVALS of the MCP server's entry.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

namespace kelvoranth::testing {

inline constexpr std::string_view fake_agent_dir_variable = "KV_FAKE_AGENT_DIR";

inline constexpr std::string_view fake_program_script = R"PY(
import json, os, shutil, subprocess, sys, time

name = os.path.basename(sys.argv[0])
home = os.environ.get("KV_FAKE_AGENT_DIR")
if not home:
    sys.exit(97)

def own(suffix):
    return os.path.join(home, name + suffix)

def dump(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, sort_keys=True)

with open(own(".starts"), "a") as f:
    f.write("start\n")
dump(own(".args.json"), sys.argv[1:])
dump(own(".env.json"), dict(os.environ))
data = sys.stdin.buffer.read() if not sys.stdin.closed else b""
with open(own(".stdin.txt"), "wb") as f:
    f.write(data)

def value_after(prefix):
    for arg in sys.argv[1:]:
        if arg.startswith(prefix):
            return arg[len(prefix):]
    return None

def mcp_entry():
    args = sys.argv[1:]
    if name == "codex":
        command = value_after("mcp_servers.kelvoranth.command=")
        server_args = value_after("mcp_servers.kelvoranth.args=")
        env = value_after("mcp_servers.kelvoranth.env={KELVORANTH_APPROVALS=")
        if command is None or server_args is None or env is None:
            return None
        return {"command": json.loads(command), "args": json.loads(server_args),
                "env": {"KELVORANTH_APPROVALS": json.loads(env[:-1])}}
    path = None
    if name == "claude" and "--mcp-config" in args:
        path = args[args.index("--mcp-config") + 1]
    if name == "gemini":
        path = os.environ.get("GEMINI_CLI_SYSTEM_SETTINGS_PATH")
    if not path or not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)["mcpServers"]["kelvoranth"]

entry = mcp_entry()
if entry is not None:
    dump(own(".mcp-entry.json"), entry)
approvals = (entry or {}).get("env", {}).get("KELVORANTH_APPROVALS")

def wait_for(path, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path):
            return True
        time.sleep(0.05)
    return False

def program(command):
    if os.path.isabs(command):
        return command
    for folder in os.environ.get("PATH", "").split(":") + ["/usr/local/bin", "/usr/bin", "/bin"]:
        candidate = os.path.join(folder or ".", command)
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    return command

def talk_to_server(messages):
    env = dict(os.environ)
    env.update(entry.get("env", {}))
    server = subprocess.Popen([program(entry["command"])] + entry.get("args", []), env=env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    with open(own(".mcp.jsonl"), "a", encoding="utf-8") as log:
        for message in messages:
            server.stdin.write((json.dumps(message) + "\n").encode())
            server.stdin.flush()
            if "id" not in message:
                continue
            while True:
                line = server.stdout.readline()
                if not line:
                    break
                try:
                    reply = json.loads(line)
                except ValueError:
                    continue
                if isinstance(reply, dict) and reply.get("id") == message["id"]:
                    log.write(json.dumps(reply, sort_keys=True) + "\n")
                    log.flush()
                    break
    server.stdin.close()
    server.wait()

plan = []
if os.path.exists(own(".plan.json")):
    with open(own(".plan.json"), encoding="utf-8") as f:
        plan = json.load(f)

for step in plan:
    if "out" in step:
        sys.stdout.write(step["out"] + "\n"); sys.stdout.flush()
    elif "out_raw" in step:
        sys.stdout.write(step["out_raw"]); sys.stdout.flush()
    elif "err" in step:
        sys.stderr.write(step["err"] + "\n"); sys.stderr.flush()
    elif "request" in step:
        text = step["text"] if "text" in step else json.dumps(step["body"])
        with open(os.path.join(approvals, step["request"] + ".request.json"), "w", encoding="utf-8") as f:
            f.write(text)
    elif "remove_request" in step:
        os.remove(os.path.join(approvals, step["remove_request"] + ".request.json"))
    elif "remove_approvals" in step:
        shutil.rmtree(approvals)
    elif "await_response" in step:
        path = os.path.join(approvals, step["await_response"] + ".response.json")
        if wait_for(path, step.get("seconds", 120)):
            with open(path, encoding="utf-8") as f:
                answer = f.read()
            with open(own(".response-" + step["await_response"] + ".json"), "w", encoding="utf-8") as f:
                f.write(answer)
    elif "await_file" in step:
        wait_for(step["await_file"], step.get("seconds", 120))
    elif "touch" in step:
        open(step["touch"], "a").close()
    elif "sleep" in step:
        time.sleep(step["sleep"])
    elif "child_holding_output" in step:
        subprocess.Popen([sys.executable, "-c", "import time; time.sleep(3600)"])
    elif "mcp" in step:
        talk_to_server(step["mcp"])
    elif "exit" in step:
        sys.stdout.flush(); sys.stderr.flush()
        sys.exit(step["exit"])
)PY";

// The interpreter the scripts name by absolute path, so a test PATH that
// holds only the fakes still runs them.
[[nodiscard]] inline std::filesystem::path fake_program_interpreter() {
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3", "/bin/python3"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return "/usr/bin/python3";
}

// Writes the fake program `name` into `folder` (made when missing), executable.
inline void write_fake_program(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "#!" << fake_program_interpreter().string() << '\n' << fake_program_script;
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

// `claude`, `codex` and `gemini` in `folder`.
inline void write_fake_agents(const std::filesystem::path& folder) {
    for (std::string_view name : {"claude", "codex", "gemini"}) write_fake_program(folder, name);
}

// The steps `name` runs next time, as the text of a JSON array.
inline void write_fake_plan(const std::filesystem::path& record_dir, std::string_view name, std::string_view plan) {
    std::filesystem::create_directories(record_dir);
    std::ofstream out(record_dir / (std::string(name) + ".plan.json"), std::ios::binary | std::ios::trunc);
    out << plan;
}

// A file the fake `name` recorded (".args.json", ".env.json", ".stdin.txt",
// ".starts", ".mcp-entry.json", ".mcp.jsonl", ".response-<id>.json").
[[nodiscard]] inline std::filesystem::path fake_record(const std::filesystem::path& record_dir, std::string_view name,
                                                       std::string_view what) {
    return record_dir / (std::string(name) + std::string(what));
}

}  // namespace kelvoranth::testing
