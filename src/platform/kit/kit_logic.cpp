// Shared kit rules: colour packing and clamping, buffer counts, text cache keys.
#include "platform/kit/kit_logic.h"

#include <algorithm>

namespace kit {

KitColor makeColor(int red, int green, int blue) {
    auto clamp = [](int v) { return static_cast<KitColor>(std::clamp(v, 0, 255)); };
    return (clamp(red) << 16) | (clamp(green) << 8) | clamp(blue);
}

int soundBufferCount(int requested) { return std::clamp(requested, 1, maxSoundBuffers); }

std::string textCacheKey(int font, bool edge, const char* text) {
    std::string key = std::to_string(font);
    key += edge ? "e:" : "n:";
    key += text ? text : "";
    return key;
}

}  // namespace kit
