/*
 * Keeps one HUD clip for each NPC or critter that needs an indicator and feeds it state, threat,
 * suspicion, health and visibility. Each Update collects the actors, and UpdateIndicators moves
 * their existing indicators out of mIndicators into a new list or creates missing ones. What is
 * left in mIndicators has lost its actor's claim and is disposed; the new list then takes its
 * place. The line tests store their result on the pawn itself, where the indicators read it. An
 * indicator follows its actor through an element in the screen positioning manager, which
 * ReleaseTracking gives back.
 */
#include "HUD/GloamUINPCIndicatorComponent.h"

#include "3C/GloamLockToNPCComponent.h"
#include "CollisionQuery.h"
#include "Data/GSOConfigDataKinds.h"
#include "FMemStack.h"
#include "GloamAIAlertManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAudioManager.h"
#include "GloamCritterBase.h"
#include "GloamAICrittersconfig.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamInteractionComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "GSOPrefabActor.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnClassBuilder.h"
#include "UnCollisionHash.h"
#include "UnGuid.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTrigger.h"
#include "UnVolume.h"

#include <cmath>

// Common base of the indicators: it owns the handle of the tracked screen element and caches the
// last state and health visibility sent to the clip, so unchanged values are not sent again.
IMPLEMENT_CLASS(UGloamUIAIIndicator) {
  // The clip reaches this function by name through RegisterCallbacks, so both names have to stay
  // equal.
  NATIVE(OnIndicatorRemoved);
  PROPERTY(mIndicatedActor, CPF_Transient);
  PROPERTY(mActorType, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mAttachPoint, CPF_Transient);
  PROPERTY(mScreenOffset, CPF_Transient);
  PROPERTY(mTrackerHandle, CPF_Transient);
  PROPERTY_BOOL(mbHealthVisible, CPF_Transient);
  PROPERTY(mWorldOffset, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUINPCIndicator) {
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mDisplayedThreat, CPF_Transient);
  PROPERTY(mDisplayedSuspicion, CPF_Transient);
}

