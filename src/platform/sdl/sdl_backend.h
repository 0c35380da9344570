// The kit on SDL2, SDL2_image, SDL2_mixer and SDL2_ttf. One class serves both SDL backends:
// the window (real keyboard and audio, 60 fps pacing, scaled 640x480 picture) and the
// offscreen one (software renderer into a 640x480 surface, dummy audio, keys from the test,
// no pacing). The parts live in sdl_frame.cpp, sdl_draw.cpp, sdl_text.cpp and sdl_sound.cpp.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/backend.h"
#include "platform/kit/background.h"
#include "platform/kit/kit_logic.h"

namespace kit {

// Frees what SDL keeps for a thread it did not start (its error text), at the end of a
// background job; nothing where the job ran on the main thread.
void endSdlOnThisThread();

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;

// Where a file loaded before the first frame stands: its checked bytes wait for a decoder
// (the main thread when it is drawn first, else the background thread), then the result
// waits for the main thread to take it.
enum class LateState {
    Waiting,
    Decoding,
    Decoded,
    Failed
};

// A loaded picture file: its texture, and twins made when first needed: an opaque one,
// and one of each for half opacity. A texture that keeps one way of drawing is never
// re-planned by the software renderer, which allocates when a texture's blending changes.
// Window: a picture loaded before the first frame is decoded when first drawn or on the
// background thread, and made a texture on the main thread.
struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888, kept to build the twins
    SDL_Texture* texture = nullptr;
    SDL_Texture* opaque = nullptr;  // same pixels with alpha 255
    SDL_Texture* halfTexture = nullptr;
    SDL_Texture* halfOpaque = nullptr;
    int width = 0, height = 0;        // from the file's header until the surface is there
    std::vector<unsigned char> file;  // the checked file, until it is decoded
    std::string name;                 // its name, for messages
    std::atomic<LateState> state{LateState::Decoded};
    SDL_Surface* decoded = nullptr;  // the decoder's result, for the main thread to take
};

// A handle's view of a picture: the whole file, or one cell of a divided sheet.
struct Graph {
    std::shared_ptr<Picture> picture;
    SDL_Rect area;  // the handle's pixels inside the picture
};

// A font handle: the fill face and, for edged types, the outline face.
struct Font {
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;
    bool edge = false;
    // The font file read whole (shared by every face of it): FreeType reads its tables and
    // glyphs from these bytes lazily, for as long as a face lives. Read, not mapped: a mapped
    // font rewritten or cut short while the game runs (a font package upgraded under it)
    // would change under the decoder or end the game with SIGBUS.
    std::shared_ptr<const std::vector<unsigned char>> file;
    std::string path;  // its name, for messages
};

// A rasterised string, kept white so a colour change only changes the texture's colour mod.
struct TextImage {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int fillW = 0, fillH = 0, outlineW = 0, outlineH = 0;
};

// A rotated or mirrored picture drawn once into a small square texture whose middle is the
// turning point. The software renderer makes temporary surfaces for every rotated copy, so
// it draws the guns' few angles from these instead.
struct TurnedPicture {
    SDL_Texture* source = nullptr;
    SDL_Rect area{};
    int centerX = 0, centerY = 0;
    float scale = 1.0f;
    double degrees = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Texture* texture = nullptr;
    int half = 0;  // the texture is 2 * half pixels square
};

// Window: a sound loaded before the sound device is open, decoded on the background
// thread or, when it is played first, on the spot.
struct LateSound {
    std::vector<unsigned char> file;  // the checked file, until it is decoded
    std::string name;                 // its name, for messages
    std::atomic<LateState> state{LateState::Waiting};
    Mix_Chunk* chunk = nullptr;  // the decoder's result, for the main thread to take
};

struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<LateSound> late;
    int firstChannel = 0;
    SoundRotation rotation;
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(bool offscreen) : offscreen(offscreen) {}

    int setGraphMode(int width, int height, int colorBits, int refreshRate) override;
    int changeWindowMode(int windowed) override;
    int setMainWindowText(const char* text) override;
    int messageBox(void* owner, const char* text, const char* caption, int type) override;
    int init() override;
    int end() override;
    int processMessage() override;
    int setDrawScreen(int screen) override;
    int clearDrawScreen() override;
    int screenFlip() override;

    KitColor getColor(int red, int green, int blue) override;
    int setDrawBlendMode(int blendMode, int param) override;

    int loadGraph(const char* file, int notUse3D) override;
    int loadDivGraph(const char* file, int allNum, int xNum, int yNum, int width, int height,
                     int* handles, int notUse3D) override;
    int drawGraph(int x, int y, int handle, int transparent) override;
    int drawRectGraph(int x, int y, int srcX, int srcY, int width, int height, int handle,
                      int transparent, int turn) override;
    int drawRotaGraph2(int x, int y, int centerX, int centerY, double scale, double angle,
                       int handle, int transparent, int turn) override;
    int drawBox(int x1, int y1, int x2, int y2, KitColor color, int fill) override;
    int drawCircle(int x, int y, int r, KitColor color, int fill) override;
    int drawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, KitColor color,
                     int fill) override;
    int drawPixel(int x, int y, KitColor color) override;

    int drawString(int x, int y, const char* text, KitColor color, KitColor edgeColor) override;
    int changeFontType(int fontType) override;
    int drawFormatString(int x, int y, KitColor color, const char* text) override;
    int createFontToHandle(const char* face, int size, int thick, int fontType, int charSet,
                           int edgeSize, int italic, int handle, int reserved) override;
    int drawFormatStringToHandle(int x, int y, KitColor color, int fontHandle,
                                 const char* text) override;

    int loadSoundMem(const char* file, int bufferNum, int unionHandle) override;
    int playSoundMem(int handle, int playType, int topPositionFlag) override;
    int stopSoundMem(int handle) override;
    int checkSoundMem(int handle) override;

    int playMusic(const char* file, int playType) override;
    int checkMusic() override;
    int stopMusic() override;

    int checkHitKey(int scanCode) override;

    bool saveLastFrame(const std::string& pngPath) override;
    long lastFramePixel(int x, int y) override;
    bool keyHeldInLastPass(int scanCode) override;

    long textRasterisations() const { return rasterised; }

