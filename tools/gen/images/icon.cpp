// brellimar-icon: the desktop icon, the red ship on a round night-sky badge, drawn from
// the same pixel templates and palette as the game's pictures.
// Usage: brellimar-icon <data-src dir> <output png>
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

#include "art.h"

namespace {

constexpr int iconSize = 128;

// Every pixel of s as a k x k block, so the pixel art stays crisp at icon size.
art::Sprite enlarge(const art::Sprite& s, int k) {
    art::Sprite big(s.w * k, s.h * k);
    for (int y = 0; y < big.h; ++y)
        for (int x = 0; x < big.w; ++x) big.set(x, y, s.at(x / k, y / k));
    return big;
}

art::Canvas gameIcon() {
    using art::C;
    const double middle = iconSize / 2.0;
    art::Sprite badge(iconSize, iconSize);
    art::fillEllipse(badge, middle, middle, 63.5, 63.5, C("ink"));
    art::fillEllipse(badge, middle, middle, 60.5, 60.5, C("steel"));
    art::fillEllipse(badge, middle, middle, 57.5, 57.5, C("navy"));
    art::fillEllipse(badge, middle - 8, middle - 10, 44, 42, C("sea"));
    art::Rng rng(2026);
    for (int i = 0; i < 24; ++i) {  // stars, only on the sky
        int x = 12 + rng.range(iconSize - 24), y = 12 + rng.range(iconSize - 24);
        if (badge.at(x, y) == C("navy") || badge.at(x, y) == C("sea"))
            badge.set(x, y, i % 3 ? C("ice") : C("white"));
    }
    art::Canvas icon(iconSize, iconSize);
    icon.paste(badge, 0, 0);
    const art::Sprite ship = enlarge(art::finish(art::tpl("shipRed"), 1), 3);
    icon.paste(ship, (iconSize - ship.w) / 2, (iconSize - ship.h) / 2 - 2);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data-src dir> <output png>\n", argv[0]);
        return 2;
    }
    const std::string src = argv[1];
    try {
        art::loadPalette(src + "/palette.txt", src + "/images/ramps.txt");
        art::loadAllTemplates(src + "/images");
        if (!art::savePng(gameIcon(), argv[2])) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brellimar-icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
