// Pictures, shapes and text on the offscreen kit, checked on the pixels of the presented
// frame: clipping, box edges, blending, transparency, missing files, text caching.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace {

// These are 0xRRGGBB values without alpha, the form kitLastFramePixel returns and every pixel
// check compares against.
constexpr long red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF, black = 0;

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "kit_" + std::to_string(getpid()) + "_" + name;
}

// Writes a PNG from rows of 0xAARRGGBB pixels.
std::string writePicture(const std::string& name, const std::vector<std::vector<Uint32>>& rows) {
    // Every row is taken to be as wide as the first, so rows must be non-empty and equal in
    // length.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    // ARGB8888 lets the 0xAARRGGBB values go into the surface unchanged.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = rows[y][x];
    const std::string path = tempPath(name);
    // EXPECT rather than ASSERT: the path is still returned, and a failed save then shows up as
    // LoadGraph returning -1.
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
}

std::string solidPicture(const std::string& name, int w, int h, Uint32 argb) {
    return writePicture(name, std::vector<std::vector<Uint32>>(h, std::vector<Uint32>(w, argb)));
}

class Offscreen : public ::testing::Test {
protected:
    // No-draw is switched off on entry because a test may leave it on; the cleared back screen
    // makes every test start from a black frame.
    void SetUp() override {
        kitInstallSdlBackends();
        kitUseBackend(KitBackend::Offscreen);
        kitSetNoDraw(false);
        ASSERT_EQ(DxLib_Init(), 0);
        SetDrawScreen(DX_SCREEN_BACK);
        ClearDrawScreen();
    }
    void TearDown() override {
        kitSetNoDraw(false);
        DxLib_End();
    }
    // Reads the frame last presented by ScreenFlip, not the back screen being drawn, so each test
    // flips before checking.
    static long px(int x, int y) { return kitLastFramePixel(x, y); }
    // Each channel of the pixel within `tolerance` of the expected colour.
    static bool near(long pixel, long expected, int tolerance) {
        // Only the red, green and blue bytes are compared; bits above 24 are ignored.
        for (int shift : {16, 8, 0})
            if (std::abs(((pixel >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > tolerance) return false;
        return true;
    }
};

TEST_F(Offscreen, RectangleReachingOutsideThePictureLeavesThatPartUntouched) {
    const int pic = LoadGraph(solidPicture("red4.png", 4, 4, 0xFFFF0000).c_str());
    ASSERT_GT(pic, 0);
    // A blue background tells pixels left untouched apart from black ones a clipped draw might
    // write.
    DrawBox(0, 0, 40, 40, GetColor(0, 0, 255), KIT_TRUE);
    // Source columns -2..5 and rows 2..5 of a 4x4 picture: only columns 0..3, rows 2..3 exist.
    DrawRectGraph(10, 10, -2, 2, 8, 4, pic, KIT_TRUE, KIT_FALSE);
    ScreenFlip();
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 20; ++x) {
            const bool inside = x >= 12 && x < 16 && y >= 10 && y < 12;
            EXPECT_EQ(px(x, y), inside ? red : blue) << x << "," << y;
        }
    }
}

TEST_F(Offscreen, MirroredRectangleKeepsTheClippedPartWhereItBelongs) {
    // Left column red, the rest green; mirrored, red lands on the right.
    std::vector<std::vector<Uint32>> rows(2, {0xFFFF0000, 0xFF00FF00, 0xFF00FF00});
    const int pic = LoadGraph(writePicture("mirror.png", rows).c_str());
    // Mirrored, source column c lands on x 20 + (4 - c): red column 0 at 24, green 1 and 2 at 23
    // and 22, missing 3 and 4 at 21 and 20 stay black.
    DrawRectGraph(20, 20, 0, 0, 5, 2, pic, KIT_TRUE, KIT_TRUE);  // columns 3 and 4 do not exist
    ScreenFlip();
    EXPECT_EQ(px(20, 20), black);
    EXPECT_EQ(px(21, 20), black);
    EXPECT_EQ(px(22, 20), green);
    EXPECT_EQ(px(23, 20), green);
    EXPECT_EQ(px(24, 20), red);
}

TEST_F(Offscreen, BoxCoversUpToButNotIncludingTheSecondCorner) {
    DrawBox(10, 10, 20, 15, GetColor(255, 255, 255), KIT_TRUE);
    DrawBox(30, 30, 30, 40, GetColor(255, 0, 0), KIT_TRUE);  // zero width: nothing
    ScreenFlip();
    struct Case {
        int x, y;
        long expected;
    };
    // The box 10,10 to 20,15 fills x 10..19 and y 10..14; each black case sits one step past an
    // edge, and (30,35) lies in the zero-width box.
    const Case cases[] = {{10, 10, white}, {19, 14, white}, {20, 14, black}, {19, 15, black}, {9, 10, black}, {10, 9, black}, {30, 35, black}};
    for (const Case& c : cases) EXPECT_EQ(px(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Offscreen, AlphaBlendModeDrawsAtHalfOpacityUntilSwitchedBack) {
    DrawBox(0, 0, 10, 10, GetColor(255, 0, 0), KIT_TRUE);
    const int pic = LoadGraph(solidPicture("white2.png", 2, 2, 0xFFFFFFFF).c_str());
    // Alpha 128 of 255 mixes close to half of the new colour with half of the old.
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawBox(0, 0, 10, 10, GetColor(0, 0, 255), KIT_TRUE);       // over red
    DrawBox(20, 0, 30, 10, GetColor(255, 255, 255), KIT_TRUE);  // over black
    DrawGraph(40, 0, pic, KIT_FALSE);
    DrawCircle(60, 5, 3, GetColor(255, 255, 255));
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    DrawBox(70, 0, 80, 10, GetColor(255, 255, 255), KIT_TRUE);
    ScreenFlip();
    // Blue at 128/255 over red gives about 0x7F red and 0x80 blue; a tolerance of 2 absorbs
    // rounding.
    EXPECT_TRUE(near(px(5, 5), 0x7F0080, 2)) << std::hex << px(5, 5);
    EXPECT_TRUE(near(px(25, 5), 0x808080, 2)) << std::hex << px(25, 5);
    // The picture and the circle are blended too, so the mode covers more than boxes.
    EXPECT_TRUE(near(px(40, 0), 0x808080, 2)) << std::hex << px(40, 0);
    EXPECT_TRUE(near(px(60, 5), 0x808080, 2)) << std::hex << px(60, 5);
    // After NOBLEND the box is drawn at full strength.
    EXPECT_EQ(px(75, 5), white);
}

TEST_F(Offscreen, TransparentDrawingHonoursAlphaOpaqueDrawingIgnoresIt) {
    // Left pixel opaque green, right pixel magenta with alpha 0.
    const int pic = LoadGraph(writePicture("alpha.png", {{0xFF00FF00, 0x00FF00FF}}).c_str());
    DrawBox(0, 0, 100, 10, GetColor(0, 0, 255), KIT_TRUE);
    // With transparency on, the alpha-0 right pixel leaves the blue beneath; drawn opaque at 335
    // the same pixel shows its magenta.
    DrawGraph(10, 5, pic, KIT_TRUE);
    DrawGraph(20, 5, pic, KIT_FALSE);
    ScreenFlip();
    EXPECT_EQ(px(10, 5), green);
    EXPECT_EQ(px(11, 5), blue);
    EXPECT_EQ(px(20, 5), green);
    EXPECT_EQ(px(21, 5), 0xFF00FF);
}

TEST_F(Offscreen, MissingOrBrokenFilesGiveInvalidHandlesThatDrawNothing) {
    const std::string broken = tempPath("broken.png");
    if (FILE* f = std::fopen(broken.c_str(), "w")) {
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    // The cells start at 7 so the check below proves every one was overwritten with -1.
    int cells[4] = {7, 7, 7, 7};
    EXPECT_EQ(LoadGraph("./no/such/picture.png"), -1);
    EXPECT_EQ(LoadGraph(broken.c_str()), -1);
    EXPECT_EQ(LoadDivGraph("./no/such/sheet.png", 4, 2, 2, 16, 16, cells), -1);
    for (int c : cells) EXPECT_EQ(c, -1);
    EXPECT_EQ(LoadSoundMem("./no/such/sound.wav"), -1);
    // Each draw and play with an invalid handle must return without drawing, so the frame stays
    // black.
    DrawGraph(0, 0, -1, KIT_TRUE);
    DrawRectGraph(0, 0, 0, 0, 16, 16, -1, KIT_TRUE);
    DrawRotaGraph2(50, 50, 8, 8, 1.0, 0.5, -1, KIT_TRUE);
    EXPECT_EQ(PlaySoundMem(-1, DX_PLAYTYPE_BACK), -1);
    EXPECT_EQ(PlayMusic("./no/such/tune.mp3", DX_PLAYTYPE_BACK), -1);
    EXPECT_EQ(CheckMusic(), 0);
    ScreenFlip();
    // Every seventh pixel of the top-left 100x100 is sampled.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) ASSERT_EQ(px(x, y), black) << x << "," << y;
}

TEST_F(Offscreen, DividedSheetCellsRunRowByRow) {
    // A 2x2 sheet of 1x1 cells: red, green / blue, white.
    int cells[4];
    // 4 cells in 2 columns and 2 rows, each 1x1, numbered row by row.
    ASSERT_EQ(LoadDivGraph(writePicture("sheet.png", {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}}).c_str(),
                           4, 2, 2, 1, 1, cells),
              0);
    // Cells are drawn 2 pixels apart so the gaps between them stay black.
    for (int i = 0; i < 4; ++i) DrawGraph(i * 2, 0, cells[i], KIT_TRUE);
    ScreenFlip();
    EXPECT_EQ(px(0, 0), red);
    EXPECT_EQ(px(2, 0), green);
    EXPECT_EQ(px(4, 0), blue);
    EXPECT_EQ(px(6, 0), white);
    EXPECT_EQ(px(1, 0), black);  // each cell is one pixel wide
}

TEST_F(Offscreen, RotationTurnsClockwiseAboutTheGivenPoint) {
    // 8x8, top half red, bottom half green, turned a quarter clockwise about its centre.
    std::vector<std::vector<Uint32>> rows(8, std::vector<Uint32>(8, 0xFFFF0000));
    for (int y = 4; y < 8; ++y) rows[y].assign(8, 0xFF00FF00);
    const int pic = LoadGraph(writePicture("turn.png", rows).c_str());
    // The centre (4,4) lands on (100,100); a quarter turn clockwise sends a top-half point 2 above
    // the centre to 2 right of it, (102,100), and source column 8 would land on (100,104), which
    // does not exist.
    DrawRotaGraph2(100, 100, 4, 4, 1.0, M_PI / 2, pic, KIT_TRUE);
    DrawRotaGraph2(200, 100, 0, 0, 1.0, 0.0, pic, KIT_TRUE);  // unturned, corner at (200,100)
    ScreenFlip();
    EXPECT_EQ(px(102, 100), red);    // top went right
    EXPECT_EQ(px(97, 100), green);   // bottom went left
    EXPECT_EQ(px(100, 104), black);  // nothing beyond the picture
    EXPECT_EQ(px(200, 100), red);
    // (207,107) is source pixel (7,7), the bottom-right corner, in the green half.
    EXPECT_EQ(px(207, 107), green);
    EXPECT_EQ(px(199, 100), black);
}

TEST_F(Offscreen, FilledShapesAndPixels) {
    DrawCircle(100, 100, 10, GetColor(255, 0, 0), KIT_TRUE);
    DrawTriangle(300, 100, 340, 100, 320, 140, GetColor(0, 255, 0), KIT_TRUE);
    DrawPixel(500, 400, GetColor(0, 0, 255));
    ScreenFlip();
    EXPECT_EQ(px(100, 100), red);
    EXPECT_EQ(px(109, 100), red);
    EXPECT_EQ(px(100, 91), red);
    // (108,108) lies about 11.3 from the centre, outside the radius of 10.
    EXPECT_EQ(px(108, 108), black);  // outside the radius, inside the bounding box
    EXPECT_EQ(px(112, 100), black);
    EXPECT_EQ(px(320, 110), green);
    // At y 130 the left edge from (300,100) to (320,140) is at x 315, so x 302 is outside.
    EXPECT_EQ(px(302, 130), black);
    EXPECT_EQ(px(500, 400), blue);
    EXPECT_EQ(px(501, 400), black);

    ClearDrawScreen();
    // The farthest corner is 400 from (320,240), well inside a radius of 620.
    DrawCircle(320, 240, 620, GetColor(255, 255, 255), KIT_TRUE);  // the largest circle covers all
    ScreenFlip();
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}};
    for (auto [x, y] : corners) EXPECT_EQ(px(x, y), white) << x << "," << y;
}

TEST_F(Offscreen, TextIsRasterisedOnceAndRecolouredFromTheCache) {
    // Counts pixels of one colour in columns x0 to x1-1 over the top 40 rows.
    auto count = [](long colour, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = x0; x < x1; ++x) n += kitLastFramePixel(x, y) == colour;
        return n;
    };
    // Counting from the current value keeps rasterisations from earlier tests out of the check.
    const long before = kitTextRasterisations();
    DrawString(0, 0, "PAUSE", GetColor(255, 255, 255));
    DrawString(100, 0, "PAUSE", GetColor(255, 0, 0));
    ScreenFlip();
    // The same text in a second colour adds no rasterisation, so the glyphs are recoloured from
    // the cache.
    EXPECT_EQ(kitTextRasterisations(), before + 1);
    const int whiteCount = count(white, 0, 100);
    EXPECT_GT(whiteCount, 10);
    EXPECT_EQ(count(red, 100, 200), whiteCount);  // same glyphs, other colour
    EXPECT_EQ(count(white, 100, 200), 0);

