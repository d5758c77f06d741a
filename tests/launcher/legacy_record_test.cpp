// The record text of the older settings file, read into `Saved`: each row is
// a record text and either the same record as settings.json would hold it
// (read by the settings reader, so both readers must agree field by field) or
// the failure that makes the whole record unusable.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "launcher/settings/legacy.h"
#include "launcher/settings/settings.h"
#include "ron/error.h"

namespace kelvoranth::settings {
namespace {

using Kind = ron::RonErrorKind;

// What a failing row expects of the reader's error. The kind is compared in every failing row,
// while the other members are opt-in: an empty field and a line of 0 switch their checks off. A
// row can therefore pin down as much of the error as matters to it, from the kind alone up to the
// key name and the exact place.
struct Failure {
    Kind kind;
    std::string field;     // the key a duplicate or missing field error names, when checked
    std::size_t line = 0;  // 0: the place is not checked
    std::size_t column = 0;
};

// One row of the table. Whether failure is set decides which half of the test runs, so a row
// carries either json or failure as its expectation, and the helpers reads and fails below build
// the two forms.
struct RecordCase {
    // Becomes the last part of the test's name through case_name. GoogleTest accepts letters,
    // digits and underscores there, and two rows of one instantiation must not share a name.
    std::string name;
    std::string text;
    std::string json;  // the record as settings.json text, when the text reads
    // Set for a row whose text must be refused as a whole; json then stays empty and is not
    // parsed.
    std::optional<Failure> failure;
    // GoogleTest finds this friend by argument-dependent lookup and prints the record text for a
    // failing row, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.text; }
};

// A row that must read. The json goes through the settings reader before it is compared, so its
// spacing and key order need not match the written form, and keys that keep their default can be
// left out: the row "empty" pairs the text () with {}.
RecordCase reads(std::string name, std::string text, std::string json) {
    return {std::move(name), std::move(text), std::move(json), std::nullopt};
}

// A row that must fail. To check a place without a field name, pass {} for the field and then line
// and column, as "comma_missing" does with {}, 1, 16. Leaving out all three checks the kind alone.
RecordCase fails(std::string name, std::string text, Kind kind, std::string field = {}, std::size_t line = 0,
                 std::size_t column = 0) {
    return {std::move(name), std::move(text), {}, Failure{kind, std::move(field), line, column}};
}

// Gives the record in its settings.json form so that a mismatch shows up as two readable texts. A
// record that cannot be written becomes a fixed placeholder instead of ending the test, which is
// one reason the caller also compares the records themselves.
std::string written(const Saved& saved) { return write_settings_text(saved).value_or("(not writable)"); }

// Holds no state of its own. It exists so that several tables, split by the part of the record
// they cover, can feed the same test body; each instantiation needs its own prefix, which keeps
// equal row names in different tables apart.
class LegacyRecord : public ::testing::TestWithParam<RecordCase> {};

// Runs one row. The record text goes straight to the record reader, without the outer map around
// it, so the places in the rows count from the first character of the row's text. A failing row
// checks the error and returns; a reading row parses its json with the settings reader and
// requires both records to be equal.
TEST_P(LegacyRecord, ReadsAsTheSettingsFileWouldOrFailsWhole) {
    const RecordCase& row = GetParam();
    const auto got = read_saved_record_text(row.text);
    if (row.failure) {
        // This has to be an ASSERT: the lines after it call got.error(), which has no meaning when
        // a record was read.
        ASSERT_FALSE(got) << "read, wanted " << ron::kind_name(row.failure->kind);
        // Comparing the names of the kinds rather than the enum values makes a failure print
        // words, and the streamed error text adds what the reader reported.
        EXPECT_EQ(ron::kind_name(got.error().kind), ron::kind_name(row.failure->kind)) << got.error().text();
        if (!row.failure->field.empty()) {
            EXPECT_EQ(got.error().field, row.failure->field) << got.error().text();
        }
        if (row.failure->line != 0) {
            EXPECT_EQ(got.error().line, row.failure->line) << got.error().text();
            EXPECT_EQ(got.error().column, row.failure->column) << got.error().text();
        }
        // Leaves before the reading half, because a failing row has no json to compare with.
        return;
    }
    ASSERT_TRUE(got) << got.error().text();
    const auto want = read_settings_text(row.json);
    // Separates a mistake in the table from a mistake in the reader: if the row's own json does
    // not parse, the message says so instead of showing a confusing difference between records.
    ASSERT_TRUE(want) << "bad expectation: " << want.error().message;
    // Comes before the direct comparison because it gives a readable difference between the two
    // texts, where the comparison below can report no more than true or false.
    EXPECT_EQ(written(*got), written(*want));
    // Still needed after the texts agree: it compares the records themselves, so a difference that
    // the written form does not show, or two records that both fail to write, cannot pass as equal
    // on the text alone.
    EXPECT_TRUE(*got == *want);
}

// Hands the row's name to GoogleTest, giving names such as
// Record/LegacyRecord.ReadsAsTheSettingsFileWouldOrFailsWhole/empty. Without it the rows would be
// numbered, and inserting one would rename those after it.
std::string case_name(const ::testing::TestParamInfo<RecordCase>& param) { return param.param.name; }

// `depth` lists, each holding the next; the innermost is empty.
std::string lists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Syntax and the plain fields. Places point at the token that does not fit, after white space: in
// (game_dir: "g" proxy_url: "p") the key takes columns 2 to 9 and "g" 12 to 14, so the missing
// comma is noticed at 16. A dash inside a key is reported at the key's start, column 2. Under an
// integer, 1.0 gives expected_comma because the 1 is taken and the point stands where a comma
// should be. Number limits are tested on both sides: 4294967295 and 65535 read, one more is out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Record, LegacyRecord,
    ::testing::Values(
        reads("empty", "()", "{}"),
        reads("named_with_comments", "/* before /* nested */ */ Saved // the name\n ( )", "{}"),
        reads("comma_after_last", R"((game_dir: "g", proxy_url: "p",))", R"({"game_dir":"g","proxy_url":"p"})"),
        fails("comma_missing", R"((game_dir: "g" proxy_url: "p"))", Kind::expected_comma, {}, 1, 16),
        fails("comma_doubled", R"((game_dir: "g",, proxy_url: "p"))", Kind::expected_name, {}, 1, 16),
        fails("quoted_key", R"(("game_dir": "g"))", Kind::expected_name, {}, 1, 2),
        reads("key_in_other_case_unknown", R"((Game_dir: "x", game_dir: "g"))", R"({"game_dir":"g"})"),
        reads("raw_key", R"((r#game_dir: "g"))", R"({"game_dir":"g"})"),
        fails("key_running_into_dash", R"((game_dir-x: "g"))", Kind::raw_name_needed, {}, 1, 2),
        reads("unknown_key_nested_value_skipped",
              R"((future: Some({"a": [Pair(1, 'c'), (x: 1.5e3, y: r"raw")], "b": ()}), game_dir: "g"))",
              R"({"game_dir":"g"})"),
        fails("unknown_key_malformed_value", R"((future: [1 2], game_dir: "g"))", Kind::expected_comma),
        fails("colon_missing", R"((game_dir "g"))", Kind::expected_colon, {}, 1, 11),
        fails("text_ends_inside", R"((game_dir: "g", )", Kind::end_of_text),
        // Reading the key is enough: the second value is not looked at.
        fails("repeated_key_first_none", R"((fsr_dll: None, fsr_dll: 5))", Kind::duplicate_field, "fsr_dll", 1, 17),
        fails("bare_optional_without_header", R"((fsr_dll: "f.dll"))", Kind::expected_optional, {}, 1, 11),
        reads("bare_optional_with_header", "#![enable(implicit_some)]\n(fsr_dll: \"f.dll\", selected: Some(\"a\"))",
              R"({"fsr_dll":"f.dll","selected":"a"})"),
        reads("unit_variants", "(memory: VeryLight, output: P2160)", R"({"memory":"VeryLight","output":"P2160"})"),
        fails("variant_quoted", R"((memory: "Light"))", Kind::expected_name),
        fails("variant_unknown", "(output: P4320)", Kind::no_such_variant),
        fails("variant_other_case", "(memory: verylight)", Kind::no_such_variant),
        reads("integer_forms", "(gpu_filter: 0x10, list_sort: 1_000, list_tier: 0b11, notice_accepted: 4294967295)",
              R"({"gpu_filter":16,"list_sort":1000,"list_tier":3,"notice_accepted":4294967295})"),
        fails("integer_minus", "(gpu_filter: -1)", Kind::expected_integer),
        fails("integer_plus", "(gpu_filter: +1)", Kind::expected_integer),
        fails("integer_fraction", "(gpu_filter: 1.0)", Kind::expected_comma),
        fails("integer_beyond_32_bits", "(notice_accepted: 4294967296)", Kind::integer_out_of_range),
        reads("floats", "(render_scale: 1, spec_ram_gb: Some( 15.5 ,), spec_vram_gb: None)",
              R"({"render_scale":1.0,"spec_ram_gb":15.5})"),
        // settings.json cannot hold an infinity there, so the default stays.
        reads("render_scale_infinite", "(render_scale: inf)", "{}"),
        fails("float_underscore", "(render_scale: 1_0.5)", Kind::float_underscore),
        reads("texts_and_lists",
              R"((extra_env: "A=1\nB=2", favorites: ["o/a"], watched: [], acknowledged: ["dev-mode",], trusted: [r"o/b"]))",
              R"({"extra_env":"A=1\nB=2","favorites":["o/a"],"acknowledged":["dev-mode"],"trusted":["o/b"]})"),
        fails("text_not_a_string", "(launch_args: 5)", Kind::expected_string),
        reads("text_pairs", R"((later: [("o/a", "v1")], branches: [("o/a", "main",), ("o/b", "dev")],))",
              R"({"later":[["o/a","v1"]],"branches":[["o/a","main"],["o/b","dev"]]})"),
        fails("pair_of_one", R"((later: [("o/a")]))", Kind::wrong_pair_length),
        fails("pair_of_three", R"((later: [("o/a", "v1", "x")]))", Kind::expected_pair_end),
        fails("pair_in_brackets", R"((later: [["o/a", "v1"]]))", Kind::expected_pair),
        reads("key_bindings_later_wins", R"((controller_key_bindings: {"view": 9, "menu": 27, "view": 65535,}))",
              R"({"controller_key_bindings":{"menu":27,"view":65535}})"),
        fails("key_binding_unquoted", "(controller_key_bindings: {view: 9})", Kind::expected_string),
        fails("key_binding_beyond_16_bits", R"((controller_key_bindings: {"a": 65536}))", Kind::integer_out_of_range),
        fails("map_where_list_expected", "(favorites: {})", Kind::expected_list),
        reads("presets_in_file_order",
              R"((launch_presets: [LaunchPreset(name: "Fast", args: "-fast"), (name: "Fast", args: "",
                  switches: Some("A=1"), script_options: Some(Options(hooks: true)), projects: ["o/a"],
                  repo_script: Some("play.ps1"), later: 1,)]))",
              R"({"launch_presets":[{"name":"Fast","args":"-fast","switches":null,"script_options":null},
                  {"name":"Fast","args":"","switches":"A=1","script_options":{"hooks":true},"projects":["o/a"],
                   "repo_script":"play.ps1"}]})"),
        fails("preset_without_args", R"((launch_presets: [(name: "x")]))", Kind::missing_field, "args"),
        fails("preset_without_name_or_args", "(launch_presets: [()])", Kind::missing_field, "name"),
        fails("preset_other_name", R"((launch_presets: [Preset(name: "x", args: "")]))", Kind::wrong_struct_name),
        fails("preset_key_twice", R"((launch_presets: [(name: "x", args: "", name: "y")]))", Kind::duplicate_field,
              "name"),
        fails("options_key_twice",
              R"((launch_presets: [(name: "x", args: "", script_options: Some((hooks: true, hooks: 1)))]))",
              Kind::duplicate_field, "hooks"),
        fails("options_other_name", R"((launch_presets: [(name: "x", args: "", script_options: Some(Opts()))]))",
              Kind::wrong_struct_name),
        // Texts that become file names: a NUL would cut the name short, so
        // that text alone is dropped and the rest of the record stays.
        reads("nul_in_plain_text_kept", R"((extra_env: "A=\0"))", R"({"extra_env":"A=\u0000"})"),
        reads("nul_in_folder_dropped", R"((cache_dir: "D:\\cache\0\\..\\..", game_dir: "g"))", R"({"game_dir":"g"})"),
        reads("nul_in_program_dropped", R"((mac_runner: (wine: "/usr/bin/wine\u{0}64", bottle: "b")))",
              R"({"mac_runner":{"bottle":"b"}})")),
    case_name);

