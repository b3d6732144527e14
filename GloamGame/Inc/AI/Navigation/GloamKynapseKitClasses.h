// The game's own classes in the navigation kit: modifiers and constraints its NPCs' bots are set up
// with by name ("GloamSteering_SimpleBiped", "GloamComputeTargetPoint", ...). Each stands on the
// kit's class of its role and keeps that class's behaviour; they are registered before the kit
// starts, so that modifier settings and bots find them in the kit's class registry.
#pragma once

// Enters the game's kit classes in the kit's class registry (once; again does nothing).
void RegisterGloamKynapseKitClasses();
