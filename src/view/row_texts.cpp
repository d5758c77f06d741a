#include "view/row_texts.h"

#include <utility>

namespace kelvoranth::view {

void RowTexts::prepare(std::size_t rows) {
    std::scoped_lock lock(mutex_);
    if (kept_.size() != rows) kept_ = std::vector<Kept>(rows);
}

std::shared_ptr<const std::string> RowTexts::compact_text(const ProjectRow& row, std::size_t place) {
    // Held through the write, so two writers of one row never both write it.
    std::scoped_lock lock(mutex_);
    if (place >= kept_.size()) return nullptr;
    Kept& kept = kept_[place];
    if (kept.text && kept.row == row) return kept.text;
    json::Writer writer(json::compact_layout);
    json::RecordCodec<ProjectRow>::write(writer, row);
    ++writes_;
    if (writer.error()) return nullptr;
    kept.text = std::make_shared<const std::string>(writer.take());
    kept.row = row;
    // The kept copy points to no memory: it would keep this one alive for good.
    kept.row.written = {};
    return kept.text;
}

std::uint64_t RowTexts::writes() const {
    std::scoped_lock lock(mutex_);
    return writes_;
}

void ListedRowCodec::write(json::Writer& w, const ProjectRow& row) {
    if (row.written.texts && w.options() == json::compact_layout) {
        if (const std::shared_ptr<const std::string> text = row.written.texts->compact_text(row, row.written.place)) {
            w.written_value(*text);
            return;
        }
    }
    json::RecordCodec<ProjectRow>::write(w, row);
}

}  // namespace kelvoranth::view
