// The grid component of the crowd and ambient-actor system: a primitive whose bounds are whatever
// the system sets, never recomputed by the primitive's own bounds update.
#pragma once

#include "UnPrimitiveComponent.h"

class UGloamIAVGridComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamIAVGridComponent, UPrimitiveComponent, 0, GloamGame)

public:
  void UpdateBounds() override {}
};