// Map keys and struct keys treat repetition differently. The second "o/a" entry in project_launch
// replaces the first one whole, without merging, so notes "first" is gone and keep_game_settings
// alone remains; args given twice inside one entry is a duplicate_field failure. project_launch is
// a plain map, so None is refused with expected_map, while args is optional and needs Some around
// its text. In prior, None is kept as null and is not the same as a missing key. Variants are
// case-sensitive: wine reads, Wine does not.
INSTANTIATE_TEST_SUITE_P(
    LaunchSettings, LegacyRecord,
    ::testing::Values(
        reads("project_launch_empty", "(project_launch: {})", R"({"project_launch":{}})"),
        fails("project_launch_none", "(project_launch: None)", Kind::expected_map),
        reads("project_launch_keys_as_written_later_wins",
              R"((project_launch: {"o/a": (notes: "first"), "O/B": ProjectLaunch(), "o/a": (keep_game_settings: true)}))",
              R"({"project_launch":{"O/B":{},"o/a":{"keep_game_settings":true}}})"),
        fails("project_launch_other_name", R"((project_launch: {"o/a": Launch()}))", Kind::wrong_struct_name),
        fails("project_launch_key_twice", R"((project_launch: {"o/a": (args: None, args: Some("-x"))}))",
              Kind::duplicate_field, "args"),
        fails("project_launch_bare_text", R"((project_launch: {"o/a": (args: "-x")}))", Kind::expected_optional),
        reads("project_launch_every_key",
              R"((project_launch: {"o/a": (args: Some("-x"), switches: Some("A=1"), script_options: None,
                  selected_preset: Some("Fast"), preset_choice_confirmed: true, confirmed_repo_script: Some("play.ps1"),
                  graphics: Some(GraphicsSettings(series_s: true, render_scale: 0.5, fix_8gb: false,
                                                  bright_shadows: true, fullscreen: false, memory: Light)),
                  notes: "n", keep_game_settings: true, future: [()],
                  addons: {"hud": Applied(original: "main", branch: "kelvoranth/hud",
                                          prior: {"HUD": None, "FPS": Some("1")}, added_args: ["--hud"])})}))",
              R"({"project_launch":{"o/a":{"args":"-x","switches":"A=1","selected_preset":"Fast",
                  "preset_choice_confirmed":true,"confirmed_repo_script":"play.ps1",
                  "graphics":{"series_s":true,"render_scale":0.5,"fix_8gb":false,"bright_shadows":true,
                              "fullscreen":false,"memory":"Light"},
                  "notes":"n","keep_game_settings":true,
                  "addons":{"hud":{"original":"main","branch":"kelvoranth/hud","prior":{"FPS":"1","HUD":null},
                                   "added_args":["--hud"]}}}}})"),
        fails("graphics_missing_fullscreen",
              R"((project_launch: {"o/a": (graphics: Some((series_s: true, render_scale: 1, fix_8gb: true, bright_shadows: true))))}))",
              Kind::missing_field, "fullscreen"),
        reads("applied_minimal", R"((project_launch: {"o/a": (addons: {"hud": (original: "main", branch: "b")})}))",
              R"({"project_launch":{"o/a":{"addons":{"hud":{"original":"main","branch":"b"}}}}})"),
        fails("applied_without_branch", R"((project_launch: {"o/a": (addons: {"hud": (original: "main")})}))",
              Kind::missing_field, "branch"),
        reads("runner_kind_only", "(mac_runner: (kind: wine))", R"({"mac_runner":{"kind":"wine"}})"),
        reads(
            "runner_every_key",
            R"((mac_runner: Choice(kind: crossover, bottle: "B", wine: "w", prefix: "p", metalfx: true, streamline_dir: "s")))",
            R"({"mac_runner":{"kind":"crossover","bottle":"B","wine":"w","prefix":"p","metalfx":true,"streamline_dir":"s"}})"),
        fails("runner_kind_capital", "(mac_runner: Choice(kind: Wine))", Kind::no_such_variant),
        fails("runner_kind_quoted", R"((mac_runner: (kind: "wine")))", Kind::expected_name),
        fails("runner_twice", "(mac_runner: (), mac_runner: ())", Kind::duplicate_field, "mac_runner")),
    case_name);

