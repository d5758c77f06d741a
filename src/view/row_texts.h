#pragma once
// view/row_texts.h: the compact texts of the rows the page's writer wrote,
// kept from one view to the next. Most rows of a long list are the same in
// every view, so a row equal to the one its kept text was written from takes
// that text as it stands, and only a changed row is written again. Kept by the
// row's place in the view: a list that changes its order costs one view that
// writes its rows afresh. The first view of a memory keeps nothing: a run that
// makes one view (a command's, the window's first paint) never pays for the
// copies, and the second view keeps what it writes. Any thread; the memory
// locks itself and takes no other lock inside.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "view/row_records.h"

namespace kelvoranth::view {

class RowTexts {
public:
    // Room for the rows of a view, by their place in it (the list, then the
    // custom projects); a list of another length drops what was kept. False
    // for the memory's first view, whose rows are written without it.
    [[nodiscard]] bool prepare(std::size_t rows);

    // The text kept at `place` when it was written from a row equal to this one.
    [[nodiscard]] std::shared_ptr<const std::string> kept_text(const ProjectRow& row, std::size_t place) const;
    // Keeps the row's text, as the writer just wrote it, for the next view;
    // a place beyond the rows prepared keeps nothing.
    void keep(const ProjectRow& row, std::size_t place, std::string_view text);

    // How many rows were written: a test can tell a kept text from a fresh one.
    [[nodiscard]] std::uint64_t writes() const;

private:
    // Made whole and never changed, so a reader compares it without the lock.
    struct Kept {
        ProjectRow row;
        std::string text;
    };
    mutable std::mutex mutex_;
    // One pointer per place, most of them empty until the row is written: a
    // long list costs little room before its rows are kept.
    std::vector<std::shared_ptr<const Kept>> kept_;
    std::uint64_t views_ = 0;
    std::uint64_t writes_ = 0;
};

}  // namespace kelvoranth::view
