// The main window's settings file (the program's base name + ".ini" beside
// the program): its binding table, read at the first show and written at
// close, lives in Settings.cpp as members of TForm1.
#pragma once

// The tile marking parameters given to the tile set after each tiles load.
extern const char* const DefaultMarkParams;
