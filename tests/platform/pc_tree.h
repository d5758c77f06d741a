/*
 * Builds a throwaway directory tree on disk and replaces whatever already stands at a path it is
 * asked to make. The description loader turns each entry into a call of the same methods a test
 * can call directly, so later entries or calls override earlier ones. Paths must have no leading
 * slash: joining an absolute path discards the root, and the removal before each write would then
 * act outside the scratch folder.
 */
#pragma once
// A scratch folder that stands for the root of a PC's file system: files,
// links and folders made on demand or from a ".tree" description (see
// tests/fixtures/platform/pc_facts/four_cards.tree for the format).


#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kelvoranth::platform::fixtures {

namespace fs = std::filesystem;

class PcTree {
public:
    [[nodiscard]] const fs::path& root() const { return root_; }

    void file(std::string_view relative, std::string_view bytes) const {
        const fs::path path = place(relative);
        std::error_code ec;
        // Clears a folder or link of that name first; writing through an old link would change its
        // target instead. A path that does not exist is no error here.
        fs::remove_all(path, ec);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void link(std::string_view relative, std::string_view target) const {
        const fs::path path = place(relative);
        std::error_code ec;
        // create_symlink throws when the name is taken. The target is stored as written and need
        // not exist.
        fs::remove_all(path, ec);
        fs::create_symlink(fs::path(target), path);
    }
    void folder(std::string_view relative) const {
        std::error_code ec;
        fs::remove_all(root_ / relative, ec);
        fs::create_directories(root_ / relative);
    }
    void remove(std::string_view relative) const {
        std::error_code ec;
        fs::remove_all(root_ / relative, ec);
    }

    // "@file PATH" with the content lines up to the next "@" line (blank
    // lines at its end dropped), "@link PATH -> TARGET", "@dir PATH",
    // "@# comment".
    void load(const fs::path& description) const {
        std::ifstream in(description, std::ios::binary);
        std::string line;
        std::string pending_file;
        std::vector<std::string> content;
        // Writes the file collected so far, if there is one. Content lines "a", "", "b", "" become
        // "a\n\nb\n", and no content gives an empty file.
        const auto flush = [&] {
            if (pending_file.empty()) return;
            while (!content.empty() && content.back().empty()) content.pop_back();
            std::string bytes;
            for (const std::string& content_line : content) bytes += content_line + "\n";
            file(pending_file, bytes);
            pending_file.clear();
            content.clear();
        };
        while (std::getline(in, line)) {
            if (!line.starts_with('@')) {
                if (!pending_file.empty()) content.push_back(line);
                continue;
            }
            flush();
            if (line.starts_with("@file ")) {
                pending_file = line.substr(6);
            } else if (line.starts_with("@link ")) {
                // In "@link a -> b" the arrow is found at 7, so the path is the 1 character from 6
                // and the target starts at 11.
                const std::size_t arrow = line.find(" -> ");
                link(std::string_view(line).substr(6, arrow - 6), std::string_view(line).substr(arrow + 4));
            } else if (line.starts_with("@dir ")) {
                folder(line.substr(5));
            }
        }
        // The last file has no "@" line after it to trigger its writing.
        flush();
    }

private:
    fs::path place(std::string_view relative) const {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        return path;
    }

    kelvoranth::testing::TempDir temp_;
    // Refers to the path inside temp_, which must stay declared first because members are
    // initialised in declaration order.
    const fs::path& root_ = temp_.path();
};

inline fs::path pc_facts_fixture(std::string_view name) {
    return fs::path(KV_FIXTURES_DIR) / "platform" / "pc_facts" / name;
}

}  // namespace kelvoranth::platform::fixtures
