/*
 * Drives a running challenge as a state machine over one shared context. The root state locks
 * input and opens a countdown as its child; the countdown gives way to a start state, which
 * unlocks input and leads into a loop of waiting and chain states. Loot that arrives while waiting
 * is parked in the context's mPendingLoot and counted when the chain state enters. Broadcasts
 * reach a state through the receiver it binds on entry, Update sets flags, and CheckOwnTransition
 * turns the flags into the next state. The Ghost context also picks each next target and places a
 * marker.
 */
#include "GloamChallengeModeStates.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "GSOPickUpObject.h"
#include "GloamActionMapManager.h"
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "GloamUIComponentManager.h"
#include "AkSoundAssets.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnCString.h"
#include "UnPackage.h"
#include "UnRandom.h"
#include "UnCollision.h"
#include "UnMath.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// The lock level of the challenge's input lock.
constexpr BYTE ChallengeLockLevel = 2;

UGloamChallengeModeAudioSettings* Audio(const FGloamChallengeModeContext* _Context) {
  return _Context && _Context->mSettings ? _Context->mSettings->mAudioSettings : nullptr;
}

UGloamActionMapManager* ActionMaps() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Player->mActionMapManager : nullptr;
}

void UnlockInput() {
  if (UGloamActionMapManager* Maps = ActionMaps()) Maps->UnlockAllGroups(ChallengeLockLevel);
}

void ShowTimerHUD(const FGloamChallengeModeContext* _Context, UBOOL _bShow) {
  if (!_Context->mUIComponentManager) return;
  if (_bShow) _Context->mUIComponentManager->ShowComponent(GLOAMUI_ChallengeTimer, UIHIDE_Overlay);
  else _Context->mUIComponentManager->HideComponent(GLOAMUI_ChallengeTimer, UIHIDE_Overlay);
}

void OnStateMessage(const FBroadcastMessage* _Message, void* _State) {
  if (_Message) static_cast<FGloamChallengeState*>(_State)->OnMessage(*_Message);
}

// The item of an inventory message when it is challenge loot; null otherwise.
UObject* ChallengeLootOf(const FGloamChallengeModeContext* _Context, const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ItemCountChanged) return nullptr;
  const FBroadcastValue* Name = _Message.GetValue(0);
  const FName ItemName = Name ? Name->GetName() : NAME_None;
  UObject* Item = FGloamChallengeModeContext::FindItem(ItemName);
  return _Context->IsChallengeLoot(ItemName, Item) ? Item : nullptr;
}

}  // namespace

// -- The common state -----------------------------------------------------------------------------

FGloamChallengeState::FGloamChallengeState(FGameStateMachine& _Machine)
    : FGameState(_Machine), mContext(static_cast<FGloamChallengeModeContext*>(_Machine.GetUserPointer())) {}

// The receiver holds a raw pointer to the state, so it must be unbound before the state is gone.
// Unsubscribe clears mReceiver, which makes a second call after OnExit do nothing.
FGloamChallengeState::~FGloamChallengeState() { Unsubscribe(); }

void FGloamChallengeState::Subscribe() {
  UBroadcastSubscriber* Subscriber = mContext && mContext->mBroadcaster ? mContext->mBroadcaster->mSubscriber : nullptr;
  if (!Subscriber) return;
  mReceiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
  mReceiver->Bind(Subscriber, &OnStateMessage, this, FALSE);
}

void FGloamChallengeState::Unsubscribe() {
  if (mReceiver) mReceiver->Unbind();
  mReceiver = nullptr;
}

// OnLeave runs before Unsubscribe and is skipped when the challenge was destroyed or aborted; in
// those cases no chain is closed with EndChain and no end sound plays.
void FGloamChallengeState::OnExit() {
  const INT Reason = mContext ? mContext->mEndReason : 0;
  if (Reason != CHALLENGEEND_Destroyed && Reason != CHALLENGEEND_Aborted) OnLeave();
  Unsubscribe();
}

