#pragma once
// actions/payload_records.h: the records that exist only inside
// actions (`SaveChoice`, `SettingsPatch`) and the payload readers of
// every record an action carries, the launch-choice and runner-choice records
// included. Each reader takes one value of the parsed action and returns the
// record or the refusal that ends the decoding of the whole action. Any
// thread; pure functions.

#include <optional>
#include <string>
#include <variant>

#include "json/json.h"
#include "records/bulk_kind.h"
#include "records/launch_choices.h"
#include "records/runner_choice.h"

namespace kelvoranth::actions {

using records::BulkKind;

// The save a started game begins from.
struct SaveChoice {
    struct Continue {
        friend bool operator==(const Continue&, const Continue&) = default;
    };
    struct Fresh {
        friend bool operator==(const Fresh&, const Fresh&) = default;
    };
    struct Copy {
        std::string path;  // the save folder to start from a copy of
        friend bool operator==(const Copy&, const Copy&) = default;
    };
    std::variant<Continue, Fresh, Copy> choice;

    // Reads the member `choice` of `start_with_save`.
    static json::ReadResult<SaveChoice> deserialize(const json::Value& payload);

    friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
};

// A partial change of the launcher-wide settings: none leaves a setting as it is.
struct SettingsPatch {
    std::optional<std::string> proxy_url;
    std::optional<bool> warm_before_play;
    std::optional<bool> play_on_open;
    std::optional<bool> warm_pipelines;
    std::optional<std::string> launch_args;
    std::optional<std::string> extra_env;

    // Reads the member `patch` of `set_settings`.
    static json::ReadResult<SettingsPatch> from_content(const json::Value& payload);

    friend bool operator==(const SettingsPatch&, const SettingsPatch&) = default;
};

// Every member may be left out, and an array may stop after any element: the
// rest are none.
constexpr auto describe_json(json::Type<SettingsPatch>) {
    using P = SettingsPatch;
    return json::record<P>("SettingsPatch", json::defaulted("proxy_url", &P::proxy_url),
                           json::defaulted("warm_before_play", &P::warm_before_play),
                           json::defaulted("play_on_open", &P::play_on_open),
                           json::defaulted("warm_pipelines", &P::warm_pipelines),
                           json::defaulted("launch_args", &P::launch_args), json::defaulted("extra_env", &P::extra_env));
}

// The wire shape of `SaveChoice`, internally tagged on `kind` (by wire name or
// by index); the engine reads and writes it, `SaveChoiceCodec` converts.
struct CopySaveFields {
    std::string path;
};
constexpr auto describe_json(json::Type<CopySaveFields>) {
    return json::record<CopySaveFields>("variant SaveChoice::Copy", json::required("path", &CopySaveFields::path));
}
using SaveChoiceWire = std::variant<json::Unit, json::Unit, CopySaveFields>;
constexpr auto describe_json(json::Type<SaveChoiceWire>) {
    return json::internal_enum<SaveChoiceWire>("SaveChoice", "kind", {"continue", "fresh", "copy"});
}

struct SaveChoiceCodec {
    using type = SaveChoice;
    using Wire = json::InternalEnumCodec<SaveChoiceWire>;
    static std::string wanted() { return Wire::wanted(); }
    static json::Status read(const json::Value& v, json::TreeForm form, SaveChoice& out);
    static void write(json::Writer& w, const SaveChoice& choice);
    static json::Value to_value(const SaveChoice& choice, json::ValueSink& sink);
};

// The launch-choice records read from an action (`set_default_graphics`,
// `set_project_graphics`): the first five members required, `output` and
// `memory` defaulted; an enum value is a name, or a one-member object whose
// value is null or {}; a number is a wrong type wanting "string or map".
json::ReadResult<records::GraphicsSettings> graphics_settings_from_content(const json::Value& payload);
json::ReadResult<records::OutputResolution> content_read_output_resolution(const json::Value& payload);
json::ReadResult<records::MemorySaver> content_read_memory_mode(const json::Value& payload);

// The runner choice of `set_mac_runner`: every member defaulted. Its `kind` takes
// the enum forms above; a number is a wrong type wanting "string or map".
json::ReadResult<records::Choice> choice_from_content(const json::Value& payload);
json::ReadResult<records::Kind> content_read_runner_kind(const json::Value& payload);

// The kind of `start_bulk`.
json::ReadResult<BulkKind> content_read_bulk_kind(const json::Value& payload);

}  // namespace kelvoranth::actions

namespace kelvoranth::json {
template <>
struct DefaultCodec<actions::SaveChoice> {
    using type = actions::SaveChoiceCodec;
};
}  // namespace kelvoranth::json
