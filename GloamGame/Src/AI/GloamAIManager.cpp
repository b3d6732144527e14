#include "GloamAIManager.h"

#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "GloamAIAlertManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamInteractionComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CGapJump.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnMath.h"
#include "UnRandom.h"

namespace {
// The engine's game-state bit the AI holds while it is busy.
constexpr INT AIBusyFlagWord = 12;
constexpr DWORD AIBusyFlagBit = 3;
// A hero this far (horizontally) from where the navigation placed him is far, whatever the setting.
constexpr FLOAT HeroFarFromNavSquared = 40000.f;

FLOAT RandomUnit() { return (FLOAT)appRand() / 32767.f; }

// The interaction's action names the activity tests, looked up once.
const FName& StealActionName() {
  static const FName Name(TEXT("Steal"));
  return Name;
}
const FName& UnlockActionName() {
  static const FName Name(TEXT("Unlock"));
  return Name;
}

// The sub-kinds of kind-2 events the bark budget counts.
UBOOL IsCountedBark(const UGloamBarkRequestBase* _Request) {
  const UGloamAIBarkRequest* AIRequest = Cast<UGloamAIBarkRequest>(const_cast<UGloamBarkRequestBase*>(_Request));
  if (!AIRequest || AIRequest->GetRequestKind() != 2) return FALSE;
  return AIRequest->mEvent.EventSubKind == 4 || AIRequest->mEvent.EventSubKind == 6;
}
}  // namespace

IMPLEMENT_CLASS(UGloamAISituation) {
  PROPERTY(mPendingTarget);
  PROPERTY(mState);
  PROPERTY_BOOL(mbFinished);
}

IMPLEMENT_CLASS(UGloamAIActivityRecognitionMap) { PROPERTY(mManager); }

IMPLEMENT_CLASS(UGloamAISTAGE) {
  PROPERTY(mActiveSituation);
  PROPERTY(mActivityMap);
  PROPERTY(mManager);
}

IMPLEMENT_CLASS(UGloamAIDataContainer) {}

IMPLEMENT_STRUCT(FGloamAIRange, GloamGame) {
  PROPERTY(Min);
  PROPERTY(Max);
}

IMPLEMENT_CLASS(UGloamAISettings) {
  CONFIG(Game);
  PROPERTY(CooldownCTime, CPF_Config);
  PROPERTY(CooldownATime, CPF_Config);
  PROPERTY(CooldownBTime, CPF_Config);
  PROPERTY(CooldownDTime, CPF_Config);
  PROPERTY(CooldownETime, CPF_Config);
  PROPERTY(MaxCountedBarks, CPF_Config);
  PROPERTY(RangeTable, CPF_Config);
}

IMPLEMENT_CLASS(UGloamAIManager) {
  CONFIG(Game);
  PROPERTY(HeroStance, CPF_Transient);
  PROPERTY(HeroActivity, CPF_Transient);
  PROPERTY(SituationCode, CPF_Transient);
  PROPERTY(ForcedSituationCode, CPF_Transient);
  PROPERTY_INT(StatusFlags, CPF_Transient);
  PROPERTY_INT(HeroFlags, CPF_Transient);
  PROPERTY_INT(ControlFlags, CPF_Transient);
  PROPERTY(NextUniqueId, CPF_Transient);
  PROPERTY(Stage);
  PROPERTY(AwarenessLink);
  PROPERTY(TokenCount, CPF_Transient);
  PROPERTY(TokenMax, CPF_Config);
  PROPERTY(ThreatValue, CPF_Transient);
  PROPERTY(ThreatBase, CPF_Config);
  PROPERTY(ThreatFactor, CPF_Config);
  PROPERTY(Hero, CPF_Transient);
  PROPERTY(HeroMinHeightAboveNav, CPF_Config);
  PROPERTY(HeroMaxHeightAboveNav, CPF_Config);
  PROPERTY(HeroFarDistance, CPF_Config);
  PROPERTY(HeroNearDistance, CPF_Config);
  PROPERTY(HeroNearHeight, CPF_Config);
  PROPERTY(HeroVNavHeightDiff, CPF_Config);
  PROPERTY(HeroVNavHeight, CPF_Config);
  PROPERTY(NpcDefinitionLink);
  PROPERTY(Settings);
  PROPERTY(CooldownA, CPF_Transient);
  PROPERTY(CooldownB, CPF_Transient);
  PROPERTY(CooldownC, CPF_Transient);
  PROPERTY(CooldownD, CPF_Transient);
  PROPERTY(CooldownE, CPF_Transient);
  PROPERTY(BarkCount, CPF_Transient);
  PROPERTY(ReactionDelayCount, CPF_Transient);
  PROPERTY(ReactionHoldTime, CPF_Transient);
  PROPERTY(LastReactionDelay, CPF_Transient);
  PROPERTY(EngineStateHolds, CPF_Transient);
  PROPERTY(mSmartObjects);
  PROPERTY(mSmartObjectRegistry, CPF_Transient);
  PROPERTY_BOOL(mbAlertMode, CPF_Transient);
  PROPERTY(AlertManager);
}

