// The NPC's side of the fill-ins: what it can play, the counters the fill-in manager weighs it by,
// and the offer it hands its current behaviour.
#include "GloamPawn_NPC.h"

#include "Data/GSOConfigDataKinds.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIFillInManager.h"
#include "GloamSmartObject.h"

namespace {

// The fill-in configuration of the smart object the NPC uses; none outside one.
UGSOConfigDataFillIn* SmartObjectFillIns(AGloamPawn_NPC* _NPC) {
  AGloamSmartObject* Object = _NPC->mInteractingSmartObject;
  if (!Object) return nullptr;
  static const FName NAME_AIGroup(TEXT("AI"));
  return Cast<UGSOConfigDataFillIn>(Object->FindConfigDataType(UGSOConfigDataFillIn::StaticClass(), NAME_AIGroup));
}

constexpr FLOAT OnScreenCap = 10.f;
constexpr FLOAT MovingSpeed = 50.f;

}  // namespace

FGloamAIFillInCaps AGloamPawn_NPC::GetFillInCapabilities() {
  FGloamAIFillInCaps Result;
  if (IsInteracting()) {
    const UGSOConfigDataFillIn* Config = SmartObjectFillIns(this);
    // A smart object with a usable list replaces the waypoint's capabilities. With no
    // configuration or a table of another type, the code falls through to the waypoint entries
    // below.
    if (const UGloamAIFillInList* List = Config ? Cast<UGloamAIFillInList>(Config->mFillInsTable) : nullptr) {
      Result.Caps = List->Caps;
      Result.Weight = List->Weight;
      return Result;
    }
  }
  if (mWaypointFillInCaps.Num() > 0) {
    // The last entry counts, so one added on top hides the earlier ones until it is taken off.
    Result.Caps = mWaypointFillInCaps.Last().mCaps;
    Result.Weight = mWaypointFillInCaps.Last().mWeight;
  }
  return Result;
}

UBOOL AGloamPawn_NPC::HasFillInLists() {
  // While the NPC interacts, its own mFillIns are not consulted, even if the smart object offers
  // nothing. GetFillInConfigList follows the same rule, and the two must agree.
  if (IsInteracting()) {
    const UGSOConfigDataFillIn* Config = SmartObjectFillIns(this);
    return Config && Config->mFillInsTable;
  }
  return mFillIns.Num() > 0;
}

void AGloamPawn_NPC::GetFillInConfigList(TArray<UObject*>& _Out) {
  _Out.Reset();
  if (IsInteracting()) {
    const UGSOConfigDataFillIn* Config = SmartObjectFillIns(this);
    if (Config && Config->mFillInsTable) _Out.AddItem(Config->mFillInsTable);
    return;
  }
  _Out += mFillIns;
}

UBOOL AGloamPawn_NPC::RequestFillIn(const TArray<FGloamAIFillInOption>& _Options) {
  if (_Options.Num() == 0 || !PassesActorChecks() || IsDead()) return FALSE;
  AGloamAIController* AI = Cast<AGloamAIController>(Controller);
  if (!AI || AI->IsPendingKillActor() || !AI->mBehaviorManager) return FALSE;
  UGloamAIBehavior* Current = AI->mBehaviorManager->mLeafBehavior;
  // The offer goes to the leaf behaviour, and just between its start and its end; outside that
  // span the request is refused.
  if (!Current || !Current->IsStarted() || Current->IsEnded()) return FALSE;
  return Current->StartFillIn(_Options, GetFillInCapabilities().Caps);
}

void AGloamPawn_NPC::UpdateFillInCounters(FLOAT _DeltaTime, FLOAT _WorldTime) {
  if (IsDead()) return;
  if (IsPlayingFillIn()) mFillInPlayTime += _DeltaTime;
  mFillInHalvingClock += _DeltaTime;
  if (mFillInHalvingClock >= UGloamAIFillInManager::PlayTimeHalvingPeriod) {
    // Subtracting the period keeps the time that ran past it, so the halvings do not drift. Older
    // play time fades: 40 seconds become 20 after one period and 10 after two if nothing plays
    // meanwhile.
    mFillInHalvingClock -= UGloamAIFillInManager::PlayTimeHalvingPeriod;
    mFillInPlayTime *= 0.5f;
  }
  // A gap in rendering shorter than the grace time keeps both counters. Once it is reached they
  // drop to zero at once instead of fading.
  if (_WorldTime - LastRenderTime >= UGloamAIFillInManager::OnScreenGrace) {
    mFillInOnScreenTime = 0.f;
    mFillInOnScreenMovingTime = 0.f;
    return;
  }
  mFillInOnScreenTime = Min(mFillInOnScreenTime + _DeltaTime, OnScreenCap);
  // Compared as squares, so a speed of 50 means 2500. Falling or other physics add no moving time,
  // however fast the NPC is.
  if (Physics == PHYS_Walking && Velocity.SizeSquared() > MovingSpeed * MovingSpeed) {
    mFillInOnScreenMovingTime = Min(mFillInOnScreenMovingTime + _DeltaTime, OnScreenCap);
  }
}
