#include "Behaviors/GloamAIBehaviorIdle.h"

#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIFillInManager.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorIdle) { CONFIG(Engine); }

namespace {
// The code of the animation request that plays a fill-in.
constexpr INT FillInRequestCode = 1639;
}  // namespace

UBOOL UGloamAIBehaviorIdle::StartFillIn(const TArray<FGloamAIFillInOption>& _Options, INT _Caps) {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIBehaviorManager* Manager = mController ? mController->mBehaviorManager : nullptr;
  if (!Pawn || !Manager || mSubBehavior) return FALSE;
  UGloamAIFillInList* List = nullptr;
  for (const FGloamAIFillInOption& Option : _Options) {
    if ((List = Option.List) != nullptr) break;
  }
  if (!List) return FALSE;
  // The entry the request plays; the animation layer has no fill-in request of its own yet, so the
  // request carries only its code.
  const INT Entry = UGloamAIFillInManager::PickRandomFillin(List, _Caps);
  (void)Entry;
  UGloamPawnARAnimActionRequest* Request = ConstructObject<UGloamPawnARAnimActionRequest>(Pawn);
  Request->mID = FillInRequestCode;
  if (!Pawn->CanStartActionRequest(Request) || !Request->QueueOn(Pawn)) return FALSE;
  UGloamAIBehaviorMonitorFillinPlayback* Monitor = ConstructPooledObject<UGloamAIBehaviorMonitorFillinPlayback>(Pawn);
  Monitor->Init(mController);
  if (Manager->StartChildBehavior(this, Monitor)) return TRUE;
  Monitor->SetInUse(FALSE);
  Request->Leave(0);
  return FALSE;
}