// Project keys stay as written, so "O/a" and "o/a" are two entries, and the later "o/a" with 9
// replaces the one with 1. A whole number is fine for a float, 60 becoming 60.0, but 1.5 under
// total_ms stops at the point with expected_comma. all_sessions is optional and needs Some unless
// the implicit_some header is present. without_exact_60 is a plain struct, so wrapping it is an
// error too: Some is then taken for the struct's name and gives wrong_struct_name.
INSTANTIATE_TEST_SUITE_P(
    PlayStats, LegacyRecord,
    ::testing::Values(
        reads("play_stats_empty", "(play_stats: {})", R"({"play_stats":{}})"),
        reads("record_minimal", R"((play_stats: {"o/a": (total_ms: 1, session_ms: 2, samples: 3, mean_fps: 60)}))",
              R"({"play_stats":{"o/a":{"total_ms":1,"session_ms":2,"samples":3,"mean_fps":60.0}}})"),
        reads("keys_as_written_later_wins",
              R"((play_stats: {"o/a": Record(total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1),
                               "O/a": (total_ms: 2, session_ms: 2, samples: 2, mean_fps: 2),
                               "o/a": (total_ms: 9, session_ms: 9, samples: 9, mean_fps: 9),}))",
              R"({"play_stats":{"O/a":{"total_ms":2,"session_ms":2,"samples":2,"mean_fps":2.0},
                                "o/a":{"total_ms":9,"session_ms":9,"samples":9,"mean_fps":9.0}}})"),
        fails("record_without_mean", R"((play_stats: {"o/a": (total_ms: 1, session_ms: 1, samples: 1)}))",
              Kind::missing_field, "mean_fps"),
        fails("record_fraction_under_integer",
              R"((play_stats: {"o/a": (total_ms: 1.5, session_ms: 1, samples: 1, mean_fps: 1)}))", Kind::expected_comma),
        reads("averages_in_every_form",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, latest_fps: Some(59.5),
                                     all_sessions: Some(FpsAverage(samples: 4, mean: 50.5)),
                                     without_exact_60: (samples: 2, mean: 1)),
                               "b": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, latest_fps: None,
                                     all_sessions: Some((samples: 4, mean: 50.5),))}))",
              R"({"play_stats":{"a":{"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1.0,"latest_fps":59.5,
                                     "all_sessions":{"samples":4,"mean":50.5},
                                     "without_exact_60":{"samples":2,"mean":1.0}},
                                "b":{"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1.0,
                                     "all_sessions":{"samples":4,"mean":50.5}}}})"),
        fails("average_bare_without_header",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, all_sessions: (samples: 1, mean: 1))}))",
              Kind::expected_optional),
        reads("average_bare_with_header",
              "#![enable(implicit_some)] (play_stats: {\"a\": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, "
              "all_sessions: (samples: 1, mean: 1))})",
              R"({"play_stats":{"a":{"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1.0,
                                     "all_sessions":{"samples":1,"mean":1.0}}}})"),
        fails("average_missing_mean",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, without_exact_60: (samples: 1))}))",
              Kind::missing_field, "mean"),
        fails("without_exact_60_wrapped",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, without_exact_60: Some((samples: 1, mean: 1)))}))",
              Kind::wrong_struct_name),
        fails("record_other_name", R"((play_stats: {"a": Stats(total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1)}))",
              Kind::wrong_struct_name),
        fails("record_key_quoted", R"((play_stats: {"a": ("total_ms": 1)}))", Kind::expected_name),
        fails("project_key_unquoted", "(play_stats: {a: (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1)})",
              Kind::expected_string),
        reads("sessions_named_or_not",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1,
                                     sessions: [SessionRecord(), (at: 5, exit: crash, code: Some(-5),),])}))",
              R"({"play_stats":{"a":{"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1.0,
                                     "sessions":[{},{"at":5,"exit":"crash","code":-5}]}}})"),
        fails("session_in_braces",
              R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, sessions: [{}])}))",
              Kind::expected_named_struct)),
    case_name);