    // The edged type draws an outline in the edge colour around the fill.
    ChangeFontType(DX_FONTTYPE_ANTIALIASING_EDGE);
    ClearDrawScreen();
    DrawString(0, 0, "PAUSE", GetColor(255, 255, 255), GetColor(0, 0, 255));
    ScreenFlip();
    // Changing the font type needs a fresh rasterisation of the same text.
    EXPECT_EQ(kitTextRasterisations(), before + 2);
    EXPECT_GT(count(blue, 0, 100), 10);
    EXPECT_GT(count(white, 0, 100), 10);

    // Formatted text and a handle font; a size-30 font draws taller glyphs than 16.
    const int font = CreateFontToHandle(nullptr, 30, 2, DX_FONTTYPE_ANTIALIASING_EDGE);
    ASSERT_GT(font, 0);
    ClearDrawScreen();
    // The format joins to "WARNING".
    DrawFormatStringToHandle(0, 0, GetColor(255, 255, 255), font, "W%s", "ARNING");
    ScreenFlip();
    int lowest = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (kitLastFramePixel(x, y) == white) lowest = y;
    // The lowest white row must lie below 18, more than a 16-size font reaches.
    EXPECT_GT(lowest, 18);
}

TEST_F(Offscreen, NoDrawLeavesTheFrameAloneAndScreenshotsArePictures) {
    DrawBox(0, 0, 640, 480, GetColor(0, 255, 0), KIT_TRUE);
    ScreenFlip();
    const std::string shot = tempPath("shot.png");
    ASSERT_TRUE(kitSaveLastFrame(shot));
    SDL_Surface* saved = IMG_Load(shot.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 640);
    EXPECT_EQ(saved->h, 480);
    // Converting to ARGB8888 makes the first pixel comparable as 0xAARRGGBB whatever format the
    // file was read into.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(static_cast<Uint32*>(rgb->pixels)[0], 0xFF00FF00u);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(saved);

    // With no-draw on, the clear, box, text and flip leave the presented frame as it was, so the
    // earlier green remains.
    kitSetNoDraw(true);
    ClearDrawScreen();
    DrawBox(0, 0, 640, 480, GetColor(255, 0, 0), KIT_TRUE);
    DrawString(0, 0, "PAUSE", GetColor(255, 255, 255));
    ScreenFlip();
    EXPECT_EQ(px(10, 10), green);
}

}  // namespace