// == Activity map, STAGE and behaviours ===============================================================

void UGloamAIActivityRecognitionMap::Reset() {
  if (!mManager) return;
  mManager->StatusFlags &= ~UGloamAIManager::STATUS_ActivityMapBit;
  mManager->SituationCode = 0;
}

// == The manager ========================================================================================

void UGloamAIManager::CreateSubObjects() {
  if (!Settings) Settings = ConstructObject<UGloamAISettings>(this);
  if (!Stage) {
    Stage = ConstructObject<UGloamAISTAGE>(this);
    Stage->mManager = this;
  }
  if (!Stage->mActivityMap) {
    Stage->mActivityMap = ConstructObject<UGloamAIActivityRecognitionMap>(Stage);
    Stage->mActivityMap->mManager = this;
  }
  TokenCount = TokenMax;
  // The alert raise of the smart objects' actions.
  if (!AlertManager) AlertManager = ConstructObject<UGloamAIAlertManager>(this);
}

UBOOL UGloamAIManager::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed) && GetOwningGameInfo() != nullptr;
}

void UGloamAIManager::Tick(FLOAT _DeltaSeconds) {
  FLOAT* const Timers[] = {&CooldownA, &CooldownB, &CooldownC, &CooldownD, &CooldownE};
  const FLOAT Limits[] = {Settings ? Settings->CooldownATime : 0.f, Settings ? Settings->CooldownBTime : 0.f,
                          Settings ? Settings->CooldownCTime : 0.f, Settings ? Settings->CooldownDTime : 0.f,
                          Settings ? Settings->CooldownETime : 0.f};
  for (INT i = 0; i < 5; ++i) *Timers[i] = Clamp(*Timers[i] - _DeltaSeconds, 0.f, Max(Limits[i], 0.f));
  HeroFlags = (HeroFlags & ~(HERO_OutsideHeightBand | HERO_Far)) | HERO_Near;
  Hero = GetHeroPawn();
  UpdateHeroDistanceFlags();
  UpdateHeroActivity();
  HeroStance = (BYTE)GetHeroStance(Hero);
}

void UGloamAIManager::UpdateHeroDistanceFlags() {
  if (!Hero) return;
  const FVector L = Hero->Location;
  const FLOAT Feet = L.Z - Hero->GetCylinderExtent().Z;
  const FVector N = Hero->mRoomLocation;
  const FLOAT DSquared = Square(L.X - N.X) + Square(L.Y - N.Y);
  const FLOAT D = appSqrt(DSquared);
  const FLOAT H = Feet - N.Z;
  if (D > HeroNearDistance || H > HeroNearHeight) HeroFlags &= ~HERO_Near;
  if (D > HeroFarDistance || DSquared > HeroFarFromNavSquared) HeroFlags |= HERO_Far;
  if (Feet < N.Z + HeroMinHeightAboveNav || Feet > N.Z + HeroMaxHeightAboveNav ||
      (Feet > N.Z + HeroVNavHeight && IsHeroInVNavState(Hero) && (H < 0.f || H > HeroVNavHeightDiff))) {
    HeroFlags |= HERO_OutsideHeightBand;
  }
  if (GetHeroStance(Hero) != HeroStance) StatusFlags |= STATUS_StanceChanged;
}

