// The pictures of the data folder, one function per file, and the contact sheet.
#pragma once

#include <string>
#include <vector>

#include "art.h"

namespace art {

struct Cell {
    int x, y, w, h;
};

// One generated file: its picture and the cells the game cuts from it (the
// contact sheet outlines them).
struct Picture {
    std::string file;
    Canvas canvas;
    std::vector<Cell> cells;
};

// Ships, guns, icons, bullets (sprites.cpp).
Canvas shipSheet(const std::string& templateName, bool withFlames);
Canvas gunPicture();
Canvas hudIcons();
Canvas itemSheet();
Canvas bulletSheet();

// Enemies and the boss (enemies.cpp, boss.cpp).
Canvas directionSheet(const std::string& templateName, int shadow);
Canvas baseSheet();
Canvas largeCraftSheet();
Canvas bossPicture(bool flashed);

// Explosions and debris (effects.cpp).
Canvas explosionSheet();
Canvas debrisSheet();

// Full-screen pictures (title.cpp, battleship.cpp, curtain.cpp).
Canvas titlePicture();
Canvas battleshipPicture();
Canvas curtainPicture();

// Text in the game's pixel font (title.cpp): each glyph pixel becomes a
// scale x scale block of colour c. Returns the width drawn.
int drawText(Sprite& s, int x, int y, const std::string& text, int c, int scale);
int textWidth(const std::string& text, int scale);

// Every file in load order.
std::vector<Picture> allPictures();
Canvas contactSheet(const std::vector<Picture>& pictures);

}  // namespace art
