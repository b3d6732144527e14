/*
 * Runs a boss pawn whose fight moves on in phases as his health falls and who remembers the tricks
 * used against him. A hit enters through OnHitReceived, which names the trick, marks the hit if
 * the trick is known, passes it to the base class, and then learns the trick and checks the phase.
 * Phase and difficulty together choose the data set the pawn hands out. Body set-up gives him a
 * light and an element probe; a matching element puts the light out and starts a trigger that
 * TickSpecial advances. Phase changes and newly learnt tricks are reported to level scripts as
 * sequence events.
 */
#include "GloamAIRVKLightSource.h"
#include "GloamAIActor.h"
#include "GloamAISchmittTrigger.h"
#include "GloamElements.h"
#include "GloamNPCData.h"
#include "GloamSeqAct_RVK.h"
#include "GloamDifficultyManager.h"
#include "GloamPawn_NPC.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnLightComponent.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamRVKDifficultyEntry, GloamGame) {
  PROPERTY(mAttackChance, CPF_Edit);
  PROPERTY(mData, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamRVKPhaseSettings, GloamGame) {
  PROPERTY(mHealthThreshold, CPF_Edit);
  PROPERTY(mDifficultyEntries, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIRVKFightSettings) {
  CONFIG(Engine);
  PROPERTY(mLightOutTime, CPF_Edit);
  PROPERTY(mPhaseSettings, CPF_Edit);
  PROPERTY(mTrickAnimSet, CPF_Edit);
  PROPERTY(mCloseCombatSpreadFactor, CPF_Edit);
  PROPERTY(mLightSourceTemplate, CPF_Edit);
}

// Fields marked CPF_Transient are running state of the fight and are not saved with the object;
// those marked CPF_Edit can be set in the editor.
IMPLEMENT_CLASS(AGloamPawn_RVK) {
  CONFIG(AI);
  PROPERTY(mBossFlags);
  PROPERTY(mArrowTarget);
  PROPERTY_INT(mAdaptedTricks, CPF_Transient);
  PROPERTY(mFightSettings);
  PROPERTY(mPhase);
  PROPERTY(mForcedPhase);
  PROPERTY(mAcknowledgedPhase, CPF_Transient);
  PROPERTY_INT(mBossHitFlags, CPF_Transient);
  PROPERTY(mShotCounter, CPF_Transient);
  PROPERTY(mShotCooldown, CPF_Transient);
  PROPERTY(mShotCooldownPeriod, CPF_Edit);
  PROPERTY(mLightOutTrigger);
  PROPERTY(mLightProbeIndex, CPF_Transient);
  PROPERTY(mElementProbe, CPF_Transient);
  PROPERTY(mLightSourceTemplate, CPF_Edit);
  PROPERTY(mLightSource);
  PROPERTY(mSecondLightSource);
  PROPERTY(mHotspot, CPF_Transient);
  PROPERTY(mExplosiveArrowCounter, CPF_Transient);
  PROPERTY(mExplosiveArrowCounterReset);
}

// == Fight settings ====================================================================================

const FGloamRVKPhaseSettings& UGloamAIRVKFightSettings::GetPhaseSettings(INT _Phase) const {
  // A negative phase would index before the records.
  return mPhaseSettings[Clamp(_Phase, 0, NumPhaseSettings - 1)];
}

// The phase is clamped but the difficulty is not: phase -1 reads record 0, while a difficulty
// without an entry gives null. The result points into the array, so do not keep it across a change
// of the settings.
const FGloamRVKDifficultyEntry* UGloamAIRVKFightSettings::GetDifficultyEntry(INT _Phase, INT _Difficulty) const {
  const TArray<FGloamRVKDifficultyEntry>& Entries = GetPhaseSettings(_Phase).mDifficultyEntries;
  return Entries.IsValidIndex(_Difficulty) ? &Entries(_Difficulty) : nullptr;
}

// == The boss ==========================================================================================

namespace {

// The hit-type bits and item ids that make a trick.
constexpr DWORD TRICKBIT_Trick2 = 0x1000;
// Tricks 5, 6 and 7 count only when this bit is set as well.
constexpr DWORD TRICKBIT_Group = 0x8;
constexpr DWORD TRICKBIT_Trick5 = 0x200;
constexpr DWORD TRICKBIT_Trick6 = 0x800;
constexpr DWORD TRICKBIT_Trick7 = 0x400;
// Item ids are the indices of the items' hard-coded names: the choke and the phosphorus arrow.
constexpr INT TRICKITEM_Trick3 = 2425;
constexpr INT TRICKITEM_Trick8 = 2416;
// The boss's element-probe answers: put out at once, or only while lit or still out.
constexpr DWORD LIGHTOUT_Always = 0x80;
constexpr DWORD LIGHTOUT_WhileLit = 0x100;
// Where the crossbow's light sits on a mesh that carries it.
const FName& NAME_CrossbowLightSource() {
  static const FName Name(TEXT("Crossbow_LightSource"));
  return Name;
}

}  // namespace

AGloamPawn_RVK::AGloamPawn_RVK() {
  // Only the boss's definition makes this pawn: it fights as the boss whatever spawned it.
  mDefinitionType = 8;
}

// Null means no fight settings or no entry for this difficulty, and callers must allow for it.
const FGloamRVKDifficultyEntry* AGloamPawn_RVK::GetBossDifficultySettings() const {
  return mFightSettings ? mFightSettings->GetDifficultyEntry(mPhase, GetCurrentDifficultyIndex()) : nullptr;
}

// The answer follows mPhase, so a pointer kept from before a phase change may be the old phase's
// data. An entry without data falls back to the base class's set.
UGloamNPCDataSet* AGloamPawn_RVK::GetNPCData() const {
  const FGloamRVKDifficultyEntry* Entry = GetBossDifficultySettings();
  return Entry && Entry->mData ? Entry->mData : Super::GetNPCData();
}

// Fires the one output numbered _Link on each event of the class that is bound to this pawn.
void AGloamPawn_RVK::ActivateBossEvents(UClass* _Class, INT _Link) {
  TArray<INT> Links;
  Links.AddItem(_Link);
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, _Class, Events);
  for (USequenceEvent* Event : Events) Event->CheckActivate(this, this, FALSE, &Links);
}