void UGloamAIManager::UpdateHeroActivity() {
  HeroActivity = 0;
  AGloamPawn_Hero* Pawn = GetHeroPawn();
  if (!Pawn) return;
  if (IsElementInteractionActive(Pawn)) {
    HeroActivity = 20;
    return;
  }
  if (const UGloamInteractionComponent* Interaction = Pawn->mInteractionComponent;
      Interaction && Interaction->IsInteractionActive()) {
    if (Interaction->mActionName == StealActionName()) {
      HeroActivity = 19;
    } else if (const UObject* Node = Interaction->mRunningActionNode) {
      if (Node->IsA(UGSOBActionSingleLootPickpocketNode::StaticClass()) ||
          Node->IsA(UGSOBActionPickPocketPlayerNode::StaticClass())) {
        HeroActivity = 15;
      } else if (Interaction->mActionName == UnlockActionName()) {
        HeroActivity = 18;
      }
    }
  }
  if (HeroActivity != 0) return;
  if (Pawn->IsInMoveStateA() || IsPawnMarksmanActive(Pawn) || IsInteractantActive(Pawn)) {
    const FVector& V = Pawn->Velocity;
    const UBOOL bMoving = Abs(V.X) >= 0.0001f || Abs(V.Y) >= 0.0001f || Abs(V.Z) >= 0.0001f;
    const UBOOL bCrouched = Pawn->IsHeroCrouched();
    if (bMoving) {
      const UBOOL bSlow = IsHeroMovingSlowly(Pawn);
      HeroActivity = bCrouched ? (bSlow ? 2 : 3) : (bSlow ? 5 : 6);
    } else {
      HeroActivity = bCrouched ? 1 : 4;
    }
  } else if (IsHeroInCornerState(Pawn)) {
    HeroActivity = 21;
  } else if (IsHeroInDodgeState(Pawn) || IsHeroInDodgeRecoveryState(Pawn)) {
    HeroActivity = 22;
  } else if (IsHeroInRushState(Pawn)) {
    HeroActivity = 7;
  } else if (IsHeroInLocomotionState(Pawn) || IsHeroInCornerTransitionState(Pawn)) {
    HeroActivity = 8;
  } else if (IsHeroInClawClimbState(Pawn)) {
    HeroActivity = 13;
  } else if (IsHeroInGapJumpState(Pawn)) {
    HeroActivity = 9;
  } else if (IsHeroInRopeSlideState(Pawn)) {
    HeroActivity = 10;
  } else if (IsHeroInSlideState(Pawn)) {
    HeroActivity = 11;
  } else if (IsHeroInDragNpcState(Pawn)) {
    HeroActivity = 12;
  } else if (IsHeroInRopeState(Pawn)) {
    HeroActivity = 14;
  } else if (IsHeroInFallState(Pawn)) {
    HeroActivity = 17;
  }
}

// == Pacing ===============================================================================================

namespace {
// Blocked while the timer runs; else the timer is armed and the event may go.
UBOOL CooldownStep(FLOAT& _Timer, FLOAT _Time) {
  if (_Timer > 0.f) return TRUE;
  _Timer = _Time;
  return FALSE;
}
}  // namespace

UBOOL UGloamAIManager::CanEmitAIEvent(const FGloamAIEvent& _Event) {
  if ((_Event.EventKind < 16 || _Event.EventKind > 20) && (ControlFlags & CONTROL_EventsSuppressed)) return TRUE;
  if (const AGloamPawn_Hero* Pawn = Hero; Pawn && Pawn->IsIgnoredByAI()) return TRUE;
  const UGloamAISettings* S = Settings;
  switch (_Event.EventKind) {
    case 1: return CooldownStep(CooldownA, S ? S->CooldownATime : 0.f);
    case 13: return CooldownStep(CooldownB, S ? S->CooldownBTime : 0.f);
    case 2:
      switch (_Event.EventSubKind) {
        case 4:
        case 6:
        case 11:
          if ((S && BarkCount >= S->MaxCountedBarks) || CooldownD != 0.f) return TRUE;
          CooldownD = S ? S->CooldownDTime : 0.f;
          return FALSE;
        case 5:
        case 7: return CooldownStep(CooldownE, S ? S->CooldownETime : 0.f);
        default: return FALSE;
      }
    default:
      return _Event.EventTag == 22 ? CooldownStep(CooldownC, S ? S->CooldownCTime : 0.f) : FALSE;
  }
}

