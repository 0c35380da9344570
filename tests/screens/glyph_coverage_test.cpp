// Every text the screens draw is valid UTF-8 and every character of it has a glyph in the
// game's Japanese font, so no screen shows a missing-glyph box.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <set>

#include "screen_fixture.h"

namespace screentest {
namespace {

// Adds nothing to ScreenTest, so each test here starts from its SetUp: the recording kit, a reset
// game and every screen at its start state.
class GlyphCoverageTest : public ScreenTest {};

// The text argument of every DrawString / DrawFormatString line of the current log.
void collectTexts(std::set<std::string>& texts) {
    // Both call names are read in one pass into the same set, so a text that several screens draw
    // is checked only once.
    for (const auto& line : calls({"DrawString", "DrawFormatString"})) {
        // Takes everything from the first to the last double quote, so a quote inside the text
        // stays in it; for example, DrawString 200 110 "Normal" followed by the colours yields
        // Normal. A line with fewer than two quotes adds nothing.
        const auto first = line.find('"');
        const auto last = line.rfind('"');
        if (first != std::string::npos && last > first)
            texts.insert(line.substr(first + 1, last - first - 1));
    }
}

// Decodes UTF-8; false on a malformed sequence.
bool decodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx has 0, 110xxxxx has 1,
        // 1110xxxx has 2 and 11110xxx has 3. Anything else, such as a stray 10xxxxxx byte, is
        // malformed.
        const int extra = c < 0x80 ? 0
                          : (c >> 5) == 0x6 ? 1
                          : (c >> 4) == 0xE ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // Rejects a sequence whose continuation bytes would run past the end of the string, before
        // any of them is read.
        if (extra < 0 || i + extra >= s.size()) return false;
        // Keeps only the payload bits of the lead byte. For é (bytes C3 A9), extra is 1, C3 & 1F
        // gives 3, and the loop then makes (3 << 6) | 29, which is E9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return true;
}

std::string japaneseFontFile() {
    std::string file;
    // Builds a pattern from the family name, applies the config and default substitutions, then
    // asks fontconfig for its best match. An empty string comes back when no match or no file path
    // is found.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        // The path points into match, so it is copied into file before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

TEST_F(GlyphCoverageTest, EveryScreenTextHasItsGlyphs) {
    std::set<std::string> texts;
    frame(runTitleMenu);
    collectTexts(texts);
    // Runs one frame per carousel angle, so each ship's name and description gets drawn.
    for (int angle : {0, 120, 240}) {
        carouselAngle = angle;
        frame(runShipSelect);
        collectTexts(texts);
    }
    // trackInfoTimer is set for each of the seven tracks, so the track's description lines are
    // drawn along with its name and its sound number.
    for (int track = 0; track < 7; ++track) {
        musicTestTrack = track;
        soundTestNumber = track;
        trackInfoTimer = 10;
        frame(runOptionScreen);
        collectTexts(texts);
    }
    frame(runDefeatScreen);
    collectTexts(texts);
    frame(runClearScreen);
    collectTexts(texts);
    ASSERT_GT(texts.size(), 50u) << "the screens drew their texts";

    const std::string file = japaneseFontFile();
    ASSERT_FALSE(file.empty()) << "no font for IPAGothic";
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(file.c_str(), 16);
    ASSERT_NE(font, nullptr);
    for (const auto& text : texts) {
        std::vector<std::uint32_t> codePoints;
        // The ASSERT stops at the first malformed text. The EXPECT below reports every missing
        // glyph, with its hex code point and the text it came from.
        ASSERT_TRUE(decodeUtf8(text, codePoints)) << text;
        for (std::uint32_t cp : codePoints)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp << " in " << text;
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace
}  // namespace screentest