// The body of a session inside a minimal play-statistics record.
std::string session(std::string body) {
    // The raw string ends at the parenthesis and quote after [(, so the session's opening
    // parenthesis is part of the text and body must not bring its own. The tail closes, in order,
    // the session, the list, the record, the map and the outer record. The four keys around it are
    // those of the minimal record, so a failure in a row comes from the body.
    return R"((play_stats: {"a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, sessions: [()" + body + ")])})";
}
std::string session_json(std::string body) {
    // The counterpart for the expected side, with the same four values as session() so that the
    // two records can differ in the session alone. The body is the inside of one JSON object; an
    // empty body gives a list holding one session with nothing set, not an empty list.
    return R"({"play_stats":{"a":{"total_ms":1,"session_ms":1,"samples":1,"mean_fps":1.0,"sessions":[{)" + body + "}]}}}";
}

// Optional parts and plain parts differ here. tel and diag are optional, so Some(()) and
// Some(Diag()) leave an empty object behind, which is not the same as no value; an empty cfg adds
// nothing to the expected json. For the plain struct cfg, None is taken for a struct name and
// gives wrong_struct_name, while 5 cannot begin a struct at all and gives expected_named_struct.
// When t0 and bands are both missing, the error names t0. vram stops at 32 bits: 4294967295 reads
// and 4294967296 does not.
INSTANTIATE_TEST_SUITE_P(
    Sessions, LegacyRecord,
    ::testing::Values(
        reads("session_every_key",
              session(R"(at: 1760000000, b: Some("9f2c"), os: "Windows 11", osb: Some("26100"), run: None,
                  gpu: Some("RTX"), gvend: "nvidia", drv: Some("566.14"), vram: Some(4294967295), ram: Some(32768),
                  cpu: Some("R7"), cfg: LaunchCfg(rt: Some(true), up: Some("dlss"), fg: Some(false),
                  preset: Some("Q"), scale: Some(0.67), ss: None, msav: Some("Light")),
                  fps: Some(FpsStats(n: 3, t0: 1, t1: 2, avg: 60.5, med: 61, p5: 48.25, p1: 40, bands: [1, 2,], iv: None)),
                  len: 1800, exit: killed, code: None, signal: Some(9), starts: 4294967295,
                  mem: (ram: Some(9.5), vram: Some(7.25), vlim: Some(true)),
                  tel: Some(Telemetry(rv: Some("0.9"), ttff: Some(12.5), shp: None, pmade: Some(1), ploaded: Some(2),
                  prej: Some(3), prefused: Some(4), mguard: Some(5), devrm: Some(6), dips: Some(7))),
                  diag: Some(Diag(kp: Some(["a"]), fix: Some([]), agi: Some("x"), sw: Some(2))), future: {"k": [1]})"),
              session_json(R"("at":1760000000,"b":"9f2c","os":"Windows 11","osb":"26100","gpu":"RTX","gvend":"nvidia",
                  "drv":"566.14","vram":4294967295,"ram":32768,"cpu":"R7",
                  "cfg":{"rt":true,"up":"dlss","fg":false,"preset":"Q","scale":0.67,"msav":"Light"},
                  "fps":{"n":3,"t0":1,"t1":2,"avg":60.5,"med":61.0,"p5":48.25,"p1":40.0,"bands":[1,2],"iv":null},
                  "len":1800,"exit":"killed","signal":9,"starts":4294967295,
                  "mem":{"ram":9.5,"vram":7.25,"vlim":true},
                  "tel":{"rv":"0.9","ttff":12.5,"pmade":1,"ploaded":2,"prej":3,"prefused":4,"mguard":5,"devrm":6,"dips":7},
                  "diag":{"kp":["a"],"fix":[],"agi":"x","sw":2})")),
        reads("session_parts_empty", session("cfg: (), mem: MemPeak(ram: Some(2.5)), tel: Some(()), diag: Some(Diag())"),
              session_json(R"("mem":{"ram":2.5},"tel":{},"diag":{})")),
        fails("session_key_twice", session(R"(b: None, b: Some("x"))"), Kind::duplicate_field, "b"),
        fails("exit_quoted", session(R"(exit: "crash")"), Kind::expected_name),
        fails("exit_capital", session("exit: Crash"), Kind::no_such_variant),
        fails("os_none", session("os: None"), Kind::expected_string),
        fails("vram_beyond_32_bits", session("vram: Some(4294967296)"), Kind::integer_out_of_range),
        fails("starts_negative", session("starts: -1"), Kind::expected_integer),
        fails("cfg_none", session("cfg: None"), Kind::wrong_struct_name),
        fails("cfg_number", session("cfg: 5"), Kind::expected_named_struct),
        fails("fps_bare_without_header", session("fps: (n: 1)"), Kind::expected_optional),
        fails("fps_missing_t0_and_bands", session("fps: Some(FpsStats(n: 1, t1: 2, avg: 1, med: 1, p5: 1, p1: 1))"),
              Kind::missing_field, "t0"),
        fails("telemetry_other_name", session("tel: Some(Diag())"), Kind::wrong_struct_name)),
    case_name);

// Projects under custom and kept share one form, and their keys may come in any order, as the row
// with listing first shows. With repo and summary both missing, the error names repo. The struct
// name is checked before missing keys: Listing() has no keys at all, yet it fails with
// wrong_struct_name. stars is wider than the 32-bit fields, so 4294967296 reads, but -1 is still
// no integer for it. A NUL in archive_exe drops that path alone, leaving the project equal to one
// that never had the key.
INSTANTIATE_TEST_SUITE_P(
    Projects, LegacyRecord,
    ::testing::Values(
        reads("lists_empty", "(custom: [], kept: [],)", R"({"custom":[],"kept":[]})"),
        reads("project_minimal",
              R"((custom: [Project(name: "A", repo: "o/a", gpu: [], verified: false, summary: "s", custom: true,)]))",
              R"({"custom":[{"name":"A","repo":"o/a","gpu":[],"verified":false,"summary":"s","custom":true}]})"),
        reads("project_every_key",
              R"((kept: [(listing: (tier: Some("S"), stars: Some(4294967296)), name: "B", repo: "o/b", branch: Some("dev"),
                  gpu: ["nvidia"], fps: Some(58.5), render: None, verified: true, summary: "s", custom: false,
                  local_exe: Some("C:\\b\\q.exe"), archive_exe: Some("D:\\b\\q.exe"), download: Some("https://h/b.zip"),
                  highlights: ["fast"], blockers: ["old"], future: ())]))",
              R"({"kept":[{"listing":{"tier":"S","stars":4294967296},"name":"B","repo":"o/b","branch":"dev",
                  "gpu":["nvidia"],"fps":58.5,"verified":true,"summary":"s","custom":false,
                  "local_exe":"C:\\b\\q.exe","archive_exe":"D:\\b\\q.exe","download":"https://h/b.zip",
                  "highlights":["fast"],"blockers":["old"]}]})"),
        fails("project_missing_repo_and_summary", R"((custom: [(name: "A", gpu: [], verified: false, custom: true)]))",
              Kind::missing_field, "repo"),
        fails("project_name_twice",
              R"((custom: [(name: "A", name: "B", repo: "r", gpu: [], verified: false, summary: "", custom: true)]))",
              Kind::duplicate_field, "name"),
        fails("listing_none",
              R"((custom: [(listing: None, name: "A", repo: "r", gpu: [], verified: false, summary: "", custom: true)]))",
              Kind::wrong_struct_name),
        fails("stars_negative",
              R"((custom: [(listing: (stars: Some(-1)), name: "A", repo: "r", gpu: [], verified: false, summary: "", custom: true)]))",
              Kind::expected_integer),
        fails("project_other_name", R"((custom: [Listing()]))", Kind::wrong_struct_name),
        reads("archive_with_nul_dropped",
              R"((custom: [(name: "A", repo: "r", gpu: [], verified: false, summary: "", custom: true, archive_exe: Some("q.exe\0"))]))",
              R"({"custom":[{"name":"A","repo":"r","gpu":[],"verified":false,"summary":"","custom":true}]})")),
    case_name);

