// The checksum of the game state (shell/checksum.cpp).
#pragma once

// A 64-bit FNV-1a hash over every global and table of the game's state.
unsigned long long gameStateChecksum();
