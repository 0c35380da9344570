// Rules of the kit that every backend shares, kept free of SDL so unit tests can pin them
// down: colour values, the sound buffers' rotation, the string cache key.
#pragma once

#include <string>

#include "platform/kit.h"

namespace kit {

// GetColor: each component clamped to 0..255, packed as 0xRRGGBB.
KitColor makeColor(int red, int green, int blue);
inline int colorRed(KitColor c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int colorGreen(KitColor c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int colorBlue(KitColor c) { return static_cast<int>(c & 0xFF); }

// A sound handle's play buffers. Every PlaySoundMem moves the cursor on to the next buffer;
// the call starts there only if that buffer is not playing, otherwise it does nothing.
constexpr int maxSoundBuffers = 8;
struct SoundRotation {
    int count = 3;    // buffers of this handle, 1..maxSoundBuffers
    int cursor = -1;  // the buffer the last call moved to; the first call takes buffer 0
};
// Clamps a requested buffer count to 1..maxSoundBuffers.
int soundBufferCount(int requested);
// One PlaySoundMem: moves on and returns the buffer to start, or -1 when that buffer is
// still playing. isPlaying(buffer) tells whether a buffer plays right now.
template <class IsPlaying>
int rotateSound(SoundRotation& rotation, IsPlaying isPlaying) {
    rotation.cursor = (rotation.cursor + 1) % rotation.count;
    return isPlaying(rotation.cursor) ? -1 : rotation.cursor;
}

// Text as the kit draws it: which font, which string, with or without an edge.
std::string textCacheKey(int font, bool edge, const char* text);

}  // namespace kit