// The nesting budget of 128 levels: the record's body takes one, every key
// and value one, every list body and element one more; every level comes
// back once its value is read, so only depth counts, never length.
INSTANTIATE_TEST_SUITE_P(
    NestingBudget, LegacyRecord,
    ::testing::Values(
        reads("deepest_unknown_value", "(future: " + lists(63) + R"(, game_dir: "g"))", R"({"game_dir":"g"})"),
        fails("unknown_value_one_level_deeper", "(future: " + lists(64) + ")", Kind::nesting_limit),
        reads("levels_given_back",
              "(a: " + lists(63) + ", b: " + lists(63) + ", c: [" + lists(62) + ", " + lists(62) + R"(], game_dir: "g"))",
              R"({"game_dir":"g"})"),
        reads("deepest_inside_preset", R"((launch_presets: [(name: "n", args: "", future: )" + lists(61) + ")])",
              R"({"launch_presets":[{"name":"n","args":"","switches":null,"script_options":null}]})"),
        fails("one_deeper_inside_preset", R"((launch_presets: [(name: "n", args: "", future: )" + lists(62) + ")])",
              Kind::nesting_limit),
        reads("deepest_inside_session", session("future: " + lists(59)), session_json("")),
        fails("one_deeper_inside_session", session("future: " + lists(60)), Kind::nesting_limit)),
    case_name);

