// The parts of InitEngineExtensions, one per engine step the makers changed; each registers its
// listeners on the engine's hooks once.
#pragma once

// The engine object's start-up: its log lines, the level-streaming priority service, the
// viewport frame's size and the preparation of a map started from the command line.
void ListenToEngineStartup();
// Levels: their information, made with them or after their content is in, and their tickability.
void ListenToLevels();
// Map loading and map changes: the persistency service, the loading-progress tracker, the named
// load-map movie, the window title and the level-visibility cheat menu.
void ListenToMapLoading();
// The engine tick and the world tick: the one-time start-up step, level tickability, the
// smart-object tick manager, the debug render groups and the start-up movies' pause.
void ListenToTheTick();
// Console commands: the platform manager's link, the added "STAT" words and keywords.
void ListenToConsoleCommands();
// The debug commands: the room rebuild, the game's SHOW table and the touching-volume overlay.
void ListenToDebugConsoleCommands();
// The game viewport's draw: the extra clear, the touching-volume overlay, the HUD canvas, the
// aspect bars, the user-interface frame and the stats overlay.
void ListenToTheGameViewport();
// Package loading: a package with a bank level finishes once the level's sound banks are loaded.
void ListenToSoundBankChecks();
