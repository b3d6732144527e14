// Turns references to a level content's actors (the templates) into references to the actors placed
// from them: Placed[i] is the actor spawned from Templates[i]. Serialize an object through it.
#pragma once

#include "UnArray.h"
#include "UnGC.h"

#include <unordered_map>

class AActor;

class FPlacedActorReferences : public FReferenceCollectorArchive {
public:
  FPlacedActorReferences(const TArray<AActor*>& Templates, const TArray<AActor*>& Placed);
  // A further object the level made from one of its content's (the world information's copy of a
  // streaming level).
  void Add(const UObject* Template, UObject* Made) { Map[Template] = Made; }
  void HandleObjectReference(UObject*& Object) override;

private:
  std::unordered_map<const UObject*, UObject*> Map;
};
