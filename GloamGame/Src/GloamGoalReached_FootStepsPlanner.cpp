/*
 * Answers whether a bot's goal is reached from a one-shot mark first, falling back on the
 * inherited distance test only when no mark is waiting.
 */
#include "GloamGoalReached_FootStepsPlanner.h"

#include "KyBot.h"
#include "KynapseBot.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamKynapseModifierDetectGoalReached_FootStepsPlanner) { CONFIG(Engine); }

const Ky::ClassInfo*& FGloamGoalReachedFootStepsPlanner::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamGoalReachedFootStepsPlanner::Create() { return new FGloamGoalReachedFootStepsPlanner; }

const Ky::ClassInfo* FGloamGoalReachedFootStepsPlanner::GetClass() const { return StaticClassInfo(); }

bool FGloamFootStepsReachMark::TakeReached(Ky::Bot& _Bot) {
  if (!mbStarted) {
    mbStarted = true;
    // The first query drops a mark set before it, so only marks raised after that call count.
    bReached = 0;
    const Ky::ClassInfo* Class = _Bot.GetClass();
    // The class check must come before the downcast, which would be undefined on another kind of
    // bot; such a bot gets id 0.
    const APawn* Pawn = Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot&>(_Bot).Pawn : nullptr;
    PawnId = Pawn ? Pawn->mPawnId : 0;
  }
  if (!bReached) return false;
  bReached = 0;
  return true;
}

bool FGloamGoalReachedFootStepsPlanner::IsGoalReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Goal) {
  return TakeReached(_Bot) || Ky::DetectGoalReachedDistance2D5::IsGoalReached(_Bot, _Position, _Goal);
}

UBOOL UGloamKynapseModifierDetectGoalReached_FootStepsPlanner::CreateNativeModifier() { return BuildRegistered<FGloamGoalReachedFootStepsPlanner>(); }
