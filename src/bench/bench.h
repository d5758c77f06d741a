#pragma once
// bench/: community benchmarks. A kept play session becomes a bench-v1
// payload (payload.h) named by its project reference (project_ref.h), with
// its free texts cleaned (text_clean.h); the payload text is checked against
// the built-in schema and the cross-field rules (schema.h, validate.h) and
// handed to the share dialog with its new-issue link (share.h); the
// session's play log can be saved, cleaned, to attach (session_log.h).
// Plain functions for the action worker; the checker's pattern cache is its
// only shared state, behind its own lock.

#include "bench/payload.h"      // IWYU pragma: export
#include "bench/project_ref.h"  // IWYU pragma: export
#include "bench/schema.h"       // IWYU pragma: export
#include "bench/session_log.h"  // IWYU pragma: export
#include "bench/share.h"        // IWYU pragma: export
#include "bench/text_clean.h"   // IWYU pragma: export
#include "bench/validate.h"     // IWYU pragma: export
