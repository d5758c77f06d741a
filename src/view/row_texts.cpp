#include "view/row_texts.h"

#include <utility>

namespace kelvoranth::view {

bool RowTexts::prepare(std::size_t rows) {
    std::scoped_lock lock(mutex_);
    if (++views_ == 1) return false;
    if (kept_.size() != rows) kept_ = std::vector<std::shared_ptr<const Kept>>(rows);
    return true;
}

std::shared_ptr<const std::string> RowTexts::kept_text(const ProjectRow& row, std::size_t place) const {
    std::shared_ptr<const Kept> kept;
    {
        std::scoped_lock lock(mutex_);
        if (place >= kept_.size()) return nullptr;
        kept = kept_[place];
    }
    if (!kept || !(kept->row == row)) return nullptr;
    return std::shared_ptr<const std::string>(kept, &kept->text);
}

void RowTexts::keep(const ProjectRow& row, std::size_t place, std::string_view text) {
    {
        std::scoped_lock lock(mutex_);
        ++writes_;
        if (place >= kept_.size()) return;
    }
    // Copied outside the lock: a writer of another view keeps its rows meanwhile.
    auto kept = std::make_shared<Kept>(Kept{row, std::string(text)});
    // The kept copy points to no memory: it would keep this one alive for good.
    kept->row.written = {};
    std::scoped_lock lock(mutex_);
    if (place < kept_.size()) kept_[place] = std::move(kept);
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