// Works out the phase from health, lets a forced phase override it, and moves on only if the
// result is higher. Returns TRUE when the phase has changed.
UBOOL AGloamPawn_RVK::UpdatePhase() {
  if (!mFightSettings) return FALSE;
  FLOAT Current = 0.f, Maximum = 0.f;
  GetHealthAndMax(Current, Maximum);
  // A maximum of 0 or less has no share to take: it counts as no health left.
  const FLOAT Fraction = Maximum > 0.f ? Current / Maximum : 0.f;
  // With a threshold of 0.5, 60 of 100 health stays in the first phase and 40 of 100 gives 0.4,
  // the second. A share of exactly 0 gives the last.
  BYTE Phase = PHASE_First;
  if (Fraction == 0.f) Phase = PHASE_Last;
  else if (Fraction < mFightSettings->GetPhaseSettings(PHASE_Second).mHealthThreshold) Phase = PHASE_Second;
  // A forced phase is used up here even if the test below then turns it down.
  if (mForcedPhase != mPhase && mForcedPhase != PHASE_None) {
    Phase = mForcedPhase;
    mForcedPhase = PHASE_None;
  }
  // Phases do not go back: healing above the threshold keeps the phase, and an equal phase sends
  // no second event.
  if (Phase <= mPhase) return FALSE;
  // Set before the events go out, so a script reacting to them already gets the new phase's data.
  mPhase = Phase;
  // Outputs start one below the phase: entering phase 2 fires output 1.
  ActivateBossEvents(UGloamSeqEvt_RVK_PhaseChanged::StaticClass(), Phase - 1);
  return TRUE;
}

// Returns TRUE only the first time a trick is learnt. OnHitReceived comes here for hits.
UBOOL AGloamPawn_RVK::AdaptToTrick(INT _Trick) {
  // A level script's number outside the bit set names no trick.
  if (_Trick < 0 || _Trick >= NumTricks) return FALSE;
  const DWORD Bit = 1u << _Trick;
  const UBOOL bNew = (mAdaptedTricks & Bit) == 0;
  if (bNew) {
    // The bit is set before the event, so a script that calls back with the same trick finds it
    // known and sends no further event.
    mAdaptedTricks |= Bit;
    ActivateBossEvents(UGloamSeqEvt_RVK_AdaptedToTrick::StaticClass(), _Trick);
  }
  // Every call with trick 4 takes the set on again, as a lent list: the NPC's rebuilds keep it.
  if (_Trick == TRICK_ExtraAnimSet && mFightSettings && mFightSettings->mTrickAnimSet) {
    TArray<UAnimSet*> Sets;
    Sets.AddItem(mFightSettings->mTrickAnimSet);
    AddExtraAnimSets(Sets);
  }
  return bNew;
}

// PHASE_None means that nothing is forced, so it is refused with all values above it. The request
// is applied at once, but a phase below the current one has no effect.
void AGloamPawn_RVK::ForcePhase(BYTE _Phase) {
  if (_Phase >= PHASE_None) return;
  mForcedPhase = _Phase;
  UpdatePhase();
}

