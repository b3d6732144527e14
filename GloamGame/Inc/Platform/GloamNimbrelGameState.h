// The game's provider of the online subsystem's game state: the campaign progress of the
// statistics tracker and the hero's location.
#pragma once

// Installs the provider once (the game module's start-up).
void RegisterNimbrelGameState();
