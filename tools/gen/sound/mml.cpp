// Reader of the song notation (see data-src/music/README.md): header lines, instruments,
// macros and one line or more of commands per track. Used by the generator's main.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "song.h"

namespace snd {
namespace {

// Per-track cursor kept for the whole of a track's text: pos is the tick where the next note or
// rest starts, and the other fields are defaults that commands change (octave 4, a quarter note,
// volume 12 of 15, gate 7 of 8, no transpose, the first instrument).
struct TrackState {
    int64_t pos = 0;
    int octave = 4;
    int length = kTicksPerQuarter;
    int volume = 12;
    int gate = 7;
    int transpose = 0;
    int instrument = 0;
};

// Works in two phases: line() is called once per source line and stores headers and instruments in
// the song at once, expands macros and appends track text; finish() then plays each track's text
// through sequence. The first failure message stays in error.
class Parser {
public:
    explicit Parser(Song& song) : song_(song) {}
    bool line(const std::string& raw);
    bool finish();
    std::string error;

private:
    Song& song_;
    // Macro text is stored already expanded, so a macro uses the definitions in force on its own
    // line, and a later redefinition does not change it.
    std::map<std::string, std::string> macros_;
    // Joined text of each track, keyed by name; std::map makes finish play the tracks, and so
    // append their notes, in name order.
    std::map<std::string, std::string> bodies_;
    std::map<std::string, TrackState> tracks_;
    // Name of the track being played, used only in error messages.
    std::string track_;

