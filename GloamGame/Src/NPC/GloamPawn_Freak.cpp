// The Freak: its exposure, weakness, alert cut, highlight and dissolving after death.
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamNPCAlertData.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamAISchmittTrigger.h"
#include "HUD/GloamUIHealthComponent.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

// mDeathCountdown is not transient, so its starting value can come from the defaults; TickSpecial
// then counts that same field down.
IMPLEMENT_CLASS(AGloamPawn_Freak) {
  CONFIG(AI);
  PROPERTY_INT(mFreakFlags, CPF_Transient);
  PROPERTY(mDeathValue, CPF_Transient);
  PROPERTY(mDeathCountdown);
}

namespace {

// Gives null when the definition is of another kind, so callers test the result and fall back to a
// default or skip the step.
const UGloamNPCDefinitionFreak* FreakDefinitionOf(const AGloamPawn_NPC* _NPC) { return Cast<UGloamNPCDefinitionFreak>(_NPC->mNPCDefinition); }

// The pawn bits the Freak's answers combine.
constexpr DWORD FREAKBIT_Avoidance = 0x400;
// Tested against mNPCFlags, whereas the avoidance bit above belongs to mAIFlags; the two words
// must not be mixed up.
constexpr DWORD FREAKBIT_InHeroRoom = 0x1000;

}  // namespace

UBOOL AGloamPawn_Freak::IsHeroCameraActive() const { return mHero && !mHero->IsCameraStateInactive(); }

void AGloamPawn_Freak::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  // The base tick may have destroyed the pawn, and nothing below should run on it then.
  if (IsPendingKillActor()) return;
  const UGloamNPCDefinitionFreak* Definition = FreakDefinitionOf(this);
  const UBOOL bWeakened = IsWithinFreakThreshold();
  const UBOOL bAvoidance = (mAIFlags & FREAKBIT_Avoidance) != 0;

  const INT Level = GetAwarenessState();
  const UBOOL bIndicator = !IsDead() && Level >= 2 && Level <= 5;
  // The indicator is touched only on a change, with the flag remembering the last answer. Death
  // makes the answer FALSE and so switches it off.
  if (bIndicator != ((mFreakFlags & FREAKFLAG_IndicatorOn) != 0)) {
    SetDamageIndicator(bIndicator);
    if (bIndicator) mFreakFlags |= FREAKFLAG_IndicatorOn;
    else mFreakFlags &= ~FREAKFLAG_IndicatorOn;
  }

  const UBOOL bRoped = mHero && (IsHeroInRopeState(mHero) || IsHeroInRopeSlideState(mHero));
  const UBOOL bExposed = mAlertData.mAwarenessSubState == 6 || (IsHeroCameraActive() && !bWeakened) ||
                         (mNPCFlags & FREAKBIT_InHeroRoom) == 0 || bRoped;
  if (UGloamAISchmittTrigger* Perception = mAlertData.mPerceptionTriggers[0]) {
    if (bAvoidance && bExposed) {
      if (Definition) Perception->AddValue(_DeltaSeconds * Definition->mExposureRate);
      // While he is exposed the trigger's own drift is off, so it does not work against the value
      // just added. The other branch switches it on again.
      Perception->mbAutoChange = 0;
      const UGloamNPCDataSet* Data = GetNPCData();
      const FLOAT Low = Data ? Data->mAccumulator0Bounds[0] : 0.f;
      const FLOAT High = Data ? Data->mAccumulator0Bounds[1] : 0.f;
      const FLOAT R = appFrand();
      // Grows at a random rate between the bounds: with bounds 1 and 3, R at 0.5 and a 0.1 s tick,
      // it gains 0.2.
      mAlertData.mAccumulator0 += _DeltaSeconds * (Low + R * (High - Low));
    } else {
      Perception->mbAutoChange = 1;
    }
  }

  if (bAvoidance && bWeakened && !(mFreakFlags & (FREAKFLAG_WeakenedHighlightPending | FREAKFLAG_WeakenedLatched))) {
    // The pending bit is dropped later in this tick, while the latch stays, so the two resets
    // below are not repeated every tick.
    mFreakFlags |= FREAKFLAG_WeakenedHighlightPending | FREAKFLAG_WeakenedLatched;
    if (UGloamAISchmittTrigger* Alert = mAlertData.mAlertTriggers[0]) Alert->Reset(FALSE);
    if (UGloamAISchmittTrigger* Perception = mAlertData.mPerceptionTriggers[0]) Perception->Reset(FALSE);
  }

  if (UGloamAISchmittTrigger* Alert = mAlertData.mAlertTriggers[0]) {
    if ((mFreakFlags & FREAKFLAG_AlertCutArmed) && Alert->mbOn) {
      // One cut for each time the trigger comes on: at the fallback factor a value of 1 becomes
      // 0.35. The cut is armed again once the trigger is off.
      Alert->SetValue(Alert->mValue * (Definition ? Definition->mAlertCutFactor : 0.35f));
      mFreakFlags &= ~FREAKFLAG_AlertCutArmed;
    }
    if (!Alert->mbOn) mFreakFlags |= FREAKFLAG_AlertCutArmed;
  }

  if (mFreakFlags & FREAKFLAG_WeakenedHighlightPending) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    auto* Indicator = Game && Game->UIComponentManager
                          ? Game->UIComponentManager->GetComponent<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator)
                          : nullptr;
    auto* Material = Mesh ? Cast<UMaterialInstanceConstant>(Mesh->GetMaterial(0)) : nullptr;
    if (Indicator && Indicator->IsHighlighted(this) && Material) {
      static const FName IntensityName(TEXT("Intensity"));
      static const FName ColourName(TEXT("Colour"));
      Material->SetScalarParameterValue(IntensityName, 1.f);
      Material->SetVectorParameterValue(ColourName, FLinearColor(1.f, 0.f, 0.f, 1.f));
    }
    // Dropped whether or not the material was painted, so there is a single attempt.
    mFreakFlags &= ~FREAKFLAG_WeakenedHighlightPending;
  }

  if (IsDead()) {
    if (Mesh) {
      Mesh->SetFadedParameter(12, mDeathValue, 0.f);
      Mesh->UpdateParameterFades();
    }
    // From 0 the fade takes two seconds to reach 1. Both conditions must hold: a countdown of 5 s
    // removes the body after 5 s, one of 1 s after about 2 s.
    mDeathValue += 0.5f * _DeltaSeconds;
    mDeathCountdown -= _DeltaSeconds;
    // His body goes once it has faded out and its time is up.
    if (mDeathCountdown <= 0.f && mDeathValue >= 1.f) Destroy();
  }
}

