// The envelope every message shares: the kind of the whole value, the tag,
// unit variants, the order in which members are visited, and ignored members.
#include "actions/message_case.h"
#include "support/row_name.h"

namespace kelvoranth::actions::testing_rows {
namespace {

constexpr MessageCase envelope_table[] = {
    // The whole value: only an object or an array.
    {"null", "invalid type: unit value, expected internally tagged enum Action"},
    {"true", "invalid type: boolean `true`, expected internally tagged enum Action"},
    {"-3", "invalid type: integer `-3`, expected internally tagged enum Action"},
    {"3.0", "invalid type: floating point `3.0`, expected internally tagged enum Action"},
    {R"("refresh_projects")", R"(invalid type: string "refresh_projects", expected internally tagged enum Action)"},
    {"{}", "missing field `type`"},
    {"[]", "missing field `type`"},
    {R"({"Type":"refresh_projects"})", "missing field `type`"},

    // The tag: a string holding a wire name, never an index.
    {R"({"type":0})", "invalid type: integer `0`, expected variant identifier"},
    {"[0]", "invalid type: integer `0`, expected variant identifier"},
    {R"({"type":null})", "invalid type: unit value, expected variant identifier"},
    {R"({"type":["select"]})", "invalid type: sequence, expected variant identifier"},
    {R"([{"type":"select"}])", "invalid type: map, expected variant identifier"},
    // A refused tag ends decoding before any field is looked at.
    {R"({"type":false,"repo":5})", "invalid type: boolean `false`, expected variant identifier"},

    // Unit variants: members are ignored unseen, extra elements are refused.
    {R"({"type":"refresh_projects"})", R"({"type":"refresh_projects"})"},
    {R"({"type":"refresh_projects","repo":5,"x":{"deep":[null,[{}]]}})", R"({"type":"refresh_projects"})"},
    {R"(["refresh_projects"])", R"({"type":"refresh_projects"})"},
    {R"(["refresh_projects",1])", "invalid length 1, expected 0 elements in sequence"},
    {R"(["refresh_projects",null,null])", "invalid length 2, expected 0 elements in sequence"},

    // Members are visited in ascending byte order of their names, whatever the
    // order of the text: of several wrong members the first by name is
    // reported, and wrong values come before missing fields.
    {R"({"type":"addon_set","repo":5,"id":6})", "invalid type: integer `6`, expected a string"},
    {R"({"id":6,"type":"addon_set","repo":5})", "invalid type: integer `6`, expected a string"},
    {R"({"type":"addon_set","on":"yes","id":"i"})", R"(invalid type: string "yes", expected a boolean)"},
    {R"({"type":"set_list_options","tier":-1,"sort":1.5})", "invalid type: floating point `1.5`, expected usize"},
    // Then the missing fields in declaration order, not in name order.
    {R"({"type":"set_list_options","sort":1})", "missing field `show_nuked`"},
    {R"({"type":"later","remote":"abc"})", "missing field `repo`"},

    // Members a variant lacks are ignored whatever they hold; names match byte for byte.
    {R"({"type":"report","repo":"r","extra":{"deep":[1,{"x":null}]},"Repo":7})", R"({"type":"report","repo":"r"})"},
    {R"({"type":"report","Repo":"r"})", "missing field `repo`"},
    {R"({"type":"report","repo ":"r"})", "missing field `repo`"},

    // The array form: fields by position, then the count.
    {R"(["report","a"])", R"({"type":"report","repo":"a"})"},
    {R"(["report"])", "invalid length 0, expected struct variant Action::Report with 1 element"},
    {R"(["report","a","b"])", "invalid length 2, expected 1 element in sequence"},
    {R"(["report",1,"b"])", "invalid type: integer `1`, expected a string"},
    {R"(["later","a","b","c","d"])", "invalid length 4, expected 2 elements in sequence"},
};

}  // namespace

std::span<const MessageCase> envelope_rows() { return envelope_table; }

INSTANTIATE_TEST_SUITE_P(Envelope, ActionMessages, ::testing::ValuesIn(envelope_rows()), kv_test::RowName{});

}  // namespace kelvoranth::actions::testing_rows
