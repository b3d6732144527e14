// The game's additions to the engine's animation: the node kinds it adds to the handler table
// (the 2D parametric blend, the input-driven nodes, sub-trees and slot sequences), the decoder of
// its wavelet-compressed blocks and the shared notifies of the sequence events. The Engine
// library's registration (RegisterEngineNatives) calls it once the Engine package is registered;
// calling it again changes nothing.
#pragma once

void RegisterEngineAnimationAdditions();
