/*
 * Decides arrival by the pawn's movement state instead of by distance, and tells the pawn how it
 * arrived. The first query stores the pawn's id, and later ones look the pawn up again through
 * that id. A true result has a side effect: one of the pawn's two arrival methods has already run.
 */
#include "GloamGoalReached_Precise.h"

#include "AIPawnCollection.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"

IMPLEMENT_CLASS(UGloamKynapseModifierDetectGoalReached_Precise) { CONFIG(Engine); }

const Ky::ClassInfo*& FGloamGoalReachedPrecise::StaticClassInfo() {
  static const Ky::ClassInfo* Info = nullptr;
  return Info;
}

Ky::Object* FGloamGoalReachedPrecise::Create() { return new FGloamGoalReachedPrecise; }

const Ky::ClassInfo* FGloamGoalReachedPrecise::GetClass() const { return StaticClassInfo(); }

bool FGloamGoalReachedPrecise::IsGoalReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Goal) {
  if (!mbStarted) {
    mbStarted = true;
    const Ky::ClassInfo* Class = _Bot.GetClass();
    const APawn* Own = Class && Class->IsA(KynapseBot::StaticClass()) ? static_cast<KynapseBot&>(_Bot).Pawn : nullptr;
    PawnId = Own ? Own->mPawnId : 0;
  }
  APawn* Pawn = GEngine && GEngine->AIPawnCollection ? GEngine->AIPawnCollection->FindPawn(PawnId) : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
  // A missing engine or collection, a failed lookup and a pawn that is not an NPC all count as not
  // reached.
  if (!NPC || !NPC->IsMovementState7()) return false;
  const FVector Current = KyKitToEngine(FVector(_Position.X, _Position.Y, _Position.Z));
  const FVector Goal = KyKitToEngine(FVector(_Goal.X, _Goal.Y, _Goal.Z));
  FLOAT Lower = 0.f, Upper = 0.f;
  NPC->GetPreciseStepLimits(Lower, Upper);
  const FLOAT Height = Goal.Z - Current.Z;
  // With limits of -10 and 40, a goal 40 above the current position is within the step and one 41
  // above is beyond it.
  if (Height >= Lower && Height <= Upper) NPC->OnPreciseArrival(Current, Goal);
  else NPC->OnPreciseArrivalBeyondStep(Goal, Current);
  return true;
}

UBOOL UGloamKynapseModifierDetectGoalReached_Precise::CreateNativeModifier() { return BuildRegistered<FGloamGoalReachedPrecise>(); }