// Besides the raw gauge values this class keeps a base for each gauge. The displayed values are
// measured from these bases, so the clip shows either threat running down or suspicion building
// up, not both at once.
IMPLEMENT_CLASS(UGloamUICritterIndicator) {
  PROPERTY(mCritter, CPF_Transient);
  PROPERTY(mDetection, CPF_Transient);
  PROPERTY(mPreviousDetection, CPF_Transient);
  PROPERTY(mDisplayedThreat, CPF_Transient);
  PROPERTY(mThreatBase, CPF_Transient);
  PROPERTY(mSuspicion, CPF_Transient);
  PROPERTY(mPreviousSuspicion, CPF_Transient);
  PROPERTY(mDisplayedSuspicion, CPF_Transient);
  PROPERTY(mSuspicionBase, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUINPCIndicatorComponent) {
  CONFIG(UI);
  PROPERTY(mIndicatorRoot, CPF_Transient);
  PROPERTY(mIndicators, CPF_Transient);
  // When off, health bars are limited to the NPC the hero is locked to and the one he aims at.
  PROPERTY_BOOL(bShowAllHealthBars, CPF_Config);
  PROPERTY(mVisibilityBones, CPF_Transient);
  PROPERTY(mCalmRadius, CPF_Config);
  PROPERTY(mAlertRadius, CPF_Config);
  // Counted in calls, not seconds: with 10, ten calls are skipped and the eleventh draws the line;
  // 0 tests on every call.
  PROPERTY(mVisibilityTestInterval, CPF_Config);
}

// Grows by one for each visibility line drawn; a test that ends early for want of a hero is not
// counted.
INT GGloamHUDIndicatorVisibilityLines = 0;

namespace {

const TCHAR* const IndicatorRootName = TEXT("NPCIndicators_mc");
const TCHAR* const IndicatorSymbol = TEXT("gloam.hud.NPCIndicator");
FName IndicatorHeadBone() {
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}
// The screen positioning's entry the indicators use.
constexpr BYTE IndicatorTrackerKind = 2;
// The line the visibility test draws: the world and everything that blocks, with the volumes,
// which the hit filter lets through.
constexpr DWORD IndicatorVisibilityChannels = GCC_BlockingWorldAndVolumes;

UBOOL IndicatorHasMoved(FLOAT _New, FLOAT _Old) { return std::fabs(_New - _Old) >= NPCINDICATOR_ValueEpsilon; }

// A number a clip can show: a non-number becomes 0.
FLOAT IndicatorClipNumber(FLOAT _Value) { return std::isfinite(_Value) ? _Value : 0.f; }

UGloamAudioManager* GetIndicatorAudioManager() {
  return GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
}

UGloamAIManager* GetIndicatorAIManager() { return GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr; }

// The hit filter of the visibility test: one flag per candidate, 1 when it blocks.
class FIndicatorVisibilityFilter : public FCollisionQueryFilter {
public:
  // Only a reference to the list is kept, so the list must outlive the filter.
  explicit FIndicatorVisibilityFilter(const TArray<AActor*>& _Ignored) : mIgnored(_Ignored) {}

  UBOOL Accept(const FCollisionHashElement& _Element, DWORD /*_Flags*/) const override {
    const AActor* Owner = _Element.Component ? _Element.Component->GetOwner() : _Element.Actor;
    // A hit without an owning actor counts as blocking.
    if (!Owner) return TRUE;
    if (mIgnored.ContainsItem(const_cast<AActor*>(Owner))) return FALSE;
    // Triggers and volumes do not hide anyone, and neither do critters. Another NPC does block
    // unless it is in the ignored list.
    return !Owner->IsA(ATrigger::StaticClass()) && !Owner->IsA(AVolume::StaticClass()) &&
           !Owner->IsA(AGloamCritterBase::StaticClass());
  }
  // _OutPass needs room for _Count flags. A null candidate gets 0, and the return value is the
  // number of blocking ones.
  INT Filter(const FCollisionHashElement* const* _Items, INT _Count, BYTE* _OutPass, DWORD _Flags) const override {
    INT Blocking = 0;
    for (INT i = 0; i < _Count; ++i) {
      _OutPass[i] = _Items[i] && Accept(*_Items[i], _Flags) ? 1 : 0;
      Blocking += _OutPass[i];
    }
    return Blocking;
  }

private:
  const TArray<AActor*>& mIgnored;
};

}  // namespace

// -- Indicators ----------------------------------------------------------------------------------

UGloamUIScreenPositioningManager* UGloamUIAIIndicator::GetTracker() const {
  // Null when the clip is played by another kind of movie player; the callers then go without
  // tracking.
  const UGloamUITweenableMoviePlayer* Movie = Cast<UGloamUITweenableMoviePlayer>(mMoviePlayer);
  return Movie ? Movie->PositioningManager : nullptr;
}

void UGloamUIAIIndicator::OnIndicatorRemoved() { ReleaseTracking(); }

void UGloamUIAIIndicator::RegisterCallbacks() {
  SetFunction(TEXT("onIndicatorRemoved_CPP"), this, FName(TEXT("OnIndicatorRemoved")));
}

void UGloamUIAIIndicator::InitIndicator(const FGloamUIIndicatorEntry& _Entry) { InitTracking(_Entry); }

// The anchor is read at once, so the InitIndicator of a derived class has to fill mAttachPoint
// before it calls this. Without a tracker the indicator still gets its actor and type, but no
// handle.
void UGloamUIAIIndicator::InitTracking(const FGloamUIIndicatorEntry& _Entry) {
  if (UGloamUIScreenPositioningManager* Tracker = GetTracker()) {
    mTrackerHandle = Tracker->AddElement(this, GetAnchorWorldLocation(mAttachPoint) + mWorldOffset, IndicatorTrackerKind,
                                         0.f, FVector2D(0.f, 0.f));
  }
  mIndicatedActor = _Entry.mActor;
  mActorType = _Entry.mActorType;
  SetInt(TEXT("actorType"), mActorType);
}

void UGloamUIAIIndicator::SetState(INT _State) {
  if (_State == mState) return;
  mState = _State;
  SetInt(TEXT("state"), _State);
}

void UGloamUIAIIndicator::UpdateTrackedPoint() {
  UGloamUIScreenPositioningManager* Tracker = GetTracker();
  // With an anchor that is no longer valid, the element keeps its last location.
  if (!Tracker || mTrackerHandle == -1 || !IsAnchorValid(mAttachPoint)) return;
  Tracker->SetElementLocation(mTrackerHandle, GetAnchorWorldLocation(mAttachPoint) + mWorldOffset);
}

void UGloamUIAIIndicator::UpdateIndicator(FLOAT /*_DeltaTime*/) { UpdateTrackedPoint(); }

// Only asks the clip to go away. Tracking is released later, when the clip calls
// onIndicatorRemoved_CPP.
void UGloamUIAIIndicator::Dispose() { SetBool(TEXT("dispose"), TRUE); }

// Can run twice, for instance on unload of the movie and again from the clip's callback: the
// handle of -1 makes the second call skip the removal. The cleared mIndicatedActor also tells
// Update to drop the indicator.
void UGloamUIAIIndicator::ReleaseTracking() {
  if (mTrackerHandle != -1 && GCurrentGameInfo) {
    if (UGloamUIScreenPositioningManager* Tracker = GetTracker()) Tracker->RemoveElement(mTrackerHandle);
  }
  mTrackerHandle = -1;
  mIndicatedActor = nullptr;
}

void UGloamUIAIIndicator::SetHealthVisible(UBOOL _bVisible) {
  // Both sides are reduced to 0 or 1 first, since any nonzero UBOOL means true.
  if ((mbHealthVisible != 0) == (_bVisible != 0)) return;
  SetBool(TEXT("bHealthVisible"), _bVisible);
  mbHealthVisible = _bVisible ? 1 : 0;
}

void UGloamUIAIIndicator::ShowOcclusion(UBOOL _bOccluded) {
  SetFloat(TEXT("bOccluded"), _bOccluded ? 1.f : 0.f);
  SetVisible(!_bOccluded);
}

// -- Human NPCs ----------------------------------------------------------------------------------

void UGloamUINPCIndicator::OnIndicatorRemoved() {
  // The flag is cleared before ReleaseTracking, which sets mNPC to null. A new indicator for this
  // NPC then starts hidden until a line test succeeds.
  if (mNPC) mNPC->mbVisibleToPlayer = 0;
  ReleaseTracking();
}

void UGloamUINPCIndicator::InitIndicator(const FGloamUIIndicatorEntry& _Entry) {
  if (_Entry.mActor != mNPC) {
    mNPC = Cast<AGloamPawn_NPC>(_Entry.mActor);
    mAttachPoint.Actor = _Entry.mActor;
    mAttachPoint.AttachName = IndicatorHeadBone();
    mAttachPoint.AttachMode = UIANCHOR_Bone;
  }
  InitTracking(_Entry);
}

// Maps the awareness level to the clip's state number. Level 4 is split by the alert phase: phase
// 2 gives 5, phase 3 gives 6, any other gives 4. Without an AI manager level 4 falls back to 1,
// the state of level 2.
INT UGloamUINPCIndicator::ComputeState() const {
  if (!mNPC) return NPCINDICATOR_NoState;
  switch (mNPC->GetAwarenessLevel()) {
    case 1: return 0;
    case 2: return 1;
    case 4: {
      const UGloamAIManager* AI = GetIndicatorAIManager();
      if (!AI) return 1;
      switch (AI->mAlertPhase) {
        case 2: return 5;
        case 3: return 6;
        default: return 4;
      }
    }
    case 5: return 7;
    default: return NPCINDICATOR_NoState;
  }
}

void UGloamUINPCIndicator::UpdateIndicator(FLOAT _DeltaTime) {
  Super::UpdateIndicator(_DeltaTime);
  if (!mNPC) return;
  UBOOL bOccluded = !mNPC->mbVisibleToPlayer;
  // In state 0 an NPC in plain view stays hidden until there is some threat to show.
  // mDisplayedThreat still holds the value of the previous update here, so the clip appears one
  // update after the threat starts to rise.
  if (!bOccluded && mState == 0) bOccluded = std::fabs(mDisplayedThreat) < NPCINDICATOR_ValueEpsilon;
  ShowOcclusion(bOccluded);
  if (mbHealthVisible) {
    FLOAT Health = 0.f, MaxHealth = 1.f;
    mNPC->GetHealthAndMax(Health, MaxHealth);
    // 30 of 120 gives 0.25; a maximum of 0 gives an empty bar rather than a division by zero.
    SetFloat(TEXT("health"), IndicatorClipNumber(MaxHealth > 0.f ? Health / MaxHealth : 0.f));
  }
  if (mState == NPCINDICATOR_NoState) return;
  const AGloamAIController* AI = Cast<AGloamAIController>(mNPC->Controller);
  if (!AI) return;
  const FGloamAIGauge Detection = AI->GetDetectionGauge();
  const INT Awareness = AI->GetAwarenessLevel();
  FLOAT Threat = Detection.GetNormalizedValue();
  if (Awareness == 5 && (mNPC->mStateFlags & AGloamPawn_NPC::NPCSTATE_FullThreat)) Threat = 1.f;
  // The comparison is with the value last sent, not with the last update, so slow changes add up
  // until they are large enough to send.
  if (IndicatorHasMoved(Threat, mDisplayedThreat)) {
    mDisplayedThreat = Threat;
    SetFloat(TEXT("threatDetection"), Threat);
    if (Awareness < 4 && !(Detection.mFlags & FGloamAIGauge::GAUGEFLAG_On)) {
      if (UGloamAudioManager* Audio = GetIndicatorAudioManager()) Audio->ReportThreatDetection(Threat);
    }
  }
  // Suspicion is sent in state 1 only; in other states the clip keeps its last value.
  if (mState != 1) return;
  const FLOAT Suspicion = AI->GetSuspicionGauge().GetNormalizedValue();
  if (IndicatorHasMoved(Suspicion, mDisplayedSuspicion)) {
    mDisplayedSuspicion = Suspicion;
    SetFloat(TEXT("suspiciousBuildUp"), Suspicion);
  }
}

void UGloamUINPCIndicator::ReleaseTracking() {
  // Cleared before the base releases the element, so that later updates stop at the null check.
  mNPC = nullptr;
  Super::ReleaseTracking();
}

// -- Critters ------------------------------------------------------------------------------------

void UGloamUICritterIndicator::OnIndicatorRemoved() {
  if (mCritter) mCritter->mbVisibleToPlayer = 0;
  ReleaseTracking();
}

void UGloamUICritterIndicator::InitIndicator(const FGloamUIIndicatorEntry& _Entry) {
  if (_Entry.mActor != mCritter) {
    mCritter = Cast<AGloamCritterBase>(_Entry.mActor);
    mAttachPoint.Actor = _Entry.mActor;
    mAttachPoint.AttachName = IndicatorHeadBone();
    mAttachPoint.AttachMode = UIANCHOR_Bone;
  }
  InitTracking(_Entry);
}

INT UGloamUICritterIndicator::ComputeState() const {
  if (!mCritter) return NPCINDICATOR_NoState;
  switch (mCritter->GetCritterState()) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return NPCINDICATOR_NoState;
  }
}

