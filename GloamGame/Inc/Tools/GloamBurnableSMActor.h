// A static mesh that fire can catch: NPCs that see one report it, and NPCs in a chase hand it on
// to the others through the AI manager.
#pragma once

#include "UnStaticMeshComponent.h"

class AGloamBurnableSMActor : public AStaticMeshActor {
  DECLARE_CLASS(AGloamBurnableSMActor, AStaticMeshActor, 0, GloamGame)
};
