/*
 * Answers HTTP requests by running `git http-backend` once for each, as a CGI program. The handler
 * turns a request into CGI variables, run_backend starts the program with them and gathers its
 * output, and cgi_reply splits that text into status, headers and body. A request's own body is
 * not passed on.
 */
#include "support/git_http_backend.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

extern char** environ;

namespace kv_test {
namespace {

struct CgiOutput {
    // True only after a normal exit with code 0; text may hold partial output when this is false.
    bool ran = false;
    std::string text;
};

// The program's standard output; its input is empty, its errors go to ours.
CgiOutput run_backend(const std::vector<std::string>& environment) {
    std::array<int, 2> pipe_ends{};
    // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes on descriptor 1
    // stays open there.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    std::vector<char*> env;
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    // Inherited variables come last, so a lookup that takes the first match finds the request's
    // value.
    for (char** inherited = environ; *inherited != nullptr; ++inherited) env.push_back(*inherited);
    env.push_back(nullptr);
    std::array<char*, 3> argv{const_cast<char*>("git"), const_cast<char*>("http-backend"), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our write end must go before the loop below, or read() would never report the end of the
    // output.
    close(pipe_ends[1]);
    CgiOutput output;
    if (spawned == 0) {
        std::array<char, 65536> buffer{};
        // Drained before waitpid: a child blocked on a full pipe would never exit.
        for (ssize_t got; (got = read(pipe_ends[0], buffer.data(), buffer.size())) > 0;)
            output.text.append(buffer.data(), static_cast<std::size_t>(got));
        int status = 0;
        waitpid(child, &status, 0);
        output.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipe_ends[0]);
    return output;
}

// CGI output: header lines, a blank line, the body; "Status:" sets the status.
Reply cgi_reply(const std::string& output) {
    Reply reply;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = output.find('\n', at);
        if (end == std::string::npos) return Reply{502, {}, "the CGI program sent no blank line"};
        std::string line = output.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
        // stoi stops at the first non-digit, so "404 Not Found" gives 404.
        if (name == "Status")
            reply.status = std::stoi(value);
        else
            reply.headers.emplace_back(std::move(name), std::move(value));
    }
    reply.body = output.substr(at);
    return reply;
}

}  // namespace

LoopbackHttp::Handler git_http_handler(std::filesystem::path project_root, std::string mount) {
    return [root = std::move(project_root), mount = std::move(mount)](const Request& request) {
        const std::size_t query_at = request.target.find('?');
        const std::string query = query_at == std::string::npos ? "" : request.target.substr(query_at + 1);
        // With mount "/git", the path "/git/a.git/info/refs" becomes "/a.git/info/refs"; the mount
        // must therefore have no trailing slash and be no longer than the path.
        const std::vector<std::string> environment{
            "GIT_PROJECT_ROOT=" + root.string(),
            "GIT_HTTP_EXPORT_ALL=1",
            "REQUEST_METHOD=" + request.method,
            "PATH_INFO=" + request.path.substr(mount.size()),
            "QUERY_STRING=" + query,
            "REMOTE_ADDR=127.0.0.1",
            "GATEWAY_INTERFACE=CGI/1.1",
        };
        const CgiOutput output = run_backend(environment);
        if (!output.ran) return Reply{500, {}, "git http-backend failed"};
        return cgi_reply(output.text);
    };
}

}  // namespace kv_test
