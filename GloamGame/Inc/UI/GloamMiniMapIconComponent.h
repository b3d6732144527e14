// The icon of a minimap marker: the map and the minimap show it while it is attached to an actor.
#pragma once

#include "UnComponent.h"

class UGloamMiniMapIconComponent : public UActorComponent {
  DECLARE_CLASS(UGloamMiniMapIconComponent, UActorComponent, 0, GloamGame)

public:
  // Bits 0 and 1: the marker's flags.
  DWORD mIconFlags = 0;
  // Which icon, and the kind of objective it stands for.
  BYTE mIconIndex = 0;
  BYTE mObjectiveKind = 0;
};
