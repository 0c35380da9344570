// Finding the data folder when the game is started from somewhere else (a desktop menu,
// another folder): the game reads "./Data/", so it moves its working directory to the
// folder that holds Data/ before it loads anything.
#pragma once

#include <functional>
#include <string>

namespace kit {

// The folder to work in, given the executable's folder, where an installed game keeps its
// data relative to it (e.g. "../share/brellimar2") and a test for "this Data folder is the
// game's". Looks at ./Data (answer: "" = stay), then <exeDir>/Data, then
// <exeDir>/<installed>/Data. Found nowhere: "" as well, and the game runs black and silent.
std::string dataFolderToEnter(const std::string& exeDir, const std::string& installed,
                              const std::function<bool(const std::string&)>& isGameData);

// Moves the working directory to the data folder's home when ./Data is not the game's. A
// Data folder counts when it holds the stage file Mapdata.txt, so an unrelated ~/Data does
// not stop a game started from the desktop menu (which starts it in the home folder). The
// executable's folder comes from the platform's own record of it. Returns the folder entered, "" for none.
// Called by the game's entry point before the kit starts.
std::string enterDataFolder(const std::string& installed);

// True when `folder` holds a folder named Data (a link to one counts). Says nothing of its
// contents: --data takes any Data folder, and reports only a folder that has none.
bool holdsDataFolder(const std::string& folder);

}  // namespace kit