// The limit of kept sessions applies when a session is added, not to what
// the older file holds.
TEST(LegacyMigration, EverySessionOfTheFileIsKeptInOrder) {
    std::string sessions;
    // Builds (at: 1), (at: 2), and so on up to (at: 25), numbered so that position and value can
    // be checked against each other. The comma left after the last one is harmless, since the
    // reader takes a comma after the last element of a list.
    for (int at = 1; at <= 25; ++at) sessions += "(at: " + std::to_string(at) + "), ";
    const auto saved = read_saved_record_text(
        R"((play_stats: {"o/a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: 1, sessions: [)" + sessions + "])})");
    // Stops here on a failure, because saved is dereferenced next.
    ASSERT_TRUE(saved) << saved.error().text();
    // Kept in a named variable because the reference to the sessions taken below points into what
    // it holds; a temporary snapshot could be gone before the loop runs.
    const auto stats = saved->play_stats.snapshot();
    ASSERT_TRUE(stats);
    const auto& kept = stats->at("o/a").sessions;
    // The size is asserted before the loop because the loop runs over whatever is there: with an
    // empty list it would check nothing and the test would pass.
    ASSERT_EQ(kept.size(), 25U);
    // Numbering starts at 1 while the index starts at 0, so index 0 must hold 1 and index 24 must
    // hold 25. Reversing the list or losing the oldest session would already show at index 0, as
    // 25 or 2.
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].at, i + 1);
}

}  // namespace
}  // namespace kelvoranth::settings
