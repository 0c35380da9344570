// The SDL kit's text: the default font (IPAGothic, found through fontconfig, 16 px), fonts
// made with CreateFontToHandle, the one-pixel edge, and the cache of rasterised strings.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <map>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif
#include <string>

#include "platform/fs/data_file.h"
#include "platform/fs/files.h"
#include "platform/kit/background.h"
#include "platform/sdl/sdl_backend.h"

namespace kit {
namespace {

constexpr const char* defaultFace = "IPAGothic";
constexpr int defaultFontSize = 16;
constexpr std::size_t textCacheLimit = 1024;  // distinct strings kept before the cache starts over

#ifdef _WIN32
// Windows has no fontconfig: every family is the IPAGothic file shipped beside the game, in
// fonts/ipag.ttf, as fontconfig would substitute it.
std::string fontFileFor(const std::string&) {
    static const std::string file = utf8Of(pathOf(executablePath()).parent_path() / "fonts" / "ipag.ttf");
    return file;
}
#elif defined(__EMSCRIPTEN__)
// No fontconfig here: every face is drawn with IPAGothic from fonts/ipag.ttf in the data
// folder (the folder holding Data/, where the game has moved). The page preloads it there
// with its licence; the runner under node finds it there among the host's files, or has no
// font file (then text is not drawn, and that is said once).
std::string fontFileFor(const std::string&) {
    static const std::string file = access("fonts/ipag.ttf", R_OK) == 0 ? "fonts/ipag.ttf" : "";
    return file;
}
#else
// The font file fontconfig picks for a family name; asked once per name.
std::string fontFileFor(const std::string& family) {
    static std::map<std::string, std::string> known;
    auto it = known.find(family);
    if (it != known.end()) return it->second;
    std::string path;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                    path = reinterpret_cast<const char*>(file);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        FcConfigDestroy(config);
    }
    known[family] = path;
    return path;
}
#endif

// A font file, read through the data-file gate once while any face uses it: FreeType
// reads the tables and glyphs it needs from memory, never from the file again.
std::shared_ptr<const std::vector<unsigned char>> fontBytes(const std::string& file) {
    static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> open;
    if (auto known = open[file].lock()) return known;
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    if (!readDataFile(file.c_str(), DataKind::Font, *bytes)) return nullptr;  // said once by the gate
    open[file] = bytes;
    return bytes;
}

TTF_Font* openFace(const std::vector<unsigned char>& bytes, int size) {
    return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
}

// Opens the fill face and, for edged fonts, its one-pixel outline twin.
Font openFont(const std::string& file, int size, bool edge) {
    Font f;
    if (file.empty()) return f;
    f.file = fontBytes(file);
    if (!f.file) return f;
    f.path = file;
    f.fill = openFace(*f.file, size);
    if (!f.fill) reportUndecodable(file.c_str(), DataKind::Font, TTF_GetError());
    if (f.fill && edge) {
        f.outline = openFace(*f.file, size);
        if (f.outline) TTF_SetFontOutline(f.outline, 1);
    }
    f.edge = edge;
    return f;
}

void closeFont(Font& f) {
    if (f.fill) TTF_CloseFont(f.fill);
    if (f.outline) TTF_CloseFont(f.outline);
    f = Font{};  // the file's bytes go with the last face
}

void destroyText(TextImage& image) {
    if (image.fill) SDL_DestroyTexture(image.fill);
    if (image.outline) SDL_DestroyTexture(image.outline);
    image = TextImage{};
}

}  // namespace

// The default font always has its outline face ready: ChangeFontType may switch the edge on.
// Window: fontconfig's search for the default face (its first call reads the whole font
// configuration) runs on a second thread while the window opens.
void SdlBackend::startFontSearch() {
    fontSearch.start([this] { fontFile = fontFileFor(defaultFace); });
}

void SdlBackend::openFonts() {
    if (fontSearch.started()) fontSearch.finish();
    else fontFile = fontFileFor(defaultFace);
    if (TTF_Init() != 0) return;
    static bool toldMissing = false;  // once per run, however often the kit starts
    if (fontFile.empty() && !toldMissing) {
        std::fprintf(stderr, "brellimar2: no font file found for %s: text is not drawn\n", defaultFace);
        toldMissing = true;
    }
    fonts[0] = openFont(fontFile, defaultFontSize, true);
}

void SdlBackend::closeFonts() {
    for (auto& entry : textCache) destroyText(entry.second);
    textCache.clear();
    for (auto& entry : fonts) closeFont(entry.second);
    fonts.clear();
    if (TTF_WasInit()) TTF_Quit();
}

