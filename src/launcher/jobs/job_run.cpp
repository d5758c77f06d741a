#include "launcher/jobs/job_run.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "launcher/jobs/services.h"
#include "net/url.h"

namespace kelvoranth::jobs {
namespace {

constexpr std::string_view internal_error_sentence = "The job stopped on an internal error.";
constexpr std::string_view internal_error_template = "The job stopped on an internal error: {}";

}  // namespace

void run_job(JobContext context) {
    Outcome outcome;
    const JobBody& body = context.services->bodies[static_cast<std::size_t>(context.kind.id)];
    try {
        outcome = body ? body(context) : Outcome(std::unexpected(std::string(not_available_text)));
    } catch (const std::exception& error) {
        outcome = std::unexpected(fmt::format(internal_error_template, error.what()));
    } catch (...) {
        outcome = std::unexpected(std::string(internal_error_sentence));
    }
    try {
        end_job(context, outcome);
    } catch (...) {
        // Out of memory or a file-system library fault while writing logs:
        // the page must still see the job end.
        if (auto held = context.job->lock()) (*held)->running = false;
        context.changed.raise();
    }
}

privacy::Machine this_machine() {
    return privacy::this_machine([](std::string_view value) -> std::optional<privacy::ProxyParts> {
        auto url = net::parse_url(value);
        if (!url) return std::nullopt;
        privacy::ProxyParts parts{url->username(), url->password(), std::nullopt};
        if (url->host()) parts.host = url->host()->serialize();
        return parts;
    });
}

}  // namespace kelvoranth::jobs
