// Recording a session as a key script (written beside its name, renamed when complete), and
// the verdict on a replay.
#include "shell/recording.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs/guarded_io.h"
#include "shell/key_script.h"

KeyRecording::~KeyRecording() {
    if (!file) return;
    std::fclose(file);
    kit::discardFile(temporary);
}

std::string recordingTargetProblem(const std::string& name) {
    switch (kit::kindOfName(name)) {
    case kit::NameKind::Missing:
    case kit::NameKind::Regular: return "";
    case kit::NameKind::Folder: return "a folder, not a file";
    case kit::NameKind::Link: return "a link; name the file itself";
    case kit::NameKind::Other: return "a device or pipe, not a file";
    case kit::NameKind::Unknown: break;
    }
    return "cannot tell what it is";
}

bool KeyRecording::open(const std::string& name) {
    path = name;
    // Recordings of earlier runs that were killed or crashed are kept, never replaced or
    // deleted: named once, so that they do not pile up unseen.
    const std::vector<std::string> left = kit::leftBeside(name);
    if (!left.empty()) {
        std::string names;
        for (const std::string& file : left) names += (names.empty() ? "" : ", ") + file;
        std::fprintf(stderr, "brellimar2: %s unfinished recording%s to %s kept (a key script up to where it stopped): %s\n",
                     left.size() == 1 ? "an" : std::to_string(left.size()).c_str(), left.size() == 1 ? "" : "s",
                     name.c_str(), names.c_str());
    }
    std::string error;
    file = kit::createBeside(name, temporary, error);
    if (!file) {
        fail(error);
        return false;
    }
    return true;
}

// Each line reaches the file at once: a game killed or crashed leaves every line so far.
void KeyRecording::write(const std::string& line) {
    if (!file) return;
    if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) < 0 || std::fflush(file) != 0)
        fail(std::strerror(errno));
}

void KeyRecording::comment(const std::string& text) { write("# " + text); }

void KeyRecording::pass(long frame, unsigned heldKeys) {
    if (!file || heldKeys == held) return;
    held = heldKeys;
    const std::vector<int>& codes = scriptKeyCodes();
    std::vector<int> down;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (heldKeys & (1u << i)) down.push_back(codes[i]);
    write(keyScriptLine(frame, down));
}

bool KeyRecording::finish(long lastPass, unsigned long long checksum) {
    write(keyScriptEndLine(lastPass, checksum));
    if (!file) return false;
    bool ok = std::fflush(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && ok) ok = false, error = errno;
    file = nullptr;
    if (!ok) {
        fail(std::strerror(error));
        return false;
    }
    // The recording is complete: from here on it is never deleted. A name that became
    // something else than a file during the session is not replaced.
    std::string problem = recordingTargetProblem(path);
    if (problem.empty() && kit::moveOnto(temporary, path, problem)) return true;
    std::fprintf(stderr, "brellimar2: cannot record to %s: %s; the recording is kept in %s\n", path.c_str(),
                 problem.c_str(), temporary.c_str());
    return false;
}

// Reports once, then drops the unfinished recording: the game goes on without it.
void KeyRecording::fail(const std::string& what) {
    std::fprintf(stderr, "brellimar2: cannot record to %s: %s\n", path.c_str(), what.c_str());
    if (file) std::fclose(file);
    file = nullptr;
    if (!temporary.empty()) kit::discardFile(temporary);
}

std::string replayVerdict(long lastPass, unsigned long long checksum, long endPass,
                          unsigned long long recorded, bool endedByGame) {
    if (lastPass == endPass && checksum == recorded)
        return "replay verified at pass " + std::to_string(endPass);
    if (lastPass == endPass)
        return "replay diverged: checksum " + checksumText(checksum) + " at pass " +
               std::to_string(endPass) + ", recorded " + checksumText(recorded);
    if (endedByGame)
        return "replay diverged: the game ended at pass " + std::to_string(lastPass) +
               ", before the recorded end at pass " + std::to_string(endPass);
    return "replay stopped at pass " + std::to_string(lastPass) + ", before the recorded end at pass " +
           std::to_string(endPass);
}

std::string replayWithoutEnd(long lastPass, long lastLine, bool recording) {
    const std::string what = recording ? "the recording has no end line (cut short)" : "the key script has no end line";
    if (lastPass >= lastLine) return "replay played to the last line at pass " + std::to_string(lastLine) + "; " + what + ": nothing to verify";
    return "replay stopped at pass " + std::to_string(lastPass) + ", before the last line at pass " +
           std::to_string(lastLine) + "; " + what;
}
