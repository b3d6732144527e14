// The map marker of a map actor: the map and the minimap show it while it is attached. Attaching
// registers it with the game's map viewer, detaching takes it off; it names the layer it is drawn
// on, and its owner's location is where.
#pragma once

#include "UnComponent.h"

class UGloamUIMapActorComponent : public UActorComponent {
  DECLARE_CLASS(UGloamUIMapActorComponent, UActorComponent, 0, GloamGame)

public:
  // Bits 0 and 1 go into the marker: shown at the minimap's edge, shown beyond its outer ring.
  DWORD mMarkerFlags = 0;
  // The icon's symbol (UGloamUIMapLayer::GetMapIconSymbol), and the kind of objective it stands
  // for (2 main, 3 side, 4 job).
  BYTE mIconKind = 0;
  BYTE mObjectiveKind = 0;
  // The viewer's layer (0 to 4) of a marker that stands for no objective.
  BYTE mLayerIndex = 0;

  // An objective's marker goes on that objective kind's layer.
  INT GetLayerIndex() const;

protected:
  void Attach() override;
  void Detach() override;
};
