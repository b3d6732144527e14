#include "GloamPathNodeReached_FootStepsPlanner.h"

#include "KyBot.h"
#include "KynapseBot.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner) { CONFIG(Engine); }

const Ky::ClassInfo*& FGloamPathNodeReachedFootStepsPlanner::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamPathNodeReachedFootStepsPlanner::Create() { return new FGloamPathNodeReachedFootStepsPlanner; }

const Ky::ClassInfo* FGloamPathNodeReachedFootStepsPlanner::GetClass() const { return StaticClassInfo(); }

bool FGloamPathNodeReachedFootStepsPlanner::IsPathNodeReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Node) {
  if (!mbStarted) {
    mbStarted = true;
    bReached = 0;
    const Ky::ClassInfo* Class = _Bot.GetClass();
    const APawn* Pawn = Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot&>(_Bot).Pawn : nullptr;
    PawnId = Pawn ? Pawn->mPawnId : 0;
  }
  if (bReached) {
    bReached = 0;
    return true;
  }
  return Ky::DetectPathNodeReachedDistance2D5::IsPathNodeReached(_Bot, _Position, _Node);
}

UBOOL UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner::CreateNativeModifier() { return BuildRegistered<FGloamPathNodeReachedFootStepsPlanner>(); }