    // Keeps only the first message and always returns false, so callers can write return
    // fail(...).
    bool fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    bool header(std::istringstream& in, const std::string& word);
    bool instrument(std::istringstream& in);
    bool expand(const std::string& text, std::string& out, int depth);
    bool sequence(const std::string& s, size_t begin, size_t end, TrackState& t, bool toColon);
    bool readInt(const std::string& s, size_t& i, size_t end, int& value);
    bool readLength(const std::string& s, size_t& i, size_t end, int fallback, int& ticks);
    bool readTies(const std::string& s, size_t& i, size_t end, int fallback, int& ticks);
    bool emit(TrackState& t, const float* pitches, int count, Drum drum, int ticks);
};

bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Macro names are letters only, so a length can follow a macro directly: $Am4.
bool isMacroChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// Reads an optionally signed integer at i and moves i past it. Callers call it right after a
// command letter, which the error message reads from s[i - 1]. Example: in k-2 with i at '-',
// value becomes -2.
bool Parser::readInt(const std::string& s, size_t& i, size_t end, int& value) {
    size_t j = i;
    if (j < end && (s[j] == '-' || s[j] == '+')) ++j;
    if (j >= end || !std::isdigit(static_cast<unsigned char>(s[j])))
        return fail("track " + track_ + ": number expected after '" + s[i - 1] + "'");
    value = std::atoi(s.c_str() + i);
    while (j < end && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    i = j;
    return true;
}

// A note length: a divisor of the whole note (or the track's default), then dots.
bool Parser::readLength(const std::string& s, size_t& i, size_t end, int fallback, int& ticks) {
    ticks = fallback;
    if (i < end && std::isdigit(static_cast<unsigned char>(s[i]))) {
        int n = 0;
        if (!readInt(s, i, end, n)) return false;
        if (n <= 0 || kTicksPerWhole % n != 0)
            return fail("track " + track_ + ": note length " + std::to_string(n) + " not allowed");
        // Only divisors of the whole note are allowed: with 192 ticks per whole, 8 gives 24 ticks
        // and the triplet 12 gives 16, while 5 is refused.
        ticks = kTicksPerWhole / n;
    }
    // Each dot adds half of the previous addition, halved as an integer: 4. is 48 + 24 = 72 ticks
    // and 4.. is 84. Dots also apply to the default length when no number is given.
    int extra = ticks / 2;
    while (i < end && s[i] == '.') {
        ticks += extra;
        extra /= 2;
        ++i;
    }
    return true;
}

// Lengths joined with '&' (the note letter after it may be repeated): c4&8 or c4&c8.
bool Parser::readTies(const std::string& s, size_t& i, size_t end, int fallback, int& ticks) {
    if (!readLength(s, i, end, fallback, ticks)) return false;
    while (i < end && s[i] == '&') {
        ++i;
        // The repeated note letter and its accidentals are skipped unread, so only the length
        // after it counts: c4&8 and c4&c8 both give 48 + 24 = 72 ticks, and a bare & adds the
        // default length.
        while (i < end && (std::isspace(static_cast<unsigned char>(s[i])) ||
                           (s[i] >= 'a' && s[i] <= 'g') || s[i] == '+' || s[i] == '#' ||
                           s[i] == '-'))
            ++i;
        int more = 0;
        if (!readLength(s, i, end, fallback, more)) return false;
        ticks += more;
    }
    return true;
}

// Checks every pitch against 12..120 before anything is stored, so a refused note leaves the song
// unchanged; a drum hit passes no pitches and skips the check.
bool Parser::emit(TrackState& t, const float* pitches, int count, Drum drum, int ticks) {
    for (int k = 0; k < count; ++k)
        if (pitches[k] < 12.0f || pitches[k] > 120.0f)
            return fail("track " + track_ + ": note out of range in bar " +
                        std::to_string(t.pos / song_.barTicks + 1) + " (octave slipped?)");
    Note n;
    n.instrument = t.instrument;
    n.start = t.pos;
    // Drums sound for their full length; other notes are held gate eighths of it, e.g. 48 ticks at
    // q7 give 42, computed in 64 bits.
    n.gate = drum != Drum::None ? ticks : static_cast<int64_t>(ticks) * t.gate / 8;
    for (int k = 0; k < count; ++k) n.pitch[k] = pitches[k];
    n.pitchCount = count;
    // Volume 0..15 maps to 0..1, so v12 gives 0.8.
    n.velocity = t.volume / 15.0f;
    n.drum = drum;
    song_.notes.push_back(n);
    // The cursor moves by the full length whatever the gate, so a short gate leaves silence inside
    // the note's slot.
    t.pos += ticks;
    return true;
}

// Semitones above C within an octave for a note letter; c must be 'a' to 'g', which every caller
// has checked.
int semitoneOf(char c) {
    static const int table[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return table[c - 'a'];
}

// Runs the commands of s[begin, end) on one track. With toColon, a ':' at this level ends
// the run: the last pass of a repeat leaves there.
bool Parser::sequence(const std::string& s, size_t begin, size_t end, TrackState& t,
                      bool toColon) {
    size_t i = begin;
    while (i < end) {
        const char c = s[i++];
        // Looked up per command, so an @ switch takes effect for the commands after it. On a drum
        // instrument the letters k, s, o, h, c, t, u are hits, so octave (o) and transpose (k) are
        // not available there, and the other note letters are unknown commands.
        const bool drums = song_.instruments[t.instrument].wave == InstWave::Drums;
        int value = 0;
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // The cast relies on each Drum value being its command letter.
        if (drums && std::string("ksohctu").find(c) != std::string::npos) {
            int ticks = 0;
            if (!readTies(s, i, end, t.length, ticks)) return false;
            if (!emit(t, nullptr, 0, static_cast<Drum>(c), ticks)) return false;
        } else if (!drums && c >= 'a' && c <= 'g') {
            // MIDI numbering: c in octave 4 is 12 * 5 + 0 = 60 and a is 69; accidentals stack, so
            // c++ is 62.
            int pitch = 12 * (t.octave + 1) + semitoneOf(c) + t.transpose;
            for (; i < end && (s[i] == '+' || s[i] == '#' || s[i] == '-'); ++i)
                pitch += s[i] == '-' ? -1 : 1;
            int ticks = 0;
            if (!readTies(s, i, end, t.length, ticks)) return false;
            const float p = static_cast<float>(pitch);
            if (!emit(t, &p, 1, Drum::None, ticks)) return false;
        } else if (c == '{') {
            float pitches[4];
            // The chord works on a copy of the octave, so its > and < are dropped after the '}';
            // four notes at most, the size of Note::pitch.
            int count = 0, octave = t.octave;
            for (; i < end && s[i] != '}'; ++i) {
                const char n = s[i];
                if (n == '>') ++octave;
                else if (n == '<') --octave;
                else if (n >= 'a' && n <= 'g') {
                    if (count == 4) return fail("track " + track_ + ": chord of more than 4");
                    pitches[count++] = static_cast<float>(12 * (octave + 1) + semitoneOf(n) + t.transpose);
                } else if (n == '+' || n == '#' || n == '-') {
                    // An accidental before the chord's first note is ignored.
                    if (count) pitches[count - 1] += n == '-' ? -1.0f : 1.0f;
                } else if (!std::isspace(static_cast<unsigned char>(n)))
                    return fail("track " + track_ + ": '" + n + "' inside a chord");
            }
            // i reaching end means no '}' was found in this range.
            if (i >= end || count == 0) return fail("track " + track_ + ": unfinished chord");
            ++i;
            int ticks = 0;
            if (!readTies(s, i, end, t.length, ticks)) return false;
            if (!emit(t, pitches, count, Drum::None, ticks)) return false;
        } else if (c == 'r') {
            int ticks = 0;
            if (!readTies(s, i, end, t.length, ticks)) return false;
            // A rest only moves the cursor; no note is stored.
            t.pos += ticks;
        } else if (c == 'o') {
            // No range check here; an octave that sends a note outside 12..120 is caught by emit.
            if (!readInt(s, i, end, t.octave)) return false;
        } else if (c == '>') {
            ++t.octave;
        } else if (c == '<') {
            --t.octave;
        } else if (c == 'l') {
            // Passes the current default as the fallback, so l. dots the default in place.
            if (!readLength(s, i, end, t.length, t.length)) return false;
        } else if (c == 'v') {
            if (!readInt(s, i, end, value) || value < 0 || value > 15)
                return fail("track " + track_ + ": volume is 0 to 15");
            t.volume = value;
        } else if (c == 'q') {
            if (!readInt(s, i, end, value) || value < 1 || value > 8)
                return fail("track " + track_ + ": gate is 1 to 8");
            t.gate = value;
        } else if (c == 'k') {
            if (!readInt(s, i, end, t.transpose)) return false;
        } else if (c == '@') {
            size_t j = i;
            while (j < end && isIdent(s[j])) ++j;
            const std::string name = s.substr(i, j - i);
            i = j;
            bool found = false;
            // The loop does not stop at a match, so with two instruments of one name the later one
            // is chosen.
            for (size_t k = 0; k < song_.instruments.size(); ++k)
                if (song_.instruments[k].name == name) {
                    t.instrument = static_cast<int>(k);
                    found = true;
                }
            if (!found) return fail("track " + track_ + ": no instrument '" + name + "'");
        } else if (c == '|') {
            if (t.pos % song_.barTicks != 0)
                return fail("track " + track_ + ": bar line " +
                            std::to_string(t.pos / song_.barTicks + 1) + " is " +
                            std::to_string(t.pos % song_.barTicks) + " ticks off");
        } else if (c == '[') {
            // Finds the matching ']' by counting nesting; j ends just past it, so close is the
            // index of that ']'.
            int depth = 1;
            size_t j = i;
            for (; j < end && depth; ++j) depth += s[j] == '['   ? 1
                                                   : s[j] == ']' ? -1
                                                                 : 0;
            if (depth) return fail("track " + track_ + ": '[' without ']'");
            const size_t close = j - 1;
            // A repeat plays twice unless a count follows the ']' directly; a count of 0 plays
            // nothing.
            int count = 2;
            if (j < end && std::isdigit(static_cast<unsigned char>(s[j])) && !readInt(s, j, end, count))
                return false;
            // Only the last pass stops at a ':' of this level, so [cd:e] plays c d e c d. Nested
            // repeats are consumed by the recursive call, so their ':' never stops this level.
            for (int pass = 0; pass < count; ++pass)
                if (!sequence(s, i, close, t, pass == count - 1)) return false;
            i = j;
        } else if (c == ':' && toColon) {
            return true;
        } else if (c == ':' || c == ']') {
            continue;  // a pass that is not the last goes on past the colon
        } else {
            return fail("track " + track_ + ": unknown command '" + std::string(1, c) + "'");
        }
    }
    return true;
}

// Appends text to out with each $name replaced by that macro's stored text. The name runs over
// letters and underscores only, so $Am4 stops before the 4; an undefined name fails.
bool Parser::expand(const std::string& text, std::string& out, int depth) {
    if (depth > 8) return fail("macros nested too deep");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            out += text[i];
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && isMacroChar(text[j])) ++j;
        const std::string name = text.substr(i + 1, j - i - 1);
        auto found = macros_.find(name);
        if (found == macros_.end()) return fail("unknown macro $" + name);
        if (!expand(found->second, out, depth + 1)) return false;
        // The loop's increment then resumes at j, the first character after the name.
        i = j - 1;
    }
    return true;
}

// Reads name, wave and then key=value settings after @inst. Settings may come in any order and a
// repeated key takes the last value; tracks later find the instrument by name and store its index.
bool Parser::instrument(std::istringstream& in) {
    Instrument inst;
    std::string wave, pair;
    in >> inst.name >> wave;
    // clang-format off
    static const std::map<std::string, InstWave> waves = {
        {"pulse", InstWave::Pulse}, {"triangle", InstWave::Triangle}, {"saw", InstWave::Saw},
        {"sine", InstWave::Sine}, {"drums", InstWave::Drums}};
    // clang-format on
    if (!waves.count(wave)) return fail("instrument " + inst.name + ": unknown wave " + wave);
    inst.wave = waves.at(wave);
    // clang-format off
    const std::map<std::string, float*> keys = {
        {"duty", &inst.duty}, {"pwm", &inst.pwm}, {"pwmrate", &inst.pwmRate},
        {"a", &inst.a}, {"d", &inst.d}, {"s", &inst.s}, {"r", &inst.r},
        {"vol", &inst.vol}, {"pan", &inst.pan}, {"vib", &inst.vib},
        {"vibrate", &inst.vibRate}, {"vibdelay", &inst.vibDelay}, {"lp", &inst.lowpass},
        {"echo", &inst.echo}, {"arp", &inst.arpRate}, {"chorus", &inst.chorus}};
    // clang-format on
    while (in >> pair) {
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        if (eq == std::string::npos || !keys.count(key))
            return fail("instrument " + inst.name + ": unknown setting " + pair);
        *keys.at(key) = std::strtof(pair.c_str() + eq + 1, nullptr);
    }
    song_.instruments.push_back(inst);
    return true;
}

// A fraction of a whole note such as 3/16, as ticks.
bool fractionTicks(const std::string& text, int64_t& ticks) {
    int num = 0, den = 0;
    if (std::sscanf(text.c_str(), "%d/%d", &num, &den) != 2 || den <= 0 || kTicksPerWhole % den)
        return false;
    ticks = static_cast<int64_t>(num) * (kTicksPerWhole / den);
    return ticks > 0;
}

// Sets song-wide values that are read only when finish plays the tracks, so the last @meter holds
// for every bar check, wherever it stands in the text.
bool Parser::header(std::istringstream& in, const std::string& word) {
    if (word == "@inst") return instrument(in);
    if (word == "@loop") {
        song_.loop = true;
        return true;
    }
    std::string arg;
    in >> arg;
    if (word == "@tempo") {
        song_.tempo = std::strtod(arg.c_str(), nullptr);
        // True for a positive tempo, else the false from fail; strtod gives 0 for text that is not
        // a number.
        return song_.tempo > 0.0 || fail("bad tempo " + arg);
    }
    int64_t ticks = 0;
    if (word == "@meter") {
        if (!fractionTicks(arg, ticks)) return fail("bad meter " + arg);
        song_.barTicks = static_cast<int>(ticks);
        return true;
    }
    if (word == "@echo") {
        if (!fractionTicks(arg, ticks)) return fail("bad echo time " + arg);
        song_.echoTicks = ticks;
        in >> song_.echoFeedback >> song_.echoLevel;
        return true;
    }
    return fail("unknown header " + word);
}

// Sorts one line by its first non-blank character after the ';' comment is cut: '@' is a header,
// '$' a macro definition, anything else must be a track name, a colon and commands.
bool Parser::line(const std::string& raw) {
    std::string text = raw.substr(0, raw.find(';'));
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return true;
    text = text.substr(first);
    std::istringstream in(text);
    if (text[0] == '@') {
        std::string word;
        in >> word;
        return header(in, word);
    }
    if (text[0] == '$') {
        size_t j = 1;
        while (j < text.size() && isMacroChar(text[j])) ++j;
        const std::string name = text.substr(1, j - 1);
        const size_t eq = text.find('=', j);
        if (eq == std::string::npos) return fail("macro $" + name + " without '='");
        // $A += text appends to A and $A = text replaces it; spaces may stand between the name and
        // the sign.
        const bool append = eq > 0 && text[eq - 1] == '+';
        if (!append) macros_[name].clear();
        return expand(text.substr(eq + 1), macros_[name], 0);
    }
    size_t j = 0;
    while (j < text.size() && isIdent(text[j])) ++j;
    if (j == 0 || j >= text.size() || text[j] != ':') return fail("cannot read line: " + text);
    // Track commands index song_.instruments starting from instrument 0, so at least one
    // instrument must already exist.
    if (song_.instruments.empty()) return fail("a track comes before any instrument");
    // A track's lines are joined and read at the end, so a repeat may span several lines.
    std::string& body = bodies_[text.substr(0, j)];
    // The newline keeps one line's end from joining the next line's start: c4 and 8 on two lines
    // stay apart instead of reading as c48.
    body += '\n';
    return expand(text.substr(j + 1), body, 0);
}

// Plays each track from a fresh TrackState, then requires all tracks to end on the same tick and
// that tick to be a whole number of bars, e.g. 768 ticks is four 192-tick bars. Notes stay in
// track order, not sorted by start.
bool Parser::finish() {
    for (const auto& b : bodies_) {
        track_ = b.first;
        if (!sequence(b.second, 0, b.second.size(), tracks_[track_], false)) return false;
    }
    int64_t longest = 0;
    for (const auto& t : tracks_) longest = std::max(longest, t.second.pos);
    if (longest == 0) return fail("the song has no notes");
    if (longest % song_.barTicks) return fail("the song does not end on a bar line");
    for (const auto& t : tracks_)
        if (t.second.pos != longest)
            return fail("track " + t.first + " ends at tick " + std::to_string(t.second.pos) +
                        ", the song at " + std::to_string(longest));
    song_.lengthTicks = longest;
    return true;
}

}  // namespace

// Starts from a fresh Song, feeds the text line by line and prefixes each line's error with its
// 1-based number; errors from finish carry none, as the tracks are only played after the last
// line.
bool parseSong(const std::string& text, Song& song, std::string& error) {
    song = Song();
    Parser parser(song);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!parser.line(line)) {
            error = "line " + std::to_string(number) + ": " + parser.error;
            return false;
        }
    }
    if (!parser.finish()) {
        error = parser.error;
        return false;
    }
    return true;
}

}  // namespace snd