// A boss without a light counts as unlit.
UBOOL AGloamPawn_RVK::IsLightOn() const { return mLightSource && mLightSource->IsLightEnabled(); }

// Needs the light off and the light-out time over. With neither light nor trigger the answer is
// TRUE.
UBOOL AGloamPawn_RVK::IsLightOutAndRecovered() const { return !IsLightOn() && !(mLightOutTrigger && mLightOutTrigger->mbOn); }

void AGloamPawn_RVK::OnLightProbeElement(const FGloamElementState& _Element) {
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return;
  const DWORD Flags = Manager->GetElementSettings(_Element).Hits.Bits;
  const UBOOL bOutStill = mLightOutTrigger && mLightOutTrigger->mbOn;
  // The first bit is enough by itself. The second needs the light on or the light-out time still
  // running, and in the latter case the time below starts again.
  if (!(Flags & LIGHTOUT_Always) && !((Flags & LIGHTOUT_WhileLit) && (IsLightOn() || bOutStill))) return;
  if (mLightSource) mLightSource->SetLightEnabled(FALSE);
  // Fills the trigger with the same time that SetUpBoss gives as its upper threshold.
  if (mLightOutTrigger) mLightOutTrigger->SetValue(mFightSettings ? mFightSettings->mLightOutTime : 0.f);
}

void AGloamPawn_RVK::OnProbeAggregateChange(const FGloamElementState& _Old, const FGloamElementState& _New) {
  Super::OnProbeAggregateChange(_Old, _New);
  // The arguments describe the pawn's probes taken together; the light must react only to what
  // touches its own probe, so that state is fetched by index.
  const FGloamElementState* AtLight = mElementProbe ? mElementProbe->GetProbeState(mLightProbeIndex) : nullptr;
  if (AtLight) OnLightProbeElement(*AtLight);
}

void AGloamPawn_RVK::PlaceLightProbe() {
  // The component is made on the first body set-up and used again by later ones.
  if (!mElementProbe) {
    mElementProbe = ConstructObject<UGloamElementProbeComponent>(this);
    AttachComponent(mElementProbe);
  }
  if (Mesh && Mesh->GetSocketByName(NAME_CrossbowLightSource())) {
    mLightProbeIndex = mElementProbe->AddProbeAtSocket(Mesh, NAME_CrossbowLightSource(), mLightProbeIndex);
  } else {
    // A mesh without the socket gets its probe at zero offset, to go with the light that rides on
    // the pawn.
    mLightProbeIndex = mElementProbe->AddProbeAtOffset(FVector(), FALSE, mLightProbeIndex);
  }
  mElementProbe->AddListener(this);
}

// The first match wins: the trick 2 bit goes before the item, and the item before the grouped
// bits. Hit types 0x208 give 5, but 0x200 without the group bit gives -1, no trick.
INT AGloamPawn_RVK::GetHitTrick(const FGloamHitDescription& _Hit) {
  const DWORD Types = _Hit.GetHitTypes();
  if (Types & TRICKBIT_Trick2) return 2;
  const INT Item = _Hit.WeaponId.GetIndex();
  if (Item == TRICKITEM_Trick3) return 3;
  if (Item == TRICKITEM_Trick8) return 8;
  if (Types & TRICKBIT_Group) {
    if (Types & TRICKBIT_Trick5) return 5;
    if (Types & TRICKBIT_Trick6) return 6;
    if (Types & TRICKBIT_Trick7) return 7;
  }
  return -1;
}

UBOOL AGloamPawn_RVK::OnHitReceived(const FGloamHitDescription& _Hit) {
  // The caller's hit is const, so the mark is written to a copy.
  FGloamHitDescription Hit = _Hit;
  const INT Trick = GetHitTrick(Hit);
  // The NPC's reaction reads the mark: a trick he has learnt.
  const UBOOL bAdapted = Trick >= 0 && (mAdaptedTricks & (1u << Trick)) != 0;
  // Bit 0 is cleared first, so a mark that came in with the hit cannot pass for his own. It
  // reflects what he knew before this hit.
  Hit.mTargetMarks = (Hit.mTargetMarks & ~0x1u) | (bAdapted ? 0x1u : 0u);
  FLOAT Before = 0.f, After = 0.f, Maximum = 0.f;
  // Health is read on both sides of the base call, because the return value does not tell whether
  // any was lost.
  GetHealthAndMax(Before, Maximum);
  const UBOOL bResult = Super::OnHitReceived(Hit);
  GetHealthAndMax(After, Maximum);
  // Learning comes after the reaction, so the first use of a trick is still met as an unknown one.
  if (Trick >= 0) AdaptToTrick(Trick);
  if (After < Before) UpdatePhase();
  // This bit stays set once such a hit has come in; nothing here clears it.
  if (_Hit.GetHitTypes() & 0x1) mBossHitFlags |= 0x1;
  return bResult;
}

