// The Engine library's registration: the Core library's packages, then the port's changes to engine
// functions (their hooks), the Engine package and the game's animation additions.
#pragma once

void RegisterEngineNatives();
