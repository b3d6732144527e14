// The NPC's tuning by difficulty level: the data set of the current level, its curves, its event
// priorities and the freak threshold.
#include "GloamPawn_NPC.h"

#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "UnDistributions.h"
#include "UnWorldInfo.h"

UGloamNPCDataSet* AGloamPawn_NPC::GetNPCDataForDifficulty() const {
  if (!mNPCDefinition) return nullptr;
  const INT Level = GetCurrentDifficultyIndex();
  const TArray<UGloamNPCDataSet*>& Levels = mNPCDefinition->mDifficultyData;
  // Starts at the current level, or at the last one listed, and walks down to the nearest filled
  // slot. Level 3 with two slots starts at 1 and then tries 0. An empty list or a negative level
  // skips the loop and gives the default data.
  for (INT Index = Min(Level, Levels.Num() - 1); Index >= 0; --Index) {
    if (Levels(Index)) return Levels(Index);
  }
  return mNPCDefinition->mDefaultData;
}

FLOAT AGloamPawn_NPC::EvaluateDifficultyCurve(BYTE _Kind, FLOAT _X) const {
  const UGloamNPCDataSet* Data = GetNPCDataForDifficulty();
  if (!Data) return 0.f;
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Factor = Info ? Info->NPCCurveFactor : 1.f;
  for (const FGloamNPCCurveEntry& Entry : Data->mCurves) {
    // The first entry that lists the kind decides. If it has no curve the result is 0, and later
    // entries with the same kind are not tried.
    if (Entry.mKinds.FindItemIndex(_Kind) == INDEX_NONE) continue;
    // One curve answers for every kind it lists.
    return (Entry.mCurve ? Entry.mCurve->GetFloatValue(_X) : 0.f) * Factor;
  }
  return 0.f;
}

UGloamNPCDataSet* AGloamPawn_NPC::GetNPCData() const {
  if (!mNPCDefinition) return nullptr;
  const INT Level = GetCurrentDifficultyIndex();
  const TArray<UGloamNPCDataSet*>& Levels = mNPCDefinition->mDifficultyData;
  if (Levels.IsValidIndex(Level) && Levels(Level)) return Levels(Level);
  // A definition that stops short of the current level (or leaves it empty) must not leave the
  // callers without data: they fall back as the curves do.
  return GetNPCDataForDifficulty();
}

BYTE AGloamPawn_NPC::GetEventCategory(BYTE _EventType) const {
  const UGloamNPCDataSet* Data = GetNPCDataForDifficulty();
  return Data ? Data->GetEventCategory(_EventType) : 0;
}

UBOOL AGloamPawn_NPC::IsWithinFreakThreshold() const {
  const auto* Freak = Cast<UGloamNPCDefinitionFreak>(mNPCDefinition);
  if (!Freak) return FALSE;
  // The forced flag and the latched weakened flag both win over current health, so a latched freak
  // still counts as weakened after its health rises again.
  if (mFreakForced) return TRUE;
  const auto* Self = Cast<AGloamPawn_Freak>(this);
  if (Self && (Self->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_WeakenedLatched)) return TRUE;
  // This local hides the pawn's own Health member; GetHealthAndMax fills both values from the
  // damage system or the pawn.
  FLOAT Health = 0.f, MaxHealth = 0.f;
  GetHealthAndMax(Health, MaxHealth);
  // The threshold is a share of maximum health, not an amount: 0.25 with a maximum of 400 is met
  // at 100 or less.
  return Health <= MaxHealth * Freak->mWeakenedThreshold;
}

void AGloamPawn_NPC::GetHealthAndMax(FLOAT& _OutHealth, FLOAT& _OutMax) const {
  // The damage system, where there is one, is the source of both numbers; the pawn's own integers
  // serve just for NPCs without it, so the two sources are not mixed.
  if (mDamageSystem) {
    _OutHealth = mDamageSystem->GetHealth();
    _OutMax = mDamageSystem->GetMaxHealth();
  } else {
    _OutHealth = (FLOAT)Health;
    _OutMax = (FLOAT)HealthMax;
  }
}

FLOAT AGloamPawn_NPC::GetStateTuningValue(UBOOL _bForceThird) const {
  const UGloamNPCDataSet* Data = GetNPCData();
  if (!Data) return 0.f;
  // The third value wins over the hero's room state, so this test must come first. Without a game
  // or an AI manager the room state is not asked and the first value is used.
  if (mNPCVariant == 3 || _bForceThird) return Data->mStateTuningValues[2];
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->AIManager && Game->AIManager->CheckHeroRoomState()) return Data->mStateTuningValues[1];
  return Data->mStateTuningValues[0];
}

void AGloamPawn_NPC::UpdateDamageSystem(FLOAT _DeltaSeconds) {
  // Ticking stops at exactly zero health, so nothing the system does over time acts on an NPC that
  // has reached it.
  if (mDamageSystem && mDamageSystem->GetHealth() != 0.f) mDamageSystem->Tick(_DeltaSeconds);
}

UBOOL AGloamPawn_NPC::IsDamageBelow(FLOAT _Value) const { return mDamageSystem && mDamageSystem->IsBelow(_Value); }

const FGloamNPCCombatProfile* AGloamPawn_NPC::GetCombatSettings() const {
  // A negative level asks for profile 0; other levels are passed on as they are.
  return mNPCDefinition ? mNPCDefinition->GetCombatProfile(Max(GetCurrentDifficultyIndex(), 0)) : nullptr;
}

FLOAT AGloamPawn_NPC::GetAttackInterval(UBOOL _bRanged) const {
  const FGloamNPCCombatProfile* Settings = GetCombatSettings();
  if (!Settings) return 0.f;
  // A ranged NPC, or a caller asking for the ranged interval, gets it whatever the hero's room
  // state is.
  if (mCombatClass == COMBATCLASS_Ranged || _bRanged) return Settings->mRangedAttackInterval;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->AIManager && Game->AIManager->CheckHeroRoomState()) return Settings->mOffMeshAttackInterval;
  return Settings->mAttackInterval;
}

UBOOL AGloamPawn_NPC::CanAssist(const AGloamPawn_NPC* _Requester, const AGloamPawn_NPC* _Candidate) {
  if (!_Requester || !_Candidate || _Candidate == _Requester) return FALSE;
  // The state checks look at the candidate alone; the requester just has to exist and be someone
  // else.
  return !_Candidate->IsPendingKillActor() && _Candidate->IsAliveAndWell() && _Candidate->GetOverrideState() == 0;
}

UBOOL AGloamPawn_NPC::CanPlayFoley() {
  if (!mFoleyReferencePawn) return TRUE;
  const UGloamNPCDataSet* Data = GetNPCData();
  const FLOAT Distance = Data ? Data->mFoleyDistance : 0.f;
  // Squares are compared to spare the root: a distance of 500 allows up to 250000. Without data
  // the distance is 0, so the pawns would have to share one location.
  return (Location - mFoleyReferencePawn->Location).SizeSquared() <= Distance * Distance;
}
