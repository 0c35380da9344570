// The player's controls in the window backend: the controls file read once SDL knows the
// keyboard's layout, the keys and pad buttons each game key answers to, and the texts that
// name them as printed on this keyboard (--controls, --help). The header needs no SDL.
#pragma once

#include <string>

#include "platform/kit/controls.h"

namespace kit {

// The controls file: configFolder()/controls.txt, "" when there is no such folder.
std::string controlsFilePath();

// Reads the controls file for the layout SDL's video knows now (call after the video is up);
// each problem is one line on standard error. The pads follow the new controls.
void loadPlayerControls();
// The controls in force (the defaults until loadPlayerControls).
const Controls& playerControls();

// Every game key with the keys and pad buttons that press it, as lines of a controls file,
// and the controls file's path: what --controls prints. Starts SDL's video for the layout
// (named as on a US keyboard where there is no display) and reads the file.
std::string controlsReport();
// A few lines for --help: what the keys do, named as printed on this keyboard.
std::string controlsHelp();

}  // namespace kit
