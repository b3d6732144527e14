/*
 * Adds to the 2.5D distance check of a Kynapse path-node detector a second way for a node to count
 * as reached.
 */
#include "GloamPathNodeReached_FootStepsPlanner.h"

#include "KyBot.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner) { CONFIG(Engine); }

// Hands out the slot by reference so that it can be filled later; GetClass returns null until
// then.
const Ky::ClassInfo*& FGloamPathNodeReachedFootStepsPlanner::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamPathNodeReachedFootStepsPlanner::Create() { return new FGloamPathNodeReachedFootStepsPlanner; }

const Ky::ClassInfo* FGloamPathNodeReachedFootStepsPlanner::GetClass() const { return StaticClassInfo(); }

bool FGloamPathNodeReachedFootStepsPlanner::IsPathNodeReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Node) {
  // TakeReached is asked first, and the distance test is skipped when it returns true.
  return TakeReached(_Bot) || Ky::DetectPathNodeReachedDistance2D5::IsPathNodeReached(_Bot, _Position, _Node);
}

UBOOL UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner::CreateNativeModifier() { return BuildRegistered<FGloamPathNodeReachedFootStepsPlanner>(); }
