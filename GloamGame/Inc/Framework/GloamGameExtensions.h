// The game module's changes to engine steps, registered once on the engine's hooks by the module's
// registration (RegisterGloamGameNatives): the world information's loaded step and the map
// information a seamless map change carries over (GloamMapInfo.h), and the game's steps of the
// world tick.
#pragma once

void InitGloamGameExtensions();