// The challenge-wide end is checked before the state's own wishes, so mEnded or mScoringStopped
// leads to the terminal state whatever the state's flags say. _Out is reset first, and a
// CheckOwnTransition that leaves it alone means no change.
void FGloamChallengeState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (mContext && (mContext->mEnded || mContext->mScoringStopped)) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    return;
  }
  CheckOwnTransition(_Out);
}

namespace {

// -- Chain states -----------------------------------------------------------------------------------

class FChallengeChainState : public FGloamChallengeState {
public:
  using FGloamChallengeState::FGloamChallengeState;

  // Time and count begin at zero. Loot parked by the waiting state is counted here, so the item
  // that opened the chain belongs to it.
  void OnEnter() override {
    Subscribe();
    mChainTime = 0.f;
    mChainCount = 0;
    mbChainOver = FALSE;
    if (mContext->mScoreHUD) mContext->mScoreHUD->SetChainVisible(TRUE);
    const TArray<UObject*> Pending = mContext->mPendingLoot;
    mContext->mPendingLoot.Empty();
    for (UObject* Item : Pending) CountLootItem(Item);
  }
  void Update(FLOAT _DeltaTime) override {
    if (mContext->mScoreHUD) mContext->mScoreHUD->SetChainTimeLeft(appTrunc(mChainTime + 0.5f));
    mChainTime -= _DeltaTime;
    // The flag is cleared only in OnEnter, so loot counted after the time ran out does not reopen
    // this chain.
    if (mChainTime <= 0.f) mbChainOver = TRUE;
    mContext->PlayUpdate(_DeltaTime);
  }
  void OnMessage(const FBroadcastMessage& _Message) override {
    mContext->OnMessage(_Message);
    mContext->OnChainMessage(_Message);
    if (FGloamChallengeModeContext::IsPickpocketWithItems(_Message)) mContext->OnChainPickpocket();
    if (UObject* Item = ChallengeLootOf(mContext, _Message)) CountLootItem(Item);
  }
  void CountLootItem(UObject* _Item) override {
    mContext->CountLoot(mChainCount, mChainTime, _Item);
    mContext->PublishInteger(BROADCAST_ChallengeLootCounted, mContext->mCommonLootCollected);
  }
  void OnLeave() override { mContext->EndChain(mChainCount); }

  INT mChainCount = 0;
  UBOOL mbChainOver = FALSE;
  FLOAT mChainTime = 0.f;
};

class FChallengeWaitingState;
class FChallengeTimedWaitingState;

class FChallengeChainChainState : public FChallengeChainState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeChainState::FChallengeChainState;
  void OnEnter() override {
    FChallengeChainState::OnEnter();
    ShowTimerHUD(mContext, FALSE);
  }

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override;
};

class FChallengeTimerChainState : public FChallengeChainState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeChainState::FChallengeChainState;

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override;
};

class FChallengeGhostChainState : public FChallengeChainState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeChainState::FChallengeChainState;
  void OnEnter() override {
    // Cleared before the base call, because that call counts the pending loot through the
    // CountLootItem override below and may set the flag. Clearing it afterwards would lose the
    // marker request.
    mbMarkerRequested = FALSE;
    FChallengeChainState::OnEnter();
  }
  void Update(FLOAT _DeltaTime) override {
    if (mbMarkerRequested) {
      // One frame passes before the next marker, so the item just taken is gone from the world.
      if (mFrames > 0) {
        Ghost().PlaceNextMarker();
        mbMarkerRequested = FALSE;
      }
      // Loot sets the counter to 0, the first Update raises it to 1, and the second finds 1 and
      // places the marker. The next request starts from 0 again.
      ++mFrames;
    }
    FChallengeChainState::Update(_DeltaTime);
  }
  // Replaces the base counting entirely, so BROADCAST_ChallengeLootCounted is not published from
  // here. A marker is requested just for items on which CountGhostLoot returns true.
  void CountLootItem(UObject* _Item) override {
    if (Ghost().CountGhostLoot(mChainCount, mChainTime, _Item)) {
      mbMarkerRequested = TRUE;
      mFrames = 0;
    }
  }

  UBOOL mbMarkerRequested = FALSE;
  INT mFrames = 0;