private:
    const bool offscreen;
    bool windowed = true;
    std::string title = "";
    bool running = false;  // between a successful init and end
    bool closed = false;   // the window was closed (or SDL asked to quit)
    // window: keys pressed since the last ProcessMessage, so a tap shorter than a frame
    // still counts as held in the frame that follows it
    bool tapped[SDL_NUM_SCANCODES] = {};
    // window: CheckHitKey's answers after the last ProcessMessage, by kit scan code
    bool heldInPass[256] = {};

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* backBuffer = nullptr;  // window: the 640x480 picture, scaled on present
    SDL_Texture* enlarged = nullptr;    // window: the picture at a whole factor, on present
    int enlargedFactor = 0;
    SDL_Surface* screen = nullptr;     // offscreen: the surface the renderer draws into
    SDL_Surface* lastFrame = nullptr;  // offscreen: copy of the picture at the last present
    bool lastFrameValid = false;
    bool softwareRenderer = false;  // the renderer draws on the processor

    // pacing (window only): frame n after frameCountBase is due at base + n/60 s
    std::uint64_t nextFrameAt = 0;
    std::uint64_t frameCountBase = 0;
    std::uint64_t framesPaced = 0;

    // drawing state
    int blendMode = DX_BLENDMODE_NOBLEND;
    int blendParam = 255;

    int lastHandle = 0;
    std::unordered_map<int, Graph> graphs;
    std::map<std::string, std::shared_ptr<Picture>> pictureFiles;
    std::vector<TurnedPicture> turnedPictures;
    // window: the first frame has been presented; what the game loaded before it is decoded
    // on a background thread from then on and made a texture a frame
    bool firstFrameShown = false;
    std::vector<std::shared_ptr<Picture>> latePictures;  // loaded, no texture yet, in load order
    BackgroundWork pictureWork;
    std::atomic<bool> stopLateWork{false};

    // text
    std::string fontFile;       // the default face's file, empty if none was found
    BackgroundWork fontSearch;  // window: fontconfig's answer, sought while the window opens
    int defaultFontType = DX_FONTTYPE_NORMAL;
    std::unordered_map<int, Font> fonts;  // 0 is the default font
    std::unordered_map<std::string, TextImage> textCache;
    long rasterised = 0;

    // sound; window: the device opens on a background thread after the first frame, which
    // then decodes the sounds loaded before it
    bool audioOpen = false;
    bool audioTaken = false;              // window: the background opening's result was taken
    std::atomic<bool> audioTried{false};  // window: the background work has tried to open it
    bool audioOpened = false;             // written by that work before audioTried
    BackgroundWork audioWork;
    int channelsUsed = 0;
    std::unordered_map<int, Sound> sounds;
    std::vector<std::shared_ptr<LateSound>> lateSounds;
    Mix_Music* music = nullptr;
    std::vector<unsigned char> musicBytes;  // the playing tune's file, read whole
    std::string musicAsked;                 // window: a tune asked for before the device was open (or the page had it)
    int musicAskedType = 0;
    std::set<std::string> brokenTunes;

    // sdl_frame.cpp
    bool openVideo();
    bool openDisplay();
    void closeVideo();
    void presentScaled();
    SDL_Texture* enlargedPicture(int factor);
    void waitForNextFrame();
    void copyPresentedFrame();

    // sdl_draw.cpp
    std::shared_ptr<Picture> loadPicture(const char* file);
    bool pictureReady(Picture& picture);
    void takeDecodedPicture(Picture& picture);
    void startPictureWork();
    void takeOnePicture();
    void afterFirstFrame();
    const Graph* graph(int handle) const;
    SDL_Texture* textureFor(Picture& picture, bool transparent);
    bool drawing() const;
    void useColor(KitColor color);
    void freePictures();
    const TurnedPicture* turnedPicture(SDL_Texture* source, const SDL_Rect& area, int centerX,
                                       int centerY, float scale, double degrees,
                                       SDL_RendererFlip flip);
    void freeTurnedPictures();
    void drawTurnedOnScreenPart(SDL_Texture* source, const SDL_Rect& area, int x, int y, int centerX,
                                int centerY, float scale, double degrees, SDL_RendererFlip flip);

    // sdl_text.cpp
    void startFontSearch();
    void openFonts();
    void closeFonts();
    Font* font(int handle);
    const TextImage* rasterise(int fontHandle, const Font& f, bool edge, const char* text);
    int drawText(int x, int y, const char* text, KitColor color, KitColor edgeColor,
                 int fontHandle);

    // sdl_sound.cpp
    bool openAudio();
    void closeAudio();
    void startAudioWork();
    bool mixerReady(bool wait);
    void startArrivedTune();
    Mix_Chunk* soundChunk(Sound& sound);
    int startMusic(const char* file, int playType);
};

// The two backends, made when first asked for (sdl_frame.cpp).
SdlBackend& sdlBackend(bool offscreen);

}  // namespace kit
