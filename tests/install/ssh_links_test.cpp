// Repositories over ssh, against a real sshd on 127.0.0.1: git's short form
// user@host:path names a path from the login's home, as git reads it, and an
// ssh:// link names its own path. Each is probed, added as the page adds it,
// installed with a real cargo build and updated to a newer commit; a probe
// of a server that does not answer says so instead of passing as an answer.
#include <gtest/gtest.h>

#include <string>

#include "download/link_probe.h"
#include "install/git_quiet.h"
#include "install/launcher_bench.h"
#include "net/services/net_services.h"
#include "support/git_daemon.h"
#include "support/ssh_server.h"

namespace kelvoranth::install::chain_testing {
namespace {

class SshLinks : public LauncherTest {
protected:
    // Moves the bare repository made beside the test into the login's home.
    fs::path serve_from_home(const fs::path& bare, const fs::path& place) const {
        const fs::path served = server_.home() / place;
        fs::create_directories(served.parent_path());
        fs::rename(bare, served);
        return served;
    }
    void push_to(const fs::path& served, const std::string& name, const Files& files) const {
        const fs::path work = work_of(name);
        write_files(work, files);
        git_in(work, {"add", "-A"});
        git_in(work, {"commit", "-q", "-m", "next"});
        git_in(work, {"push", "-q", served.string(), "main"});
    }

    // The import dialog's probe, as the window asks it: git is asked of a link only git reaches.
    std::string probe(const std::string& link) {
        const auto tools = with_state([](state::LauncherState& s) { return s.job_services->tools; });
        download::LinkProbeOptions options;
        options.reach_repository = [tools](const links::PastedLink& read) -> std::expected<void, std::string> {
            if (!read.clone) return std::unexpected(read.clone.error());
            return git_reach(*tools, read.clone->repo, false, std::chrono::seconds(60));
        };
        net::NetServices net;
        const auto answer = download::probe_link(link, options, net);
        return answer ? *answer : "FAILED: " + answer.error();
    }

    std::string add_link(const std::string& link) {
        const std::string answer = act(R"({"type":"add_repo_link","link":")" + link + "\"}");
        auto value = json::parse_text(answer);
        return value && value->if_string() ? std::string(*value->if_string()) : "NOT ADDED: " + answer;
    }

    test_support::SshServer server_{root() / "ssh"};
    platform::EnvOverride ssh_{{{"GIT_SSH_COMMAND", server_.ssh_command()}}};
};

TEST_F(SshLinks, ShortFormAndSshLinkAreProbedAddedInstalledAndUpdated) {
    ASSERT_TRUE(server_.running()) << "sshd did not start: " << kv_test::read_text(root() / "ssh" / "sshd.log");
    const std::string login = test_support::SshServer::user() + "@127.0.0.1";
    struct Row {
        std::string name;
        std::string link;    // as the player pastes it
        std::string stored;  // the project's repository text
        fs::path place;      // where the repository lies on the server
    };
    const std::string port = std::to_string(server_.port());
    const std::vector<Row> rows{
        {"short_form", login + ":srv/skyforge.git", "ssh://" + login + "/~/srv/skyforge.git", "srv/skyforge.git"},
        {"ssh_link", "ssh://" + login + ":" + port + (server_.home() / "games/ember.git").string(),
         "ssh://" + login + ":" + port + (server_.home() / "games/ember.git").string(), "games/ember.git"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path served = serve_from_home(make_remote(row.name, game_crate("v1")), row.place);
        EXPECT_EQ(probe(row.link), R"({"kind":"git"})");
        const std::string repo = add_link(row.link);
        ASSERT_EQ(repo, row.stored);

        jobs::Job job = install(repo);
        ASSERT_FALSE(job.failed) << log_text(job);
        EXPECT_EQ(job.stage, "Installed: ready to play");
        EXPECT_EQ(run_program(program_of(repo)), "v1");

        push_to(served, row.name, game_crate("v2"));
        job = install(repo);
        ASSERT_FALSE(job.failed) << log_text(job);
        EXPECT_EQ(job.stage, "Updated: ready to play");
        EXPECT_EQ(run_program(program_of(repo)), "v2");
    }
}

// Nothing listening on the link's port, and a path from the home that holds
// no repository: each answer carries git's own reason.
TEST_F(SshLinks, AProbeNobodyAnsweredSaysWhy) {
    ASSERT_TRUE(server_.running()) << "sshd did not start: " << kv_test::read_text(root() / "ssh" / "sshd.log");
    const std::string login = test_support::SshServer::user() + "@127.0.0.1";
    const int closed = test_support::GitDaemon::free_loopback_port();
    const std::string refused = probe("ssh://" + login + ":" + std::to_string(closed) + "/srv/world.git");
    EXPECT_NE(refused.find(R"({"kind":"git","unreached":")"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Connection refused"), std::string::npos) << refused;
    const std::string missing = probe(login + ":srv/nothing.git");
    EXPECT_NE(missing.find("does not appear to be a git repository"), std::string::npos) << missing;
}

}  // namespace
}  // namespace kelvoranth::install::chain_testing
