/*
 * Holds facial animation lists as properties and converts them to the FaceFX library's own set
 * type on request.
 */
#include "UnFaceFX.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FFaceFXAnimEntry, Engine) {
  PROPERTY(Group);
  PROPERTY(Name);
  PROPERTY(Duration);
}

IMPLEMENT_CLASS(UFaceFXAnimSet) { PROPERTY(Animations); }

IMPLEMENT_CLASS(UFaceFXAsset) { PROPERTY(DefaultAnimSets); }

// Rebuilds the member KitSet on each call, so changed entries are picked up. The returned
// reference lives as long as this object, and its contents are replaced by the next call.
const FaceFX::FAnimSet& UFaceFXAnimSet::GetKitSet() {
  KitSet.Name = GetName().GetStdString();
  KitSet.Animations.clear();
  for (const FFaceFXAnimEntry& Entry : Animations) {
    KitSet.Animations.push_back({Entry.Group.GetStdString(), Entry.Name.GetStdString(), Entry.Duration});
  }
  return KitSet;
}
