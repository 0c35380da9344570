// The tile sheet: every tile the map uses is fully painted, and animated water joins its
// neighbours whatever frame each cell happens to show.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Sheet {
    SDL_Surface* surface = nullptr;
    Sheet() {
        SDL_Surface* loaded = IMG_Load(BRELLIMAR_DATA_DIR "/MapChip.png");
        if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Sheet() { SDL_FreeSurface(surface); }
    // RGBA of pixel (x, y) of tile t.
    Uint32 pixel(int t, int x, int y) const {
        const int px = (t % 16) * 16 + x, py = (t / 16) * 16 + y;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch;
        Uint32 v;
        std::memcpy(&v, row + px * 4, 4);
        return v;
    }
    Uint8 alpha(int t, int x, int y) const {
        const int px = (t % 16) * 16 + x, py = (t / 16) * 16 + y;
        return static_cast<const Uint8*>(surface->pixels)[py * surface->pitch + px * 4 + 3];
    }
    // The outer ring of pixels, which is all a neighbour ever touches.
    std::vector<Uint32> border(int t) const {
        std::vector<Uint32> ring;
        for (int k = 0; k < 16; ++k) {
            ring.push_back(pixel(t, k, 0));
            ring.push_back(pixel(t, k, 15));
            ring.push_back(pixel(t, 0, k));
            ring.push_back(pixel(t, 15, k));
        }
        return ring;
    }
};

TEST(TileSheet, IsTheSizeTheGameCutsAndPaintsEveryTileTheMapUses) {
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr) << "build the data_stage target first";
    ASSERT_EQ(sheet.surface->w, 256);
    ASSERT_EQ(sheet.surface->h, 256);
    std::set<int> used;
    FILE* f = std::fopen(BRELLIMAR_DATA_DIR "/Mapdata.txt", "r");
    ASSERT_NE(f, nullptr);
    int v = 0;
    for (int k = 0; k < 12500 && std::fscanf(f, "%d,", &v) == 1; ++k) {
        used.insert(v);
        // An animated tile also shows its two further frames.
        if ((v >= 28 && v <= 31) || (v >= 44 && v <= 47)) {
            used.insert(v + 180);
            used.insert(v + 184);
        }
    }
    std::fclose(f);
    for (int t : used)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(sheet.alpha(t, x, y), 255) << "tile " << t << " has a hole at " << x << "," << y;
}

// Cells of one kind of water may show any of their frames side by side, so all frames of all
// four variants share one border.
TEST(TileSheet, AnimatedWaterFramesShareTheirBorders) {
    Sheet sheet;
    ASSERT_NE(sheet.surface, nullptr);
    for (int first : {28, 44}) {
        const std::vector<Uint32> reference = sheet.border(first);
        for (int variant = 0; variant < 4; ++variant)
            for (int t : {first + variant, first + variant + 180, first + variant + 184})
                EXPECT_TRUE(sheet.border(t) == reference) << "tile " << t << " does not join tile " << first;
    }
}

}  // namespace