void UGloamUICritterIndicator::SetState(INT _State) {
  // This must precede the Super call, which overwrites mState and would hide the change. Entering
  // state 2 starts with full threat and no suspicion, both measured from fresh bases.
  if (_State != mState && _State == 2) {
    mDetection = mPreviousDetection = mDisplayedThreat = mThreatBase = 1.f;
    mSuspicion = mPreviousSuspicion = mDisplayedSuspicion = mSuspicionBase = 0.f;
  }
  Super::SetState(_State);
}

void UGloamUICritterIndicator::UpdateIndicator(FLOAT _DeltaTime) {
  Super::UpdateIndicator(_DeltaTime);
  if (!mCritter) return;
  // In state 0 the critter's clip stays hidden even when the line test sees the critter.
  ShowOcclusion(!mCritter->mbVisibleToPlayer || mState == 0);
  if (mState == 2) {
    mPreviousDetection = mDetection;
    mPreviousSuspicion = mSuspicion;
    mDetection = mCritter->GetDetectionGauge().GetNormalizedValue();
    mSuspicion = mCritter->GetSuspicionGauge().GetNormalizedValue();
    // Threat is handled before suspicion, and the block below uses the mDisplayedThreat set here.
    // While suspicion is on display, threat stays at 1 and the base follows the detection.
    // Otherwise threat is the share of the base that is left: a base of 0.8 and a detection of 0.4
    // show 0.5.
    if (IndicatorHasMoved(mDetection, mPreviousDetection)) {
      if (mDisplayedSuspicion > 0.f) {
        mDisplayedThreat = 1.f;
        mThreatBase = mDetection;
      } else if (mThreatBase > 0.f) {
        mDisplayedThreat = mDetection >= mThreatBase ? 1.f : mDetection / mThreatBase;
      }
    }
    if (IndicatorHasMoved(mSuspicion, mPreviousSuspicion)) {
      // While threat is below full, suspicion shows 0 and its base moves along. Once threat is
      // full, the rest of the range is stretched to 0..1: with a base of 0.2, a suspicion of 0.6
      // shows 0.4 / 0.8 = 0.5.
      if (mDisplayedThreat < 1.f) {
        mDisplayedSuspicion = 0.f;
        mSuspicionBase = mSuspicion;
      } else {
        // A base of 1 leaves nothing to build up: 0, not a division by zero.
        const FLOAT Room = 1.f - mSuspicionBase;
        mDisplayedSuspicion = mSuspicion > mSuspicionBase && Room > 0.f ? IndicatorClipNumber((mSuspicion - mSuspicionBase) / Room) : 0.f;
      }
    }
    SetFloat(TEXT("threatDetection"), mDisplayedThreat);
    SetFloat(TEXT("suspiciousBuildUp"), mDisplayedSuspicion);
    if (UGloamAudioManager* Audio = GetIndicatorAudioManager()) Audio->ReportSuspiciousBuildUp(mDisplayedSuspicion);
  } else if (mState == 3) {
    const FGloamAIGauge Suspicion = mCritter->GetSuspicionGauge();
    if (mCritter->mFearTrigger && (Suspicion.mFlags & FGloamAIGauge::GAUGEFLAG_On))
      SetFloat(TEXT("suspiciousBuildUp"), Suspicion.GetNormalizedValue());
  }
}