protected:
  FGloamChallengeModeGhostContext& Ghost() const { return static_cast<FGloamChallengeModeGhostContext&>(*mContext); }
  void CheckOwnTransition(FGameStateTransition& _Out) override;
};

// -- Waiting states ---------------------------------------------------------------------------------

class FChallengeWaitingBase : public FGloamChallengeState {
public:
  using FGloamChallengeState::FGloamChallengeState;
  void OnEnter() override {
    Subscribe();
    mbLootArrived = FALSE;
    if (mContext->mScoreHUD) mContext->mScoreHUD->SetChainVisible(FALSE);
  }
  void Update(FLOAT _DeltaTime) override { mContext->PlayUpdate(_DeltaTime); }
  void OnMessage(const FBroadcastMessage& _Message) override {
    mContext->OnMessage(_Message);
    if (UObject* Item = ChallengeLootOf(mContext, _Message)) {
      // The item is parked, not counted: the chain state takes the list on entry, so several items
      // arriving before the switch all count toward the new chain.
      mContext->mPendingLoot.AddItem(Item);
      mbLootArrived = TRUE;
    }
  }

  UBOOL mbLootArrived = FALSE;
};

class FChallengeWaitingState : public FChallengeWaitingBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeWaitingBase::FChallengeWaitingBase;

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override {
    if (!mbLootArrived) return;
    _Out = mContext->GetChallengeType() == CHALLENGE_Ghost ? FGameStateTransition::Replace(&ConstructGameState<FChallengeGhostChainState>)
                                                           : FGameStateTransition::Replace(&ConstructGameState<FChallengeTimerChainState>);
  }
};

class FChallengeTimedWaitingState : public FChallengeWaitingBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeWaitingBase::FChallengeWaitingBase;
  // Each entry starts again from the full time limit, so finishing a chain gives the player the
  // whole wait anew. If the settings are not of the timed class, the limit is 0.
  void OnEnter() override {
    FChallengeWaitingBase::OnEnter();
    mbTimedOut = FALSE;
    const auto* Settings = Cast<UGloamChallengeModeTimedSettings>(mContext->mSettings);
    mRemaining = Settings ? Settings->mTimeLimit : 0.f;
    if (mContext->mTimerHUD) mContext->mTimerHUD->SetEndingVisible(TRUE);
    ShowTimerHUD(mContext, TRUE);
  }
  void Update(FLOAT _DeltaTime) override {
    const INT Shown = appTrunc(mRemaining + 0.5f);
    // The warning needs both a timer HUD and a true result from SetTimeLeft. With rounding, it can
    // start once less than 10.5 seconds remain, when 10 is shown.
    if (mContext->mTimerHUD && mContext->mTimerHUD->SetTimeLeft(Shown) && Shown <= 10)
      mContext->PlaySound(Audio(mContext) ? Audio(mContext)->mTimeWarningEvent : nullptr);
    mRemaining = Max(0.f, mRemaining - _DeltaTime);
    // At zero the timeout is held back while IsVerozadaPlaying returns true; loot that arrives
    // during that wait still opens a chain.
    if (mRemaining == 0.f && !FGloamChallengeModeContext::IsVerozadaPlaying()) {
      mbTimedOut = TRUE;
      mContext->mEndReason = CHALLENGEEND_TimeOut;
    }
    FChallengeWaitingBase::Update(_DeltaTime);
  }

  UBOOL mbTimedOut = FALSE;
  FLOAT mRemaining = 0.f;

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override {
    // Loot is tested first, so an item taken in the same frame as the timeout starts a chain and
    // the challenge goes on.
    if (mbLootArrived) {
      _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeChainChainState>);
    } else if (mbTimedOut) {
      // Setting mEnded carries the end beyond this state: the shared check in CheckTransition
      // sends the root to its terminal state too.
      mContext->mEnded = 1;
      _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    }
  }
};

void FChallengeChainChainState::CheckOwnTransition(FGameStateTransition& _Out) {
  if (mbChainOver) _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeTimedWaitingState>);
}
void FChallengeTimerChainState::CheckOwnTransition(FGameStateTransition& _Out) {
  if (mbChainOver) _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeWaitingState>);
}
void FChallengeGhostChainState::CheckOwnTransition(FGameStateTransition& _Out) {
  // A pending marker keeps the state alive after the chain time is up, as the marker is placed in
  // this state's Update and a request left behind would be dropped.
  if (mbChainOver && !mbMarkerRequested) _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeWaitingState>);
}

