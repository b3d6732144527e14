#include "GloamMapCompassActor.h"

#include "GloamMapManager.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"

IMPLEMENT_CLASS(AGloamMapCompassActor) {}

void AGloamMapCompassActor::PostBeginPlay() {
  UGloamMapManager* Manager = GetMapManager();
  if (!Manager) return;
  // The transform's first axis: the forward axis, scaled by the draw scale.
  Manager->mNorth = LocalToWorld().GetAxis(0);
}