void UGloamUICritterIndicator::ReleaseTracking() {
  mCritter = nullptr;
  Super::ReleaseTracking();
}

// -- The component -------------------------------------------------------------------------------

void UGloamUINPCIndicatorComponent::Init() {
  Super::Init();
  // Emptied first so that a second Init does not double the list.
  mVisibilityBones.Empty();
  const AGloamPawn_NPC* Defaults = GetDefault<AGloamPawn_NPC>();
  if (!Defaults) return;
  for (const FName& Bone : Defaults->mVisibilityBonePair) mVisibilityBones.AddItem(Bone);
  // The order of the list is the order in which UpdateNPCVisibility tries the bones: the pair
  // first, then the group from index 3 down to 0.
  for (INT i = 3; i >= 0; --i) mVisibilityBones.AddItem(Defaults->mVisibilityBoneGroup[i]);
}

UBOOL UGloamUINPCIndicatorComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(IndicatorRootName)) return FALSE;
  mIndicatorRoot = _Content;
  return TRUE;
}

void UGloamUINPCIndicatorComponent::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FName(IndicatorRootName)) return;
  // The clips go away with the movie, so tracking is released directly instead of through Dispose
  // and the clip's callback.
  for (UGloamUIAIIndicator* Indicator : mIndicators) {
    if (Indicator) Indicator->ReleaseTracking();
  }
  mIndicators.Empty();
  mIndicatorRoot = nullptr;
}