// -- Start and countdown ------------------------------------------------------------------------

class FChallengeStartState : public FGloamChallengeState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamChallengeState::FGloamChallengeState;
  void OnEnter() override {
    Subscribe();
    UnlockInput();
    UGloamObjectiveManager* Objectives = GCurrentGameInfo ? GCurrentGameInfo->mObjectiveManager : nullptr;
    if (Objectives && mContext->mGoal && mContext->mMainObjective) {
      mContext->mGoal->SetState(GLOAMOBJ_Active, FALSE);
      Objectives->SetCurrentObjective(mContext->mMainObjective, TRUE);
      mContext->mMainObjective->SetState(GLOAMOBJ_Active, TRUE);
    }
    if (mContext->GetChallengeType() == CHALLENGE_Ghost) static_cast<FGloamChallengeModeGhostContext&>(*mContext).PlaceNextMarker();
  }

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override {
    if (mContext->GetChallengeType() == CHALLENGE_Chain) _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeTimedWaitingState>);
    else _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeWaitingState>);
  }
};

class FChallengeCountdownState : public FGloamChallengeState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamChallengeState::FGloamChallengeState;
  void OnEnter() override {
    Subscribe();
    mRemaining = 4.f;
    mLastShown = 4;
    mbDone = FALSE;
    ShowTimerHUD(mContext, TRUE);
    if (mContext->mTimerHUD) mContext->mTimerHUD->PlayCountdown(TRUE);
    mContext->RequestBestScore();
  }
  void Update(FLOAT _DeltaTime) override {
    // Starting at 4.0, the first frame falls to about 3.98 and shows 3; 2 and 1 follow at
    // one-second steps, and below 1.0 the countdown is done. A long frame from 3.1 to 1.2 skips 2
    // and shows 1.
    mRemaining -= _DeltaTime;
    const INT Second = appTrunc(mRemaining);
    if (Second >= mLastShown) return;
    if (Second <= 0) {
      mbDone = TRUE;
      mLastShown = 0;
      return;
    }
    if (mContext->mTimerHUD) mContext->mTimerHUD->SetCountdownNumber(Second);
    mContext->PlaySound(Audio(mContext) ? Audio(mContext)->mCountdownEvent : nullptr);
    debugf(TEXT("Challenge countdown: %d"), Second);
    mLastShown = Second;
  }
  void OnLeave() override {
    UGloamUIChallengeModeTimer* Timer = mContext->mTimerHUD;
    if (!Timer) return;
    switch (mContext->GetChallengeType()) {
      case CHALLENGE_Chain: Timer->ShowLootReminder(TRUE); break;
      case CHALLENGE_Timer: Timer->SetEndingVisible(TRUE); break;
      default:
        Timer->SetEndingVisible(TRUE);
        Timer->SetSpecialLootCountVisible(TRUE);
        Timer->SetSpecialLootCount(mContext->mSpecialLootCollected, mContext->mSpecialLootTotal);
        break;
    }
    Timer->PlayCountdown(FALSE);
  }

  FLOAT mRemaining = 4.f;
  INT mLastShown = 4;
  UBOOL mbDone = FALSE;

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override {
    if (mbDone) _Out = FGameStateTransition::Replace(&ConstructGameState<FChallengeStartState>);
  }
};

// -- Roots --------------------------------------------------------------------------------------

class FChallengeRootState : public FGloamChallengeState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamChallengeState::FGloamChallengeState;
  void OnEnter() override {
    Subscribe();
    if (UGloamActionMapManager* Maps = ActionMaps()) {
      TArray<FName> Kept;
      Kept.AddItem(FName(TEXT("Camera")));
      Kept.AddItem(FName(TEXT("PopUpSystem")));
      Maps->LockAllGroupsExcept(Kept, ChallengeLockLevel);
    }
  }
  void OnLeave() override {
    // The request is detached before the pointer to it is dropped, as afterwards its Context could
    // not be cleared from here and would still refer to this challenge.
    if (mContext->mHighScoreRequest) mContext->mHighScoreRequest->Context = nullptr;
    mContext->mHighScoreRequest = nullptr;
    UnlockInput();
    mContext->PlaySound(Audio(mContext) ? Audio(mContext)->mChallengeEndEvent : nullptr);
  }

