// brellimar-images: draws every picture of the data folder from the pixel
// templates in data-src/images and from code, and writes a contact sheet.
// Usage: brellimar-images <data-src dir> <output dir> [contact sheet path]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <exception>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data-src dir> <output dir> [contact sheet]\n", argv[0]);
        return 2;
    }
    std::string src = argv[1], out = argv[2];
    try {
        art::loadPalette(src + "/palette.txt", src + "/images/ramps.txt");
        art::loadAllTemplates(src + "/images");
        std::vector<art::Picture> pictures = art::allPictures();
        for (const art::Picture& p : pictures) {
            if (!art::savePng(p.canvas, out + "/" + p.file)) {
                std::fprintf(stderr, "cannot write %s/%s: %s\n", out.c_str(), p.file.c_str(), SDL_GetError());
                return 1;
            }
        }
        if (argc > 3 && !art::savePng(art::contactSheet(pictures), argv[3])) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[3], SDL_GetError());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brellimar-images: %s\n", e.what());
        return 1;
    }
    return 0;
}
