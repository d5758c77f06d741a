// The bench-v1 schema as it is published beside the aggregate. Every object
// requires all of its members, in the order the payload writes them, and
// allows no others.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "bench/schema.h"

namespace kelvoranth::bench {
namespace {

// The checker reads only the keywords it knows, so one outside that set would parse and have no
// effect. In this raw string a JSON "\\." reaches RE2 as "\.". The two forms of p fit what
// project_ref returns: "h:" and 16 hex digits, or a lower-case owner and name of at most 39 + 1 +
// 100 = 140 characters, which is also its maxLength. gpu, cpu, vram and ram admit no null although
// BenchSystem holds them as optional, so a payload needs a real value there. The order of
// `required` decides which of several problems is reported first.
constexpr std::string_view schema_text = R"schema({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "$id": "https://corvulan.github.io/kelvoranth-bench/bench-v1.schema.json",
  "title": "Kelvoranth community benchmark submission, bench-v1",
  "description": "One measured play session. Every key is required; a key whose value is unknown is sent as null where the type allows it. No other keys are allowed. Cross-field rules that JSON Schema cannot express (lows order, average within the bands, bands sum, reading count, reading window, memory within totals, telemetry counts, runner only on macOS) are listed in README.md and enforced by lib/validate.mjs.",
  "type": "object",
  "additionalProperties": false,
  "required": ["v", "lv", "p", "b", "os", "osb", "run", "gpu", "gvend", "drv", "vram", "ram", "cpu", "cfg", "fps", "len", "exit", "mem", "tel", "diag", "log"],
  "properties": {
    "v": {"description": "Schema version.", "const": 1},
    "lv": {"description": "Launcher version, semantic version.", "type": "string", "maxLength": 32,
           "pattern": "^[0-9]+\\.[0-9]+\\.[0-9]+(-[0-9A-Za-z.-]+)?(\\+[0-9A-Za-z.-]+)?$"},
    "p": {"description": "Tracked repository as lower-case owner/name, or h: and 16 hex digits (a salted SHA-256 of the repository link) for an unlisted, private or local repository.",
          "type": "string", "maxLength": 140, "pattern": "^([a-z0-9][a-z0-9._-]{0,38}/[a-z0-9._-]{1,100}|h:[0-9a-f]{16})$"},
    "b": {"description": "Build: git: and the full commit hash, or zip: and the SHA-256 of the imported archive.",
          "type": "string", "pattern": "^(git:[0-9a-f]{40}|zip:[0-9a-f]{64})$"},
    "os": {"description": "Operating system.", "enum": ["windows", "macos", "linux"]},
    "osb": {"description": "OS build or version, such as 10.0.26100.", "type": ["string", "null"], "minLength": 1, "maxLength": 64},
    "run": {"description": "macOS compatibility runner; null when native.", "enum": ["crossover", "wine", "d3dmetal", null]},
    "gpu": {"description": "Main GPU model as the system names it.", "type": "string", "minLength": 1, "maxLength": 96},
    "gvend": {"description": "GPU vendor.", "enum": ["nvidia", "amd", "intel", "apple", "other"]},
    "drv": {"description": "GPU driver version.", "type": ["string", "null"], "minLength": 1, "maxLength": 64},
    "vram": {"description": "Main GPU memory, whole GB.", "type": "integer", "minimum": 0, "maximum": 256},
    "ram": {"description": "System memory, whole GB.", "type": "integer", "minimum": 1, "maximum": 4096},
    "cpu": {"description": "Processor.", "type": "string", "minLength": 1, "maxLength": 96},
    "cfg": {
      "description": "What the launcher started the build with; a null member means the launcher had no value for that setting.",
      "type": "object",
      "additionalProperties": false,
      "required": ["rt", "up", "fg", "preset", "scale", "ss", "msav"],
      "properties": {
        "rt": {"description": "Ray tracing.", "type": ["boolean", "null"]},
        "up": {"description": "Upscaler, such as dlss-q, fsr-b, metalfx, off.", "type": ["string", "null"], "maxLength": 32,
               "pattern": "^[a-z0-9][a-z0-9-]*$"},
        "fg": {"description": "Frame generation; true has a bucket of its own in the aggregate.", "type": ["boolean", "null"]},
        "preset": {"description": "Preset name.", "type": ["string", "null"], "minLength": 1, "maxLength": 32},
        "scale": {"description": "Render scale.", "type": ["number", "null"], "minimum": 0.25, "maximum": 2},
        "ss": {"description": "Series S mode.", "type": ["boolean", "null"]},
        "msav": {"description": "Memory saver level.", "type": ["string", "null"], "minLength": 1, "maxLength": 32}
      }
    },
    "fps": {
      "description": "Frame-rate readings after the warm-up; null when there were none.",
      "type": ["object", "null"],
      "additionalProperties": false,
      "required": ["n", "t0", "t1", "avg", "med", "p5", "p1", "bands", "iv"],
      "properties": {
        "n": {"description": "Reading count.", "type": "integer", "minimum": 1, "maximum": 10000000},
        "t0": {"description": "Seconds from session start to the first reading used.", "type": "integer", "minimum": 0, "maximum": 31536000},
        "t1": {"description": "Seconds from session start to the last reading used.", "type": "integer", "minimum": 0, "maximum": 31536000},
        "avg": {"description": "Mean frame rate.", "type": "number", "minimum": 0, "maximum": 1000},
        "med": {"description": "Median frame rate.", "type": "number", "minimum": 0, "maximum": 1000},
        "p5": {"description": "5 % low of the readings.", "type": "number", "minimum": 0, "maximum": 1000},
        "p1": {"description": "1 % low of the readings.", "type": "number", "minimum": 0, "maximum": 1000},
        "bands": {"description": "Percent of readings per band: 60+, 30-60, 20-30, 10-20, 5-10, under 5.",
                  "type": "array", "minItems": 6, "maxItems": 6, "items": {"type": "integer", "minimum": 0, "maximum": 100}},
        "iv": {"description": "Measured median seconds between readings.", "type": ["number", "null"], "exclusiveMinimum": 0, "maximum": 3600}
      }
    },
    "len": {"description": "Session seconds, uncapped.", "type": "integer", "minimum": 0, "maximum": 31536000},
    "exit": {"description": "How the session ended.", "enum": ["ok", "crash", "stopped", "killed", "unknown"]},
    "mem": {
      "description": "Memory peaks.",
      "type": "object",
      "additionalProperties": false,
      "required": ["ram", "vram", "vlim"],
      "properties": {
        "ram": {"description": "Peak RAM of the game process, GB.", "type": ["number", "null"], "minimum": 0, "maximum": 4104},
        "vram": {"description": "Peak sampled video memory, GB (approximate).", "type": ["number", "null"], "minimum": 0, "maximum": 256.5},
        "vlim": {"description": "Reached about the card's limit.", "type": ["boolean", "null"]}
      }
    },
    "tel": {
      "description": "Build telemetry; null members mean not printed by this build.",
      "type": "object",
      "additionalProperties": false,
      "required": ["rv", "ttff", "shp", "pmade", "ploaded", "prej", "prefused", "mguard", "devrm", "dips"],
      "properties": {
        "rv": {"description": "Renderer or build version.", "type": ["string", "null"], "minLength": 1, "maxLength": 64},
        "ttff": {"description": "Seconds to first frame.", "type": ["number", "null"], "minimum": 0, "maximum": 86400},
        "shp": {"description": "Seconds of launcher shader preparation before Play.", "type": ["number", "null"], "minimum": 0, "maximum": 86400},
        "pmade": {"description": "Pipelines made.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000},
        "ploaded": {"description": "Pipelines loaded.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000},
        "prej": {"description": "Pipeline caches rejected.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000},
        "prefused": {"description": "Pipelines refused.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000},
        "mguard": {"description": "Compiles put off by the memory guard.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000},
        "devrm": {"description": "Device-removed count.", "type": ["integer", "null"], "minimum": 0, "maximum": 1000},
        "dips": {"description": "Frame-rate dips.", "type": ["integer", "null"], "minimum": 0, "maximum": 10000000}
      }
    },
    "diag": {
      "description": "Diagnosis.",
      "type": "object",
      "additionalProperties": false,
      "required": ["kp", "fix", "agi", "sw"],
      "properties": {
        "kp": {"description": "Known-problem ids that fired.", "type": "array", "maxItems": 16,
               "items": {"type": "string", "minLength": 1, "maxLength": 64, "pattern": "^[A-Za-z0-9._-]+$"}},
        "fix": {"description": "Diagnosis fix ids applied this session.", "type": "array", "maxItems": 16,
                "items": {"type": "string", "minLength": 1, "maxLength": 64, "pattern": "^[A-Za-z0-9._-]+$"}},
        "agi": {"description": "Agility SDK version in use.", "type": ["string", "null"], "minLength": 1, "maxLength": 32},
        "sw": {"description": "Count of launcher-applied QUASTEL_ and ZOVK_ switches.", "type": "integer", "minimum": 0, "maximum": 1000}
      }
    },
    "log": {"description": "Whether a log file was saved for optional attachment.", "type": "boolean"}
  }
})schema";

}  // namespace

// Gives the parsed text to code outside this file. The checker does not fetch it by itself: the
// caller passes the result to check_schema as `schema`, with an empty path for the whole payload.
// The tree lives until static objects are destroyed at exit, so references and pointers into it
// hold while the program runs, but destructors of other static objects should not count on it.
const json::Value& bench_schema() {
    // Thread-safe on first use; read-only afterwards.
    static const json::Value schema = [] {
        // Parsing proves only that the text is JSON. A misspelt bound still parses, number_keyword
        // then finds nothing under the right name, and the limit is silently gone. A pattern that
        // RE2 can't compile also gets through here and shows only later, when a string is checked
        // against it and refused. After an edit, test values on both sides of each changed bound
        // as well as the parse.
        auto parsed = json::parse_text(schema_text);
        // The text is fixed at build time; a test parses it too.
        if (!parsed) {
            // The line names the condition that was expected to hold, not the parser's reason. The
            // function returns a reference and so has no way to report failure, and going on with
            // an empty schema would make every payload conform; ending the program avoids that.
            std::fputs("the bundled schema is JSON\n", stderr);
            std::abort();
        }
        // The lambda returns by value, so the tree is moved out of the local parse result before
        // that is destroyed. Without std::move the whole tree would be copied, because `*parsed`
        // is not a plain local variable that a return moves from by itself.
        return std::move(*parsed);
    }();
    // Every call gives the same object. Bind it to a const reference; storing it in a plain `auto`
    // variable copies the whole tree.
    return schema;
}

}  // namespace kelvoranth::bench
