// The back end's layers: no module includes one beside it or above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "launcher/temp_folder.h"
#include "layers/layer_rules.h"

namespace fs = std::filesystem;
using namespace kelvoranth::layers;

namespace {

// KV_LAYERS_ROOT checks another checkout with this binary (how a maintainer
// sees what a branch breaks before it lands); by default, this one.
fs::path checkout() {
    // A variable that is set but empty counts as unset.
    if (const char* root = std::getenv("KV_LAYERS_ROOT"); root && *root) return root;
    return KV_SOURCE_DIR;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// One line per break in the form "src/file:line: text". The small-tree test compares this text
// exactly, so a change here changes its expectation too.
std::string listed(const std::vector<Break>& breaks) {
    std::string text;
    for (const auto& b : breaks) text += "src/" + b.file + ":" + std::to_string(b.line) + ": " + b.text + "\n";
    return text;
}

}  // namespace

// The rule applied to the real tree: a failure prints every break, followed by their number.
TEST(Layers, EveryIncludeOfTheSourceTreeGoesDown) {
    const auto table = read_table(checkout() / "src" / "layers.txt");
    ASSERT_TRUE(table.has_value()) << table.error();
    const auto breaks = find_breaks(checkout() / "src", *table);
    EXPECT_TRUE(breaks.empty()) << listed(breaks) << breaks.size() << " includes break the layers of src/layers.txt";
}

// find_breaks looks only at source files, so a folder holding none would go unreported there; this
// test asks for its row all the same.
TEST(Layers, EveryModuleFolderHasARow) {
    const auto table = read_table(checkout() / "src" / "layers.txt");
    ASSERT_TRUE(table.has_value()) << table.error();
    for (const auto& entry : fs::directory_iterator(checkout() / "src")) {
        // Plain files directly under src, such as layers.txt itself, are no modules.
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(table->contains(entry.path().filename().string()))
            << entry.path().filename().string() << " has no row in src/layers.txt";
    }
}

// A small tree with one include of each kind shows what the rule takes and what it refuses.
TEST(Layers, ReadsBesideAboveApartAndUnlistedAsBreaks) {
    kelvoranth::testing::TempFolder temp;
    const fs::path src = temp.path() / "src";
    // Two modules share layer 2 to give the case of one beside the other, and stray is left out of
    // the table on purpose.
    write(src / "layers.txt",
          "# layer module role\n3 top the top\n2 left one side\n2 right the other side\n1 low below both\n"
          "apart blob stands apart\n");
    write(src / "low/low.h", "#pragma once\n");
    // Refused although low is the lowest layer: a module that stands apart may include no other
    // module.
    write(src / "blob/blob.h", "#pragma once\n#include \"low/low.h\"\n");
    write(src / "right/right.h", "#pragma once\n#include \"low/low.h\"\n");
    write(src / "left/left.h",
          "#pragma once\n#include <vector>\n#include \"low/low.h\"\n#include \"left/inner.h\"\n"
          "  #  include \"right/right.h\"\n#include \"top/top.h\"\n#include \"blob/blob.h\"\n"
          "#include \"low/missing.h\"\n// #include \"top/top.h\"\n");
    write(src / "left/inner.h", "#pragma once\n");
    write(src / "top/top.h", "#pragma once\n#include \"left/left.h\"\n#include \"stray/stray.h\"\n");
    write(src / "stray/stray.h", "#pragma once\n");

    const auto table = read_table(src / "layers.txt");
    ASSERT_TRUE(table.has_value()) << table.error();
    const auto breaks = find_breaks(src, *table);
    EXPECT_EQ(listed(breaks),
              "src/blob/blob.h:2: blob (apart) includes low/low.h of low (layer 1): a module that stands apart "
              "includes another module\n"
              "src/left/left.h:5: left (layer 2) includes right/right.h of right (layer 2): a module includes one "
              "beside it\n"
              "src/left/left.h:6: left (layer 2) includes top/top.h of top (layer 3): a module includes one above it\n"
              "src/stray/stray.h:0: the module stray has no row in layers.txt\n"
              "src/top/top.h:3: includes stray/stray.h of stray, which has no row in layers.txt\n");
}

TEST(Layers, RefusesATableItCannotRead) {
    kelvoranth::testing::TempFolder temp;
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"3 top\nthree middle\n", ":2: \"three\" is neither a layer number nor \"apart\""},
        {"3 top\n2 top\n", ":2: top has two rows"},
        {"3\n", ":1: no module"},
    };
    // Each case overwrites the same file. Only the end of the error is compared, because it begins
    // with the path of the temporary folder, which differs from run to run.
    for (const auto& c : cases) {
        write(temp.path() / "layers.txt", c.text);
        const auto table = read_table(temp.path() / "layers.txt");
        ASSERT_FALSE(table.has_value()) << c.text;
        EXPECT_TRUE(table.error().ends_with(c.error)) << table.error();
    }
}