BYTE UGloamUINPCIndicatorComponent::GetCritterActorType(const AGloamCritterBase* _Critter) {
  switch (_Critter ? _Critter->GetCritterKind() : 0) {
    case 1: return INDICATORACTOR_CritterKind1;
    case 3: return INDICATORACTOR_CritterKind3;
    default: return INDICATORACTOR_Critter;
  }
}

// Without a movie or a hero nothing changes, and the present indicators are kept as they are. With
// both profile options off, no actor is collected and all indicators are disposed.
void UGloamUINPCIndicatorComponent::Update(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!mIndicatorRoot || !Hero) return;
  const DWORD HudFlags = GetHUDProfileSettings().HudFlagsB;
  const UBOOL bIndicators = (HudFlags & PROFILE_NpcIndicators) && IsNpcIndicatorOptionInForce();
  const UBOOL bHealth = (HudFlags & PROFILE_NpcHealthBars) != 0;
  mIndicatorRoot->SetVisible(bIndicators || bHealth);

  TArray<UGloamUIAIIndicator*> Gathered;
  if (bIndicators || bHealth) {
    AGloamPawn_NPC* Aimed = nullptr;
    if (IsHeroInMarksmanAimState(Hero) && Hero->mTargetingComponent) {
      FGloam3CActionData Target;
      if (Hero->mTargetingComponent->GetAimedTarget(Target)) Aimed = Cast<AGloamPawn_NPC>(Target.mTargetActor);
    }
    TArray<FGloamUIIndicatorEntry> Entries;
    AGloamPawn_NPC* Opponent = Hero->mLockToNPCComponent ? Hero->mLockToNPCComponent->mNPC : nullptr;
    if (Opponent) {
      Entries.AddItem(FGloamUIIndicatorEntry{Opponent, INDICATORACTOR_Human});
      // While the hero is locked to an NPC, the others in range get no indicator, and this one
      // shows health without a state. Passing Aimed as excluded leaves the NPC to the pass below
      // if it is also the aimed one.
      UpdateIndicators(Entries, Aimed, FALSE, bHealth, Gathered);
    } else if (UGloamAIManager* AI = GetIndicatorAIManager()) {
      const UBOOL bAlert = AI->AlertManager && AI->AlertManager->GetGlobalAlertLevel() >= 2;
      const FLOAT Radius = bAlert ? mAlertRadius : mCalmRadius;
      TArray<AGloamPawn_NPC*> NPCs;
      AI->GatherNPCsInRange(NPCs, Radius, 0.f);
      for (INT i = NPCs.Num() - 1; i >= 0; --i) {
        AGloamPawn_NPC* NPC = NPCs(i);
        if (!NPC || NPC->bHidden) continue;
        Entries.AddItem(FGloamUIIndicatorEntry{NPC, INDICATORACTOR_Human});
        UpdateNPCVisibility(NPC);
      }
      TArray<AGloamCritterBase*> Critters;
      AI->GatherCrittersInRange(Critters, Radius, 0.f);
      for (INT i = Critters.Num() - 1; i >= 0; --i) {
        AGloamCritterBase* Critter = Critters(i);
        if (!Critter) continue;
        Entries.AddItem(FGloamUIIndicatorEntry{Critter, GetCritterActorType(Critter)});
        UpdateCritterVisibility(Critter);
      }
      // The aimed NPC is left out because it has a pass of its own. Handled in both, it would get
      // a second clip, as the first pass has already taken its indicator out of mIndicators.
      UpdateIndicators(Entries, Aimed, bIndicators, bHealth && bShowAllHealthBars, Gathered);
    }
    if (Aimed) {
      TArray<FGloamUIIndicatorEntry> AimedEntry;
      AimedEntry.AddItem(FGloamUIIndicatorEntry{Aimed, INDICATORACTOR_Human});
      // This pass uses bHealth alone, so the aimed NPC can show its bar even when
      // bShowAllHealthBars is off.
      UpdateIndicators(AimedEntry, nullptr, bIndicators, bHealth, Gathered);
    }
  }
  // Runs after all passes, when mIndicators holds only the indicators no entry has claimed.
  for (UGloamUIAIIndicator* Indicator : mIndicators) {
    if (Indicator) Indicator->Dispose();
  }
  mIndicators.Empty();
  for (UGloamUIAIIndicator* Indicator : Gathered) {
    // An indicator whose tracking was released has no actor and is not carried over.
    if (!Indicator || !Indicator->mIndicatedActor) continue;
    Indicator->UpdateIndicator(_DeltaTime);
    mIndicators.AddItem(Indicator);
  }
}

