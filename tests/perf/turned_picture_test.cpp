// The offscreen kit draws turned and mirrored pictures from textures it turns once; the
// pixels must be those SDL's own rotation gives on the same software renderer, for every
// way of drawing: with and without the alpha channel, at full and half opacity, mirrored,
// scaled, at the guns' angles (whole radians) and others.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace {

// Checks that the kit's DrawRotaGraph2 gives exactly the pixels SDL_RenderCopyExF gives on a
// software renderer. A 16x24 picture is saved as a PNG and loaded through the kit, then drawn over
// a blue backdrop at two scales, eight angles and eight combinations of transparent, half and
// turn. Reference repeats each drawing with SDL alone. The 100x100 square around the draw point
// must match pixel by pixel, and over 150 of its pixels must belong to the picture.
constexpr int pictureW = 16, pictureH = 24;

// A picture with see-through, half and solid pixels in changing colours.
SDL_Surface* makePicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pictureW, pictureH, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < pictureH; ++y)
        for (int x = 0; x < pictureW; ++x) {
            // The two-pixel top and left border is see-through; elsewhere every third diagonal is
            // half opaque, so (3,3) gets 128 and (3,4) gets 255.
            const Uint32 alpha = (x < 2 || y < 2) ? 0 : ((x + y) % 3 == 0 ? 128 : 255);
            // The pitch is in bytes, so pitch/4 is the row length in pixels; red grows with x up
            // to 240, green with y up to 230, blue stays fixed.
            pixels[y * (s->pitch / 4) + x] = (alpha << 24) | ((x * 16u) << 16) | ((y * 10u) << 8) | 0x40u;
        }
    return s;
}

// The same drawing made with SDL alone: a software renderer on a 640x480 surface, the
// picture as the kit keeps it (ARGB, or RGB without the alpha channel).
class Reference {
public:
    explicit Reference(SDL_Surface* picture) {
        screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(screen);
        withAlpha = SDL_CreateTextureFromSurface(renderer, picture);
        // Converting to RGB888 drops the alpha channel, so this texture draws every pixel opaque.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB888, 0);
        withoutAlpha = SDL_CreateTextureFromSurface(renderer, rgb);
        SDL_FreeSurface(rgb);
    }
    ~Reference() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(screen);
    }
    void draw(int x, int y, int cx, int cy, double scale, double radians, bool transparent,
              bool half, bool turn) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 30, 90, 160, 255);
        // This is the same 40x40 square as the kit's DrawBox from (x-20,y-40) to (x+20,y).
        const SDL_Rect backdrop{x - 20, y - 40, 40, 40};
        SDL_RenderFillRect(renderer, &backdrop);
        SDL_Texture* t = transparent ? withAlpha : withoutAlpha;
        // Blending is needed when either the alpha channel or the half opacity applies; otherwise
        // the copy overwrites, matching the kit's NOBLEND.
        SDL_SetTextureBlendMode(t, transparent || half ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(t, half ? 128 : 255);
        const float s = static_cast<float>(scale);
        const SDL_Rect src{0, 0, pictureW, pictureH};
        // (cx,cy) of the scaled picture lands on (x,y) and is also the turning centre: at scale
        // 1.5 the box starts at (288,191) and is 24x36.
        const SDL_FRect dst{x - cx * s, y - cy * s, pictureW * s, pictureH * s};
        const SDL_FPoint center{cx * s, cy * s};
        // SDL turns by degrees, so 5.0 radians becomes about 286.5 degrees.
        SDL_RenderCopyExF(renderer, t, &src, &dst, radians * 180.0 / M_PI, &center,
                          turn ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        // Flushing writes the queued copy to the surface before pixel() reads it.
        SDL_RenderFlush(renderer);
    }
    long pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        // Masking off the top byte leaves 0xRRGGBB, the form kitLastFramePixel returns.
        return static_cast<long>(reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF);
    }

private:
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* withAlpha = nullptr;
    SDL_Texture* withoutAlpha = nullptr;
};

TEST(TurnedPictures, DrawTheSamePixelsAsSdlsOwnRotation) {
    SDL_Surface* picture = makePicture();
    const std::string file = ::testing::TempDir() + "turned_picture.png";
    ASSERT_EQ(IMG_SavePNG(picture, file.c_str()), 0);

    kitInstallSdlBackends();
    kitUseBackend(KitBackend::Offscreen);
    kitSetNoDraw(false);
    ASSERT_EQ(DxLib_Init(), 0);
    const int handle = LoadGraph(file.c_str());
    ASSERT_GT(handle, 0);
    {
        Reference reference(picture);
        const double angles[] = {5.0, -5.0, 10.0, 30.0, -30.0, 0.7, -2.5, 0.0};
        for (double scale : {1.0, 1.5})
            for (double radians : angles)
                for (int way = 0; way < 8; ++way) {
                    // Each bit of way picks one flag, so way 5 is transparent and mirrored at full
                    // opacity.
                    const bool transparent = way & 1, half = way & 2, turn = way & 4;
                    const int x = 300, y = 200, cx = 8, cy = 6;
                    ClearDrawScreen();
                    DrawBox(x - 20, y - 40, x + 20, y, GetColor(30, 90, 160), KIT_TRUE);
                    SetDrawBlendMode(half ? DX_BLENDMODE_ALPHA : DX_BLENDMODE_NOBLEND, half ? 128 : 255);
                    DrawRotaGraph2(x, y, cx, cy, scale, radians, handle, transparent, turn);
                    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
                    ScreenFlip();
                    reference.draw(x, y, cx, cy, scale, radians, transparent, half, turn);
                    int differing = 0, pictured = 0;
                    for (int py = y - 50; py < y + 50; ++py)
                        for (int px = x - 50; px < x + 50; ++px) {
                            const long p = kitLastFramePixel(px, py);
                            differing += p != reference.pixel(px, py);
                            // 0x1E5AA0 is the backdrop's 30,90,160, so any pixel that is neither
                            // black nor backdrop is the picture's.
                            pictured += p != 0 && p != 0x1E5AA0;
                        }
                    EXPECT_EQ(differing, 0) << "scale " << scale << " angle " << radians
                                            << " transparent " << transparent << " half " << half
                                            << " turn " << turn;
                    EXPECT_GT(pictured, 150) << "the picture was not drawn";
                }
    }
    DxLib_End();
    SDL_FreeSurface(picture);
}

}  // namespace