protected:
  void CheckOwnTransition(FGameStateTransition& _Out) override {
    // The countdown is opened as a child and not as a replacement, so the root stays in place with
    // its subscription, and its OnLeave marks the end of the whole challenge.
    if (!GetChild() && CanStart()) _Out = FGameStateTransition::OpenChild(&ConstructGameState<FChallengeCountdownState>);
  }
  virtual UBOOL CanStart() const { return TRUE; }
};

class FChallengeGhostRootState : public FChallengeRootState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FChallengeRootState::FChallengeRootState;
  // Feeds the target list: value 0 is the phase, value 1 an object list variable. The countdown
  // waits in CanStart until at least one target is known, and later messages append to the list.
  // Phase 0 fills the list without the sound.
  void OnMessage(const FBroadcastMessage& _Message) override {
    if (_Message.Channel != BROADCAST_GhostPhaseStarted) return;
    const FBroadcastValue* Phase = _Message.GetValue(0);
    const FBroadcastValue* List = _Message.GetValue(1);
    auto* Variable = List ? static_cast<UObject*>(List->GetPointer()) : nullptr;
    if (const USeqVar_ObjectList* Objects = Cast<USeqVar_ObjectList>(Variable)) {
      for (UObject* Object : Objects->ObjList) {
        if (AGSOPickUpObject* PickUp = Cast<AGSOPickUpObject>(Object)) Ghost().mTargets.AddItem(PickUp);
      }
    }
    if (Phase && Phase->GetInteger() > 0) mContext->PlaySound(Audio(mContext) ? Audio(mContext)->mGhostPhaseEvent : nullptr);
  }

protected:
  FGloamChallengeModeGhostContext& Ghost() const { return static_cast<FGloamChallengeModeGhostContext&>(*mContext); }
  UBOOL CanStart() const override { return Ghost().mTargets.Num() > 0; }
};

}  // namespace

FGameStateFactory GetChallengeRootFactory(BYTE _ChallengeType) {
  return _ChallengeType == CHALLENGE_Ghost ? &ConstructGameState<FChallengeGhostRootState> : &ConstructGameState<FChallengeRootState>;
}

// -- The Ghost hunt -------------------------------------------------------------------------------

INT FGloamChallengeModeGhostContext::PickNextTarget(const TArray<AGSOPickUpObject*>& _Targets, const FVector& _HeroLocation,
                                                    FLOAT _MinDistance, FLOAT _MaxDistance) {
  const INT Count = _Targets.Num();
  if (Count == 0) return INDEX_NONE;
  // With 5 targets and a random value of 16384, Start is trunc(0.5 * 4) = 2 and the loop visits 3,
  // 4, 0 and 1. Start itself is never measured; it is the answer when no other entry qualifies,
  // and also with a single target.
  const INT Start = Count == 1 ? 0 : appTrunc((FLOAT)appRand() / 32768.f * (FLOAT)(Count - 1));
  INT Nearest = INDEX_NONE;
  FLOAT NearestSquared = 0.f;
  for (INT Step = 1; Step < Count; ++Step) {
    const INT Index = (Start + Step) % Count;
    if (!_Targets(Index)) continue;
    const FLOAT Squared = (_Targets(Index)->Location - _HeroLocation).SizeSquared();
    // Distances are compared squared to save roots. Too close is skipped, the first target in
    // range wins, and otherwise the nearest beyond the maximum is kept: with limits 1000 and 3000,
    // targets at 500, 5000 and 4000 give the one at 4000.
    if (Squared < _MinDistance * _MinDistance) continue;
    if (Squared <= _MaxDistance * _MaxDistance) return Index;
    if (Nearest == INDEX_NONE || Squared < NearestSquared) {
      Nearest = Index;
      NearestSquared = Squared;
    }
  }
  return Nearest != INDEX_NONE ? Nearest : Start;
}