UGloamUIAIIndicator* UGloamUINPCIndicatorComponent::CreateIndicator(const FGloamUIIndicatorEntry& _Entry) {
  if (!mIndicatorRoot || _Entry.mActorType >= INDICATORACTOR_None) return nullptr;
  UClass* Class = _Entry.mActorType == INDICATORACTOR_Human ? UGloamUINPCIndicator::StaticClass()
                                                             : UGloamUICritterIndicator::StaticClass();
  // The GUID gives each clip a name of its own, so a new one does not clash with a clip that is
  // still being removed.
  const FString Name = FString::Printf(TEXT("__NPCIndicator_%s"), *appCreateGuid().ToString());
  return Cast<UGloamUIAIIndicator>(mIndicatorRoot->AttachMovie(IndicatorSymbol, Name, -1, Class));
}

void UGloamUINPCIndicatorComponent::UpdateIndicators(const TArray<FGloamUIIndicatorEntry>& _Entries, AActor* _Excluded,
                                                     UBOOL _bShowIndicators, UBOOL _bShowHealth,
                                                     TArray<UGloamUIAIIndicator*>& _OutList) {
  if (!_bShowIndicators && !_bShowHealth) return;
  for (const FGloamUIIndicatorEntry& Entry : _Entries) {
    if (!Entry.mActor || Entry.mActor == _Excluded || Entry.mActorType >= INDICATORACTOR_None) continue;
    UGloamUIAIIndicator* Indicator = nullptr;
    for (INT i = mIndicators.Num() - 1; i >= 0; --i) {
      if (mIndicators(i) && mIndicators(i)->mIndicatedActor == Entry.mActor) {
        Indicator = mIndicators(i);
        // Taking the indicator out marks it as claimed. RemoveSwap changes the order, which does
        // no harm because the search ends here.
        mIndicators.RemoveSwap(i);
        break;
      }
    }
    if (!Indicator) {
      Indicator = CreateIndicator(Entry);
      if (!Indicator) continue;
      Indicator->RegisterCallbacks();
      Indicator->InitIndicator(Entry);
    }
    // Called on every pass; SetState itself ignores an unchanged value. When only health is
    // wanted, the state is set to NPCINDICATOR_NoState.
    Indicator->SetState(_bShowIndicators ? Indicator->ComputeState() : NPCINDICATOR_NoState);
    // Critters get no health bar, and an NPC gets one only while its clip reports itself on
    // screen.
    const UBOOL bHealthBar = Entry.mActorType == INDICATORACTOR_Human && _bShowHealth && Indicator->GetBool(TEXT("bIsOnScreen"));
    Indicator->SetHealthVisible(bHealthBar);
    _OutList.AddItem(Indicator);
  }
}