void UGloamAIManager::OnBarkStarted(const UGloamBarkRequestBase* _Request) {
  if (IsCountedBark(_Request)) ++BarkCount;
}

void UGloamAIManager::OnBarkStopped(const UGloamBarkRequestBase* _Request) {
  if (!_Request || _Request->mState == UGloamBarkRequestBase::BARKSTATE_Refused) return;
  if (IsCountedBark(_Request)) BarkCount = Max(BarkCount - 1, 0);
}

FLOAT UGloamAIManager::NextReactionDelay() {
  ++ReactionDelayCount;
  ReactionHoldTime = 3.0f;
  if (ReactionDelayCount == 1) {
    LastReactionDelay = 0.1f;
    return LastReactionDelay;
  }
  for (INT Try = 0; Try < 3; ++Try) {
    const FLOAT V = 0.3f + 1.3f * RandomUnit();
    if (Abs(V - LastReactionDelay) > 0.3f) {
      LastReactionDelay = V;
      return V;
    }
  }
  const FLOAT Step = (ReactionDelayCount & 1) ? -0.3f : 0.3f;
  LastReactionDelay = Max(Min(LastReactionDelay + Step, 1.6f), 0.3f);
  return LastReactionDelay;
}

FLOAT UGloamAIManager::RandomInRange(INT _Index) const {
  if (!Settings || !Settings->RangeTable.IsValidIndex(_Index)) return 0.f;
  const FGloamAIRange& Range = Settings->RangeTable(_Index);
  return Range.Min + RandomUnit() * (Range.Max - Range.Min);
}

namespace {
// The entry's min or max; 0 for an entry the table lacks.
FLOAT RangeBound(const UGloamAISettings* _Settings, INT _Index, UBOOL _bMax) {
  if (!_Settings || !_Settings->RangeTable.IsValidIndex(_Index)) return 0.f;
  return _bMax ? _Settings->RangeTable(_Index).Max : _Settings->RangeTable(_Index).Min;
}

// The alternate ranges follow the running game's manager.
UBOOL UseAlternateRanges() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->AIManager && (Game->AIManager->HeroFlags & UGloamAIManager::HERO_AlternateRanges);
}
}  // namespace

FLOAT UGloamAIManager::GetRangeValueA() const {
  return UseAlternateRanges() ? RangeBound(Settings, 10, FALSE) : RangeBound(Settings, 8, TRUE);
}
FLOAT UGloamAIManager::GetRangeValueB() const {
  return UseAlternateRanges() ? RangeBound(Settings, 10, TRUE) : RangeBound(Settings, 9, FALSE);
}
FLOAT UGloamAIManager::GetRangeValueC() const {
  return UseAlternateRanges() ? RangeBound(Settings, 11, FALSE) : RangeBound(Settings, 9, TRUE);
}

UBOOL UGloamAIManager::TakeToken() {
  if (TokenCount <= 0) return FALSE;
  --TokenCount;
  return TRUE;
}

void UGloamAIManager::ReturnToken() {
  if (TokenCount < TokenMax) ++TokenCount;
}

void UGloamAIManager::AddEngineStateHold() {
  ++EngineStateHolds;
  SetGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
}

void UGloamAIManager::RemoveEngineStateHold() {
  // A release without a hold (one made before a map change) counts nothing.
  if (EngineStateHolds <= 0) return;
  if (--EngineStateHolds == 0) ClearGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
}

// == The hero ================================================================================================

