/*
 * Two level-script actions. The first sends a stimulus event about the hero to its target NPCs,
 * asks one named smart object to react, and marks the hero with a flag while that reaction is
 * held. UpdateOp drives both sends, and the hero's flag and a static timer carry the hold from one
 * update to the next. The second action writes reflection values into the world info.
 */
#include "GloamSeqAct_SendStimulus.h"

#include "GloamAIEventStimulus.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSeqAct_SendStimulus) {}

IMPLEMENT_CLASS(UGloamSeqAct_SetReflectionIntensity) {
  CONFIG(Engine);
  PROPERTY_BOOL(bSetIntensity, CPF_Edit);
  PROPERTY_BOOL(bSetSecondIntensity, CPF_Edit);
  PROPERTY(mIntensity, CPF_Edit);
  PROPERTY(mSecondIntensity, CPF_Edit);
}

// Static, so actions of this class share one countdown, just as the flag it times sits on the one
// hero.
FLOAT UGloamSeqAct_SendStimulus::StimulusTimer = 0.f;

namespace {

const TCHAR* const ListeningSmartObjectName = TEXT("GloamSmartObject_77");
// The event the listening smart object's behaviour takes.
const TCHAR* const ListeningSmartObjectEvent = TEXT("634");

UBOOL IsUsablePawn(const APawn* _Pawn) { return IsLiveActor(_Pawn) && _Pawn->IsAliveAndWell(); }

// The first actor with the name ends the search: if it is of another class the cast gives null and
// later actors are not tried.
AGloamSmartObject* FindSmartObject(UWorld* _World, FName _Name) {
  if (!_World) return nullptr;
  for (ULevel* Level : _World->Levels) {
    if (!Level) continue;
    for (AActor* Actor : Level->Actors) {
      if (Actor && Actor->GetFName() == _Name) return Cast<AGloamSmartObject>(Actor);
    }
  }
  return nullptr;
}

}  // namespace

UBOOL UGloamSeqAct_SendStimulus::UpdateOp(FLOAT _DeltaTime) {
  // The targets' AI first.
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!IsUsablePawn(Hero)) return FALSE;
  if (Hero->mPawnFlags & GLOAMPAWN_StimulusSent) {
    // With a hold of 1.0 s and updates of 0.4 s the timer runs 0.6, 0.2, -0.2, so the third update
    // clears the flag and finishes.
    StimulusTimer -= _DeltaTime;
    if (StimulusTimer > 0.f) return FALSE;
    Hero->mPawnFlags &= ~GLOAMPAWN_StimulusSent;
    return TRUE;
  }
  Hero->mPawnFlags |= GLOAMPAWN_StimulusSent;
  StimulusTimer = FlagHoldTime;
  const UBOOL bHeard = NotifyListeningSmartObject(Hero);
  SendStimuli(Hero);
  // Only a request the smart object took needs the hold. Otherwise the flag is dropped in the same
  // update and the action is done.
  if (bHeard) return FALSE;
  Hero->mPawnFlags &= ~GLOAMPAWN_StimulusSent;
  return TRUE;
}

void UGloamSeqAct_SendStimulus::DeActivated() {
  Super::DeActivated();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  // Also covers an action that ends in the middle of a hold, before UpdateOp could clear the flag.
  if (IsUsablePawn(Hero)) Hero->mPawnFlags &= ~GLOAMPAWN_StimulusSent;
}

void UGloamSeqAct_SendStimulus::SendStimuli(AGloamPawn_Hero* _Hero) {
  TArray<UObject*> Targets;
  GetObjectVars(Targets, TEXT("Target"));
  for (UObject* Target : Targets) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Target);
    if (!IsUsablePawn(NPC)) continue;
    UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
    Stimulus->InitEvent(NPC, StimulusKind, _Hero->Location, _Hero->mRoomLocation, _Hero->GetCurrentRoomId());
    Stimulus->mSeverity = 2;
    Stimulus->mSource = _Hero;
    NPC->SendStimulusEvent(Stimulus);
  }
}

UBOOL UGloamSeqAct_SendStimulus::NotifyListeningSmartObject(AGloamPawn_Hero* _Hero) {
  AGloamSmartObject* Listener = FindSmartObject(_Hero->GetWorld(), FName(ListeningSmartObjectName));
  if (!IsLiveActor(Listener) || !Listener->PassesGateB()) return FALSE;
  const FGloamSORequestResult Result = Listener->RequestCustomBTEvent(_Hero, FName(ListeningSmartObjectEvent), NAME_None);
  return Result.ResultMatchesMode(0);
}

void UGloamSeqAct_SetReflectionIntensity::Activated() {
  Super::Activated();
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return;
  // Each value has its own switch, so one that is off leaves the world's current value alone.
  if (bSetIntensity) Info->ReflectionValues[0] = mIntensity;
  if (bSetSecondIntensity) Info->ReflectionValues[1] = mSecondIntensity;
}
