// How a mesh's collision serves the collision queries, per trace purpose (0..15): ignored, its
// simple collision or its triangles. Components, meshes and the engine's defaults each may hold
// one; the first in a component's chain that answers decides (GetTraceCollisionUsage).
#pragma once

#include "UnCollision.h"
#include "UnObject.h"

class UTraceCollisionMeshUsage : public UObject {
  DECLARE_CLASS(UTraceCollisionMeshUsage, UObject, 0, Engine)

public:
  // One answer per trace purpose (COLLISIONRESPONSE_*; any other value: no answer).
  BYTE Usage[COLLISIONCHANNEL_Num];

  UTraceCollisionMeshUsage();

  // TRUE when the usage answers for the purpose. A purpose of 16 or more answers without changing
  // anything, so that the caller's default stands.
  static UBOOL Lookup(const UTraceCollisionMeshUsage* UsageObject, INT TracePurpose, UBOOL& bInOutSimple,
                      UBOOL& bOutIgnore);
};
