#include "view/row_texts.h"

#include <utility>

namespace kelvoranth::view {

void RowTexts::prepare(std::size_t rows) {
    std::scoped_lock lock(mutex_);
    if (kept_.size() != rows) kept_ = std::vector<Kept>(rows);
}

std::shared_ptr<const std::string> RowTexts::kept_text(const ProjectRow& row, std::size_t place) const {
    std::scoped_lock lock(mutex_);
    if (place >= kept_.size()) return nullptr;
    const Kept& kept = kept_[place];
    return kept.text && kept.row == row ? kept.text : nullptr;
}

void RowTexts::keep(const ProjectRow& row, std::size_t place, std::string_view text) {
    std::scoped_lock lock(mutex_);
    ++writes_;
    if (place >= kept_.size()) return;
    Kept& kept = kept_[place];
    kept.text = std::make_shared<const std::string>(text);
    kept.row = row;
    // The kept copy points to no memory: it would keep this one alive for good.
    kept.row.written = {};
}

std::uint64_t RowTexts::writes() const {
    std::scoped_lock lock(mutex_);
    return writes_;
}

void ListedRowCodec::write(json::Writer& w, const ProjectRow& row) {
    RowTexts* texts = w.options() == json::compact_layout ? row.written.texts.get() : nullptr;
    if (texts != nullptr) {
        if (const std::shared_ptr<const std::string> text = texts->kept_text(row, row.written.place)) {
            w.written_value(*text);
            return;
        }
    }
    const std::size_t start = w.text().size();
    json::RecordCodec<ProjectRow>::write(w, row);
    if (texts == nullptr || w.error()) return;
    // The row as it was just written, without the comma before it.
    std::string_view text = std::string_view(w.text()).substr(start);
    if (text.starts_with(',')) text.remove_prefix(1);
    texts->keep(row, row.written.place, text);
}

}  // namespace kelvoranth::view
