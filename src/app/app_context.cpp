/*
 * Fills an AppContext from the defaults in its structs plus the policy, asset scope and grants,
 * either on the calling thread or on one with a fixed stack size. For the latter, a ContextJob
 * carries the page in and the context or failure text out.
 */
#include "app/app_context.h"

#include <pthread.h>

#include <exception>
#include <optional>

namespace kelvoranth::app {
namespace {

struct ContextJob {
    const PageTable* page = nullptr;
    std::optional<AppContext> context;
    std::string failure;
};

void* build_on_thread(void* data) {
    // An exception leaving a thread's start function would end the process, so each one is turned
    // into text here.
    auto* job = static_cast<ContextJob*>(data);
    try {
        job->context = build_app_context(*job->page);
    } catch (const std::exception& error) {
        job->failure = error.what();
    } catch (...) {
        job->failure = "unknown failure";
    }
    return nullptr;
}

}  // namespace

AppContext build_app_context(const PageTable& page) {
    AppContext context;
    context.config.windows.push_back(WindowConfig{});
    context.config.policy = content_security_policy();
    context.config.asset_scope = launcher_asset_scope();
    context.grants = launcher_grants();
    // Only the address is kept, so the page table must outlive the context.
    context.page = &page;
    return context;
}

std::expected<AppContext, std::string> build_app_context_on_own_thread(const PageTable& page) {
    ContextJob job{&page, std::nullopt, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, context_stack_bytes);
    pthread_t thread{};
    const int started = pthread_create(&thread, &attributes, build_on_thread, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0) return std::unexpected(std::string("unable to create thread with 8MiB stack"));
    // The job lives on this stack frame: the join keeps it alive for the thread and makes its
    // result readable afterwards.
    pthread_join(thread, nullptr);
    if (!job.context) return std::unexpected("creating the application context failed: " + job.failure);
    return std::move(*job.context);
}

}  // namespace kelvoranth::app
