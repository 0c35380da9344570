// Enemy sheets: 24 direction cells turned from one template per sprite, with
// the hit pictures one row lower, the ground base and the large craft.
#include "pictures.h"

namespace art {

namespace {

// Places a template in the middle of a w x h sprite.
Sprite centred(const Sprite& s, int w, int h) {
    Sprite o(w, h);
    int ox = (w - s.w) / 2, oy = (h - s.h) / 2;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) o.set(ox + x, oy + y, s.at(x, y));
    return o;
}

// A finished cell and its flash, one above the other.
void pasteWithFlash(Canvas& c, const Sprite& raw, int x, int cellH, int shadow) {
    Sprite lit = finish(raw);
    c.paste(shadow > 0 ? finish(raw, shadow) : lit, x, 0);
    c.paste(flash(lit, C("ink")), x, cellH);
}

}  // namespace

Canvas directionSheet(const std::string& templateName, int shadow) {
    Canvas c(768, 64);
    const Sprite& t = tpl(templateName);
    // The templates point up (90 degrees); cell k points 15k degrees.
    for (int k = 0; k < 24; ++k) pasteWithFlash(c, rotate(t, 15.0 * k - 90.0, 32, 32), 32 * k, 32, shadow);
    return c;
}

Canvas baseSheet() {
    Canvas c(32, 64);
    pasteWithFlash(c, centred(tpl("bunker"), 32, 32), 0, 32, 0);
    return c;
}

Canvas largeCraftSheet() {
    Canvas c(192, 96);
    Sprite up = centred(tpl("bomber"), 96, 48);
    // Descending: nose down the screen. The shadow falls on the ground below.
    pasteWithFlash(c, flipV(up), 0, 48, 4);
    pasteWithFlash(c, up, 96, 48, 4);
    return c;
}

}  // namespace art
