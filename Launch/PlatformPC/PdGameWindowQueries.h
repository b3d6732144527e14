// The port's answers to the game's questions about its window (PdGameWindow.h): the application
// object's window and focus, and the HUD rectangle of the primary display region.
#pragma once

// Registers them for the process; the game window's creation does.
void RegisterPdGameWindowQueries();