// Runs again on every readiness check, so each part must bear repeating: the trigger is set to the
// same values and reset, the hotspot is kept.
void AGloamPawn_RVK::SetUpBoss() {
  if (mLightOutTrigger) {
    mLightOutTrigger->mUpperThreshold = mFightSettings ? mFightSettings->mLightOutTime : 0.f;
    mLightOutTrigger->mParam = 0.f;
    // Falls by 1 per unit of tick time down to 0, so a light-out time of 5 lasts five seconds.
    mLightOutTrigger->mRate = -1.f;
    mLightOutTrigger->mLowerThreshold = 0.f;
    // Its time runs down by itself.
    mLightOutTrigger->mbAutoChange = 1;
    mLightOutTrigger->Reset(FALSE);
  }
  // The engine repeats the step until the NPC is ready: one hotspot is enough.
  UWorld* World = GetWorld();
  // A hotspot already being destroyed counts as gone and is replaced below.
  if (mHotspot && !mHotspot->IsPendingKillActor()) return;
  if (World) {
    mHotspot = Cast<AGloamHotspot>(World->SpawnActor(AGloamHotspot::StaticClass(), NAME_None, Location, FRotator(), nullptr,
                                                     TRUE, FALSE, this, this));
  }
}

// The set-up runs whatever the base class answers, and the base class's answer is returned
// unchanged.
UBOOL AGloamPawn_RVK::IsReadyForInitialization() {
  const UBOOL bReady = Super::IsReadyForInitialization();
  SetUpBoss();
  return bReady;
}

void AGloamPawn_RVK::PostBeginPlay() {
  Super::PostBeginPlay();
  if (!mLightOutTrigger) mLightOutTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
}

void AGloamPawn_RVK::OnBodyMeshSetUp(USkeletalMeshComponent* _Mesh) {
  Super::OnBodyMeshSetUp(_Mesh);
  // The pawn's own template goes before the one in the fight settings.
  AGloamAIRVKLightSource* Template = mLightSourceTemplate ? mLightSourceTemplate
                                     : mFightSettings ? mFightSettings->mLightSourceTemplate
                                                      : nullptr;
  UWorld* World = GetWorld();
  // Without a template there is neither light nor probe, since the probe is placed at the end of
  // this method.
  if (!_Mesh || !Template || !World) return;
  // Every body set-up makes its own light.
  auto* Light = Cast<AGloamAIRVKLightSource>(
      World->SpawnActor(Template->GetClass(), NAME_None, Location, Rotation, Template, TRUE, FALSE, this, this));
  if (!Light) return;
  mLightSource = Light;
  UBOOL bAtSocket = FALSE;
  if (_Mesh->GetSocketByName(NAME_CrossbowLightSource())) {
    // The light and the particles are attached separately; one success is enough to count as being
    // at the socket.
    for (UActorComponent* Part : {static_cast<UActorComponent*>(Light->mLightComponent),
                                  static_cast<UActorComponent*>(Light->mParticleComponent)}) {
      if (Part && _Mesh->AttachComponentToSocket(Part, NAME_CrossbowLightSource())) bAtSocket = TRUE;
    }
  }
  // A body without the socket: the light rides on him.
  if (!bAtSocket) Light->SetBase(this);
  PlaceLightProbe();
}

void AGloamPawn_RVK::PostScriptDestroyed() {
  if (mLightSource && Mesh) {
    // The parts hang on the pawn's mesh but belong to the light, so they come off before the light
    // is destroyed.
    Mesh->DetachComponent(mLightSource->mLightComponent);
    Mesh->DetachComponent(mLightSource->mParticleComponent);
  }
  // A light with another owner is let go but not destroyed.
  if (mLightSource && mLightSource->Owner == this && !mLightSource->IsPendingKillActor()) mLightSource->Destroy();
  mLightSource = nullptr;
  if (mHotspot && !mHotspot->IsPendingKillActor()) mHotspot->Destroy();
  mHotspot = nullptr;
  Super::PostScriptDestroyed();
}

void AGloamPawn_RVK::TickSpecial(FLOAT _DeltaSeconds) {
  // The last step can carry the value a little below 0, so test for 0 or less, not for equality.
  if (mShotCooldown > 0.f) mShotCooldown -= _DeltaSeconds;
  if (mLightOutTrigger) mLightOutTrigger->Tick(_DeltaSeconds);
  Super::TickSpecial(_DeltaSeconds);
}