UBOOL FGloamChallengeModeGhostContext::PlaceNextMarker() {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamChallengeModeGhostSettings* Settings = mTypedSettings;
  if (!Hero || !Settings) return FALSE;
  const INT Index = PickNextTarget(mTargets, Hero->Location, Settings->mMinTargetDistance, Settings->mMaxTargetDistance);
  if (Index == INDEX_NONE) return FALSE;
  // The pointer is read before Remove shifts the array, and the target leaves the list so that it
  // is not chosen again.
  AGSOPickUpObject* Target = mTargets(Index);
  mCurrentTarget = Target;
  Target->SetHidden(FALSE);
  mTargets.Remove(Index);
  // Max keeps the division defined when the total is 0.
  const FLOAT Ratio = (FLOAT)mSpecialLootCollected / (FLOAT)Max(mSpecialLootTotal, 1);
  const FLOAT Radius = Min(Settings->mMarkerEndRadius, Settings->mMarkerStartRadius + (Settings->mMarkerEndRadius - Settings->mMarkerStartRadius) * Ratio);
  AGloamPointOfInterest* Marker = mMarker;
  if (!Marker) return TRUE;
  Marker->mMarkerRadius = Radius * 0.01f;
  UWorld* World = Target->GetWorld();
  FCheckResult Hit;
  FLOAT Z = Target->Location.Z;
  // SingleLineCheck returns true when nothing is hit. A floor within 500 units below sets the
  // marker 150 above it; with no hit, or a trace that starts inside geometry (Time 0), the
  // target's own height stays.
  if (World && !World->SingleLineCheck(Hit, Target, Target->Location - FVector(0.f, 0.f, 500.f), Target->Location, TRACE_World) && Hit.Time != 0.f)
    Z = Hit.Location.Z + 150.f;
  const FVector From = Target->Location + FVector(0.f, 0.f, 25.f);
  const INT StartAngle = appTrunc((FLOAT)appRand() / 32768.f * 360.f);
  FLOAT BestAngle = (FLOAT)StartAngle;
  FLOAT Distance = -1.f;
  // Tries eight directions, 45 degrees apart from a random start. The first one clear for the
  // whole radius is taken; if all are blocked, the one that reached farthest wins. Distance begins
  // at -1 so that even a reach of 0 is accepted.
  for (INT Direction = 0; Direction < 8; ++Direction) {
    const FLOAT Angle = (FLOAT)(StartAngle + Direction * 45);
    const FLOAT Radians = Angle * (FLOAT)PI / 180.f;
    const FVector To = From + FVector(std::cos(Radians), std::sin(Radians), 0.f) * Radius;
    if (!World || World->SingleLineCheck(Hit, Target, To, From, TRACE_World)) {
      BestAngle = Angle;
      Distance = Radius;
      break;
    }
    const FLOAT Reached = FVector(Hit.Location.X - From.X, Hit.Location.Y - From.Y, 0.f).Size();
    if (Reached > Distance) {
      Distance = Reached;
      BestAngle = Angle;
    }
  }
  // For appRand from 0 to 32767 this runs from 0 to practically 1, which puts the marker between
  // half and full Distance from the target: Distance 800 and Scatter 0.5 give 400 + 200 = 600.
  const FLOAT Scatter = (FLOAT)((DOUBLE)appRand() * 32769.0 / 1073741824.0);
  const FLOAT Placed = Distance / 2.f + Scatter * Distance / 2.f;
  const FLOAT Radians = BestAngle * (FLOAT)PI / 180.f;
  Marker->Location = FVector(From.X + std::cos(Radians) * Placed, From.Y + std::sin(Radians) * Placed, Z);
  UGloamObjectiveManager* Objectives = GCurrentGameInfo ? GCurrentGameInfo->mObjectiveManager : nullptr;
  if (Objectives && mGoal && mMainObjective) {
    Objectives->ClearObjectiveLocations(mMainObjective, FALSE);
    Objectives->AddObjectiveLocation(mMainObjective, Marker, TRUE);
  }
  return TRUE;
}
