// The pictures of the page this build embeds, as the page origin serves them: content
// type by signature, lossy WebP at the sizes of their folder, a thumbnail and a copy
// 1600 pixels wide for each.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_assets.h"
#include "app/page_serving.h"

namespace kelvoranth::app {
namespace {

struct PictureSize {
    int width = 0;
    int height = 0;
    auto operator<=>(const PictureSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PictureSize& size) {
    return out << size.width << " x " << size.height;
}

// The frame size of a simple lossy WebP ("RIFF" .. "WEBP" "VP8 " with a key frame).
std::optional<PictureSize> lossy_webp_size(std::string_view bytes) {
    if (bytes.size() < 30 || !bytes.starts_with("RIFF") || bytes.substr(8, 8) != "WEBPVP8 ") return std::nullopt;
    if (bytes.substr(23, 3) != "\x9d\x01\x2a") return std::nullopt;
    const auto le16 = [&](std::size_t at) {
        return (static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8)) & 0x3fff;
    };
    return PictureSize{le16(26), le16(28)};
}

constexpr std::string_view hero = "/qel7/hero-bg.webp";

// The sizes a picture may have, by where it lies.
const std::map<std::string_view, std::set<PictureSize>> sizes_by_folder{
    {"/qel7/", {{2707, 2000}}},
    {"/qel7/screen/", {{1600, 1182}}},
    {"/qel7/art/", {{3200, 1641}, {2768, 1641}}},
    {"/qel7/art/screen/", {{1600, 821}, {1600, 949}}},
    {"/qel7/art/thumbs/", {{320, 180}, {320, 208}}},
    {"/qel7/shots/", {{3200, 1641}}},
    {"/qel7/shots/screen/", {{1600, 821}}},
    {"/qel7/shots/thumbs/", {{320, 180}}},
};

std::string_view folder_of(std::string_view key) { return key.substr(0, key.rfind('/') + 1); }
std::string_view name_of(std::string_view key) { return key.substr(key.rfind('/') + 1); }

// Every WebP picture of the table with its size, read through the page origin.
std::map<std::string, PictureSize> served_pictures() {
    std::map<std::string, PictureSize> pictures;
    for (const PageEntry& entry : embedded_page().entries) {
        if (!entry.key.ends_with(".webp")) continue;
        SCOPED_TRACE(entry.key);
        const PageResponse response = serve_page(embedded_page(), entry.key);
        EXPECT_FALSE(response.failed);
        EXPECT_EQ(response.key, entry.key);
        EXPECT_EQ(response.content_type, "image/webp");
        const std::optional<PictureSize> size = lossy_webp_size(response.body);
        EXPECT_TRUE(size.has_value()) << "not a lossy WebP picture";
        if (size) pictures.emplace(entry.key, *size);
    }
    return pictures;
}

TEST(EmbeddedPictures, AreServedAsLossyWebpAtTheSizesOfTheirFolder) {
    const std::map<std::string, PictureSize> pictures = served_pictures();
    ASSERT_TRUE(pictures.contains(std::string(hero))) << "the page was built without its pictures";
    EXPECT_TRUE(pictures.contains("/qel7/screen/hero-bg.webp"));
    for (const auto& [key, size] : pictures) {
        SCOPED_TRACE(key);
        const auto allowed = sizes_by_folder.find(folder_of(key));
        ASSERT_NE(allowed, sizes_by_folder.end()) << "a picture outside the picture folders";
        if (folder_of(key) == "/qel7/" || folder_of(key) == "/qel7/screen/") {
            EXPECT_EQ(name_of(key), name_of(hero));
        }
        EXPECT_TRUE(allowed->second.contains(size)) << size;
    }
}

TEST(EmbeddedPictures, EachPictureHasAThumbnailOfItsShapeAndTheDefaultOnlyOne) {
    const std::map<std::string, PictureSize> pictures = served_pictures();
    std::set<std::string_view> art_thumbs_left;
    for (const auto& [key, size] : pictures)
        if (folder_of(key) == "/qel7/art/thumbs/") art_thumbs_left.insert(name_of(key));

    for (const std::string_view folder : {"/qel7/art/", "/qel7/shots/"}) {
        for (const auto& [key, size] : pictures) {
            if (folder_of(key) != folder) continue;
            SCOPED_TRACE(key);
            const auto thumb = pictures.find(std::string(folder) + "thumbs/" + std::string(name_of(key)));
            ASSERT_NE(thumb, pictures.end()) << "no thumbnail";
            // The narrower artwork has the taller thumbnail.
            EXPECT_EQ(thumb->second.height, size.width == 2768 ? 208 : 180);
            const auto screen = pictures.find(std::string(folder) + "screen/" + std::string(name_of(key)));
            ASSERT_NE(screen, pictures.end()) << "no screen-sized copy";
            EXPECT_EQ(screen->second.height, size.width == 2768 ? 949 : 821);
            if (folder == "/qel7/art/") art_thumbs_left.erase(name_of(key));
        }
    }
    // What is left is the default picture's thumbnail, whose picture lives at the top.
    EXPECT_EQ(art_thumbs_left.size(), 1u);
    EXPECT_FALSE(pictures.contains("/qel7/art/" + std::string(art_thumbs_left.empty() ? "" : *art_thumbs_left.begin())));
}

TEST(EmbeddedPictures, GameLogoAndUpdateTileAreServedAsSvg) {
    for (const std::string_view key : {"/qel7/logo.svg", "/patterns/update-tile.svg"}) {
        SCOPED_TRACE(key);
        const PageResponse response = serve_page(embedded_page(), key);
        EXPECT_EQ(response.key, key);
        EXPECT_EQ(response.content_type, "image/svg+xml");
        EXPECT_TRUE(response.body.starts_with("<svg ")) << response.body.substr(0, 40);
    }
}

}  // namespace
}  // namespace kelvoranth::app