UBOOL AGloamPawn_Freak::ShouldExcludeTerrain4() const { return IsWithinFreakThreshold() || (mAIFlags & FREAKBIT_Avoidance) == 0; }

UBOOL AGloamPawn_Freak::IsUnavailableAsTarget() const { return mAlertData.mAwarenessSubState == 6 && Physics == PHYS_None; }

FLOAT AGloamPawn_Freak::GetStateTuningValue(UBOOL /*_bForceThird*/) const {
  const UGloamNPCDataSet* Data = GetNPCData();
  if (!Data) return 0.f;
  const UGloamNPCDefinitionFreak* Definition = FreakDefinitionOf(this);
  const FLOAT Factor = IsWithinFreakThreshold() && Definition ? Definition->mWeakenedCombatFactor : 1.f;
  return Data->mStateTuningValues[2] * Factor;
}

UBOOL AGloamPawn_Freak::IsInEngageRange(const FVector& _Point, UBOOL _bFlag) {
  if (Super::IsInEngageRange(_Point, _bFlag)) return TRUE;
  // Widens the base range while the hero's camera is active and he is not weakened. At 650 units,
  // 422,500 is below 490,000 and passes; exactly 700 does not.
  return IsHeroCameraActive() && !IsWithinFreakThreshold() && (_Point - Location).SizeSquared() < 700.f * 700.f;
}

// Narrower than the base pawn's list: 8, 16, 21 and 22 do not count, and 6 needs its flag.
UBOOL AGloamPawn_Freak::IsInSpecialState() const {
  const BYTE State = mOverrideState;
  return State == 2 || State == 3 || (State == 6 && (mFreakFlags & FREAKFLAG_SpecialStateCounts));
}

UBOOL AGloamPawn_Freak::OnHitReceived(const FGloamHitDescription& _Hit) {
  FGloamHitDescription Hit = _Hit;
  DWORD Types = Hit.GetHitTypes();
  // A hit of type 0x1 alone becomes 0x8001, while 0x41 stays as it is. The change goes into the
  // copy, which is what the base class receives.
  if ((Types & 0x1) && !(Types & (0x800000 | 0x400 | 0x200 | 0x40))) Hit.SetHitTypes(Types | 0x8000);
  FLOAT Before = 0.f, After = 0.f, Max = 0.f;
  GetHealthAndMax(Before, Max);
  const UBOOL bResult = Super::OnHitReceived(Hit);
  GetHealthAndMax(After, Max);
  // Judged after the damage, so a hit that takes him into the weakened range already counts him as
  // weakened.
  const UBOOL bExposed = (IsHeroCameraActive() && !IsWithinFreakThreshold()) || (mNPCFlags & FREAKBIT_InHeroRoom) == 0;
  if (bExposed && After < Before) {
    // Losing 20 health adds 1.0; a hit that takes no health adds nothing.
    if (UGloamAISchmittTrigger* Perception = mAlertData.mPerceptionTriggers[0]) Perception->AddValue(0.05f * (Before - After));
  }
  return bResult;
}