// Tests one bone at a time to spread the cost. A bone that is seen is tested again next time,
// while a hidden one passes the turn to the next.
void UGloamUINPCIndicatorComponent::UpdateNPCVisibility(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  if (_NPC->mVisibilityFrameCounter < mVisibilityTestInterval) {
    ++_NPC->mVisibilityFrameCounter;
    return;
  }
  // Without visibility bones the NPC's own place stands in for them.
  const INT BoneCount = mVisibilityBones.Num();
  FVector Point = _NPC->Location;
  if (BoneCount > 0) {
    // The double modulo keeps the index in range even when the stored one is negative: -1 with 6
    // bones gives -1, then 5, then 5.
    const INT Index = ((_NPC->mVisibilityBoneIndex % BoneCount) + BoneCount) % BoneCount;
    const USkeletalMeshComponent* Mesh = FindMeshComponentOfActor(_NPC);
    const FName Bone = mVisibilityBones(Index);
    if (Mesh && Mesh->MatchRefBone(Bone) != INDEX_NONE) Point = Mesh->GetBoneLocation(Bone);
  }
  const UBOOL bVisible = IsPointVisibleToPlayer(_NPC, Point);
  _NPC->mbVisibleToPlayer = bVisible ? 1 : 0;
  _NPC->mVisibilityFrameCounter = 0;
  if (!bVisible && BoneCount > 0) _NPC->mVisibilityBoneIndex = (_NPC->mVisibilityBoneIndex + 1) % BoneCount;
}