Font* SdlBackend::font(int handle) {
    auto it = fonts.find(handle);
    return it == fonts.end() || !it->second.fill ? nullptr : &it->second;
}

int SdlBackend::changeFontType(int fontType) {
    defaultFontType = fontType == DX_FONTTYPE_ANTIALIASING_EDGE ? fontType : DX_FONTTYPE_NORMAL;
    return 0;
}

int SdlBackend::createFontToHandle(const char* face, int size, int, int fontType, int, int, int,
                                   int, int) {
    if (!running || !TTF_WasInit()) return -1;
    const std::string file = face && *face ? fontFileFor(face) : fontFile;
    Font f = openFont(file, size > 0 ? size : defaultFontSize,
                      fontType == DX_FONTTYPE_ANTIALIASING_EDGE);
    if (!f.fill) {
        closeFont(f);
        return -1;
    }
    const int handle = ++lastHandle;
    fonts[handle] = f;
    return handle;
}

// Rasterises a string in white once; later draws only change the textures' colour mod.
const TextImage* SdlBackend::rasterise(int fontHandle, const Font& f, bool edge, const char* text) {
    const std::string key = textCacheKey(fontHandle, edge, text);
    auto it = textCache.find(key);
    if (it != textCache.end()) return &it->second;
    if (textCache.size() >= textCacheLimit) {
        for (auto& entry : textCache) destroyText(entry.second);
        textCache.clear();
    }
    TextImage image;
    const SDL_Color white{255, 255, 255, 255};
    auto render = [&](TTF_Font* face, SDL_Texture*& texture, int& w, int& h) {
        if (!face || !*text) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(face, text, white);
        if (!s) {
            // A damaged font opens but fails on its glyphs: said once per file.
            reportUndecodable(f.path.c_str(), DataKind::Font, "its glyphs cannot be drawn");
            return;
        }
        texture = SDL_CreateTextureFromSurface(renderer, s);
        w = s->w;
        h = s->h;
        SDL_FreeSurface(s);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    };
    render(f.fill, image.fill, image.fillW, image.fillH);
    if (edge) render(f.outline, image.outline, image.outlineW, image.outlineH);
    ++rasterised;
    return &(textCache[key] = image);
}

// Text with its top-left at (x, y); an edged font draws the outline in the edge colour
// first and the fill one pixel in, on top.
int SdlBackend::drawText(int x, int y, const char* text, KitColor color, KitColor edgeColor,
                         int fontHandle) {
    if (!drawing()) return running ? 0 : -1;
    Font* f = font(fontHandle);
    if (!f || !text) return -1;
    // Not a copy of the font: its file name would allocate in every draw.
    const bool edge = fontHandle == 0 ? defaultFontType == DX_FONTTYPE_ANTIALIASING_EDGE : f->edge;
    const TextImage* image = rasterise(fontHandle, *f, edge, text);
    const Uint8 alpha = static_cast<Uint8>(blendMode == DX_BLENDMODE_ALPHA ? blendParam : 255);
    auto put = [&](SDL_Texture* t, KitColor c, int px, int py, int w, int h) {
        if (!t) return;
        SDL_SetTextureColorMod(t, static_cast<Uint8>(colorRed(c)), static_cast<Uint8>(colorGreen(c)),
                               static_cast<Uint8>(colorBlue(c)));
        SDL_SetTextureAlphaMod(t, alpha);
        const SDL_Rect dst{px, py, w, h};
        SDL_RenderCopy(renderer, t, nullptr, &dst);
    };
    const int inset = edge ? 1 : 0;
    if (edge) put(image->outline, edgeColor, x, y, image->outlineW, image->outlineH);
    put(image->fill, color, x + inset, y + inset, image->fillW, image->fillH);
    return 0;
}

int SdlBackend::drawString(int x, int y, const char* text, KitColor color, KitColor edgeColor) {
    return drawText(x, y, text, color, edgeColor, 0);
}

int SdlBackend::drawFormatString(int x, int y, KitColor color, const char* text) {
    return drawText(x, y, text, color, 0, 0);
}

int SdlBackend::drawFormatStringToHandle(int x, int y, KitColor color, int fontHandle,
                                         const char* text) {
    if (fontHandle == 0) return -1;  // 0 is the default font's slot, never a handed-out handle
    return drawText(x, y, text, color, 0, fontHandle);
}

}  // namespace kit