UBOOL UGloamAIManager::IsHeroInDistanceBand(const AActor* _Actor, FLOAT _MaxDistance, FLOAT _MinDistance) const {
  if (!Hero || !_Actor) return FALSE;
  const FLOAT DSquared = (Hero->Location - _Actor->Location).SizeSquared();
  return Square(_MinDistance) < DSquared && DSquared <= Square(_MaxDistance);
}

UBOOL UGloamAIManager::IsThreatRaised() const { return ThreatValue > ThreatFactor * ThreatBase; }

void UGloamAIManager::SetControlBit21(UBOOL _bOn) {
  ControlFlags = _bOn ? (ControlFlags | CONTROL_Bit21) : (ControlFlags & ~CONTROL_Bit21);
}

// == Situations and the activity map ===========================================================================

void UGloamAIManager::SetForcedSituation(BYTE _Code, UBOOL _bForced, AActor* _Actor) {
  ForcedSituationCode = _Code;
  StatusFlags = _bForced ? (StatusFlags | STATUS_ForcedSituation) : (StatusFlags & ~STATUS_ForcedSituation);
  (void)_Actor;
}

void UGloamAIManager::ResetActivityMap() {
  if (Stage && Stage->mActivityMap) Stage->mActivityMap->Reset();
}

INT UGloamAIManager::ClassifyHeroRoom() {
  return Stage && Stage->mActivityMap ? Stage->mActivityMap->ClassifyHeroRoomState() : 0;
}

UObject* UGloamAIManager::FindActivityRecord(INT _A, INT _B) {
  return Stage && Stage->mActivityMap ? Stage->mActivityMap->FindActivityRecord(_A, _B) : nullptr;
}

void UGloamAIManager::RecordActivityTargets(INT _A, INT _B) {
  if (Stage && Stage->mActivityMap) Stage->mActivityMap->RecordActivityTargets(_A, _B);
}

void UGloamAIManager::NotifyStage(AActor* _Actor) {
  if (_Actor && Stage) Stage->Notify(_Actor);
}

void UGloamAIManager::OnNPCRemoved(APawn* _Pawn) {
  if (!_Pawn || !_Pawn->Controller) return;
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn)) {
    NPC->OnRemovedFromAI();
    OnNPCRemovedFromAI(NPC);
  }
}

void UGloamAIManager::ResetActiveSituationState() {
  UGloamAISituation* Active = Stage ? Stage->mActiveSituation : nullptr;
  if (!Active) return;
  Active->ClearPendingTarget();
  Active->ResetStateMachine();
}

void UGloamAIManager::ResetSituations() {
  if (!Stage) return;
  if (UGloamAISituation* Active = Stage->mActiveSituation) {
    ResetActiveSituationState();
    Active->Finish();
  }
  Stage->Reset();
}

// == Checkpoints and map changes ================================================================================

void UGloamAIManager::PreLoadCheckpoint() {
  Hero = nullptr;
  if (Stage) Stage->PreLoadCheckpoint();
}

void UGloamAIManager::PostLoadCheckpoint() {
  if (Stage) Stage->PostLoadCheckpoint();
}

void UGloamAIManager::PreCommitMapChange() {
  if (Stage) Stage->PreCommitMapChange();
  LastReactionDelay = 0.f;
  ReactionHoldTime = 0.f;
  ReactionDelayCount = 0;
  SituationCode = 0;
  TokenCount = TokenMax;
  // The holds of the old map end with it, and so does the flag they held.
  if (EngineStateHolds > 0) ClearGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
  EngineStateHolds = 0;
}

void UGloamAIManager::BeginDestroy() {
  Hero = nullptr;
  Super::BeginDestroy();
}

void UGloamAIManager::RegisterSmartObject(AActor* _SmartObject) {
  if (_SmartObject) mSmartObjectRegistry.AddUniqueItem(_SmartObject);
}

void UGloamAIManager::UnregisterSmartObject(AActor* _SmartObject) { mSmartObjectRegistry.RemoveItem(_SmartObject); }

INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject) {
  if (!_Manager || !_SmartObject) return INDEX_NONE;
  const INT Index = _Manager->mSmartObjects.FindItemIndex(_SmartObject);
  return Index != INDEX_NONE ? Index : _Manager->mSmartObjects.AddItem(_SmartObject);
}