void UGloamUINPCIndicatorComponent::UpdateCritterVisibility(AGloamCritterBase* _Critter) {
  if (!_Critter) return;
  // The wait applies only to a critter that is visible. A hidden one is tested on every call, so
  // it shows up without delay.
  if (_Critter->mbVisibleToPlayer && _Critter->mVisibilityFrameCounter < mVisibilityTestInterval) {
    ++_Critter->mVisibilityFrameCounter;
    return;
  }
  _Critter->mbVisibleToPlayer = IsPointVisibleToPlayer(_Critter, _Critter->Location) ? 1 : 0;
  _Critter->mVisibilityFrameCounter = 0;
}

void CollectConfigDataActors(AActor* _SmartObject, UClass* _ConfigClass, TArray<UGSOConfigData*>& _OutList,
                             UBOOL _bInstancesOnly) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(_SmartObject);
  UGloamSmartObjectSystemComponent* System = SmartObject ? SmartObject->GetSmartObjectComponent() : nullptr;
  // The list is left untouched when the actor is not a smart object or has no system component.
  if (System) System->CollectConfigData(_ConfigClass, _OutList, _bInstancesOnly);
}

// Visible means that the line from the player's view to _Point gathers no blocking hit. Without a
// hero the answer is FALSE.
UBOOL UGloamUINPCIndicatorComponent::IsPointVisibleToPlayer(AActor* _Actor, const FVector& _Point) const {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  if (!Hero) return FALSE;
  FVector Start;
  FRotator Rotation;
  // In this hero state the line starts at his head bone instead of the camera, provided that his
  // mesh has that bone.
  const USkeletalMeshComponent* HeroMesh = IsHeroInVNavState(Hero) ? FindMeshComponentOfActor(Hero) : nullptr;
  if (HeroMesh && HeroMesh->MatchRefBone(IndicatorHeadBone()) != INDEX_NONE) {
    Start = HeroMesh->GetBoneLocation(IndicatorHeadBone());
  } else {
    Player->GetPlayerViewPoint(Start, Rotation);
  }
  TArray<AActor*> Ignored;
  // Both ends of the line lie at or in these two actors, which would otherwise block it
  // themselves.
  Ignored.AddItem(_Actor);
  Ignored.AddItem(Hero);
  // The actors the set-ups of the smart object he uses put round him (his view passes through them).
  if (Hero->mInteractionComponent && Hero->mInteractionComponent->IsInteractionActive()) {
    TArray<UGSOConfigData*> SetUps;
    CollectConfigDataActors(Cast<AActor>(Hero->mInteractionComponent->mCurrentObject),
                            UGSOConfigDataSetupAlternateGameplay::StaticClass(), SetUps, FALSE);
    for (UGSOConfigData* Data : SetUps) {
      const auto* Instance = Cast<UGSOConfigDataSetupAlternateGameplayInstance>(Data);
      // Several set-ups can share one prefab actor, so it is added once.
      if (Instance && Instance->mSpawnedPrefabActor) Ignored.AddUniqueItem(static_cast<AActor*>(Instance->mSpawnedPrefabActor));
    }
  }
  ++GGloamHUDIndicatorVisibilityLines;
  // Memory taken from the thread's stack after this mark is given back when the function returns,
  // so the mark has to stand before the query.
  FMemMark Mark(GetThreadMemStack());
  const FIndicatorVisibilityFilter Filter(Ignored);
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(FCollisionQuery::Line(Start, _Point, IndicatorVisibilityChannels), &Filter, Hits);
  return Hits.Num() == 0;
}

void UGloamUINPCIndicatorComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reports the indicators to the garbage collector, so that they are not collected while the list
  // still points at them.
  for (UGloamUIAIIndicator* Indicator : mIndicators) {
    if (Indicator) ObjectArray.AddItem(Indicator);
  }
}
