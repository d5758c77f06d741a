/*
 * Turns findings, or bare problems, into pretty-printed JSON text and compares such text with a
 * golden by value. Both list functions open an object per element and let write_problem fill in
 * the shared fields, so the two outputs differ only in the leading id.
 */
#pragma once
// Findings as the golden files hold them: one object per finding, in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnose/log_problem.h"
#include "json/json.h"

namespace kelvoranth::diagnose::testing_support {

// The caller must have an object open and must close it; this adds just keys and values.
inline void write_problem(json::Writer& w, const LogProblem& p) {
    w.key("title");
    w.string(p.title);
    w.key("advice");
    w.string(p.advice);
    w.key("fix");
    // An unset fix is written as an explicit null, while the two optional fields further down lose
    // their key altogether.
    if (p.fix)
        w.string(*p.fix);
    else
        w.null();
    w.key("heavy");
    w.boolean(p.heavy);
    if (p.fix_input) {
        w.key("fix_input");
        w.string(*p.fix_input);
    }
    if (p.known_problem_id) {
        w.key("known_problem_id");
        w.string(*p.known_problem_id);
    }
}

inline std::string findings_json(const std::vector<LogFinding>& findings) {
    json::Writer w(json::pretty_layout);
    w.begin_array();
    for (const LogFinding& f : findings) {
        w.begin_object();
        w.key("id");
        w.string(f.id);
        write_problem(w, f.problem);
        w.end_object();
    }
    w.end_array();
    return w.take();
}

inline std::string problems_json(const std::vector<LogProblem>& problems) {
    json::Writer w(json::pretty_layout);
    w.begin_array();
    for (const LogProblem& p : problems) {
        w.begin_object();
        write_problem(w, p);
        w.end_object();
    }
    w.end_array();
    return w.take();
}

// Equal as JSON trees: layout and key order do not count, list order does.
inline ::testing::AssertionResult same_json(const std::string& golden, const std::string& produced) {
    const auto want = json::parse_text(golden);
    const auto got = json::parse_text(produced);
    // The golden is judged first, so a broken golden shows its parse error instead of passing for
    // a mismatch.
    if (!want) return ::testing::AssertionFailure() << "golden is not JSON: " << want.error().text();
    if (!got || !(*want == *got)) return ::testing::AssertionFailure() << "produced:\n" << produced;
    return ::testing::AssertionSuccess();
}

}  // namespace kelvoranth::diagnose::testing_support
