#pragma once
// platform/child_exec_linux.h: what a child started by vfork, in the
// launcher's memory, runs from its start to its exec. Spawning thread only.

#include <sys/types.h>

namespace kelvoranth::platform {

// What the child needs, made before it starts: from its start to its exec
// it may only make system calls.
struct ExecPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* working_dir = nullptr;
    int input = -1;  // -1: the null device
    int output = -1;
    int error = -1;
    int report = -1;  // where an errno goes when the exec cannot happen
    pid_t launcher = -1;
    bool ends_with_launcher = true;
};

// The child's whole life, given its `ExecPlan`: execs the program or writes
// its errno to the plan's report and ends. For the child of a vfork with
// every signal blocked; it makes only raw system calls.
[[noreturn]] void exec_in_child(const ExecPlan& plan);

}  // namespace kelvoranth::platform
