/*
 * Rates AI stimuli by kind and distance from two editable tables. Classify finds the severity band
 * for an event, writes severity, reaction and escalation into the event itself, then adjusts them
 * for the pawn's class, its mindset level and the event's source. GetValue reads the other table
 * and scales the result by the hero's current state. Both tables share one band search, so entry
 * order matters in each.
 */
#include "GloamAIStimulusDb.h"

#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_STRUCT(FGloamStimulusSeverityBand, GloamGame) {
  PROPERTY(MinDistance);
  PROPERTY(MaxDistance);
  PROPERTY(ReactionByte);
  PROPERTY(Severity);
  PROPERTY(EscalationByte);
}

IMPLEMENT_STRUCT(FGloamStimulusSeverityEntry, GloamGame) {
  PROPERTY(Kinds);
  PROPERTY(Bands);
}

IMPLEMENT_STRUCT(FGloamStimulusValueBand, GloamGame) {
  PROPERTY(MinDistance);
  PROPERTY(MaxDistance);
  PROPERTY(Value);
  PROPERTY(HeroFactor);
}

IMPLEMENT_STRUCT(FGloamStimulusValueEntry, GloamGame) {
  PROPERTY(Kinds);
  PROPERTY(Bands);
}

IMPLEMENT_CLASS(UGloamAIStimulusDb) {
  CONFIG(Engine);
  PROPERTY(mSeverityTable, CPF_Edit);
  PROPERTY(mValueTable, CPF_Edit);
}

namespace {
// An entry that lists the kind but covers no band of the distance is passed over.
template <class Entry, class Band> const Band* FindBand(const TArray<Entry>& _Table, BYTE _Kind, FLOAT _Distance) {
  for (const Entry& Item : _Table) {
    if (!Item.Kinds.ContainsItem(_Kind)) continue;
    for (const Band& Candidate : Item.Bands) {
      // The lower bound is inside and the upper outside, so bands 0 to 500 and 500 to 1000 meet
      // without overlap and 500 falls in the second. The first match in table order wins.
      if (Candidate.MinDistance <= _Distance && _Distance < Candidate.MaxDistance) return &Candidate;
    }
  }
  return nullptr;
}

// Kinds that jump straight to the highest severity once the NPC hunts.
UBOOL IsChaseEscalatingKind(BYTE _Kind) {
  return (_Kind >= 8 && _Kind <= 10) || (_Kind >= 13 && _Kind <= 18) || (_Kind >= 28 && _Kind <= 32);
}

// Kinds that still escalate a merely suspicious NPC.
UBOOL IsSuspicionEscalatingKind(BYTE _Kind) {
  return (_Kind >= 8 && _Kind <= 10) || (_Kind >= 13 && _Kind <= 18) || _Kind == 28 || _Kind == 30 || _Kind == 47;
}

constexpr BYTE KIND_Ambient = 7;
constexpr BYTE KIND_CritterFleeing = 52;
}  // namespace

const FGloamStimulusSeverityBand* UGloamAIStimulusDb::FindSeverityBand(BYTE _Kind, FLOAT _Distance) const {
  return FindBand<FGloamStimulusSeverityEntry, FGloamStimulusSeverityBand>(mSeverityTable, _Kind, _Distance);
}

const FGloamStimulusValueBand* UGloamAIStimulusDb::FindValueBand(BYTE _Kind, FLOAT _Distance) const {
  return FindBand<FGloamStimulusValueEntry, FGloamStimulusValueBand>(mValueTable, _Kind, _Distance);
}

// Ignores distance: a kind can be listed here and still have no band at the distance Classify
// measures.
UBOOL UGloamAIStimulusDb::HasKind(const UGloamAIEventStimulus* _Event) const {
  if (!_Event) return FALSE;
  for (const FGloamStimulusSeverityEntry& Entry : mSeverityTable) {
    if (Entry.Kinds.ContainsItem(_Event->mType)) return TRUE;
  }
  return FALSE;
}

// The steps build on each other, so their order counts. For kind 13 with band severity 1, mindset
// 5 gives severity 3, mindset 3 gives severity 2 and mindset 2 leaves it at 1; in all three cases
// the escalation byte ends as 1.
void UGloamAIStimulusDb::Classify(INT _MindsetLevel, APawn* _Pawn, UGloamAIEventStimulus* _Event) const {
  if (!_Event || !_Pawn) return;
  const BYTE Kind = _Event->mType;
  // Done ahead of the table checks, so an unrated ambient event leaves with severity 1 even when
  // no band is found.
  if (Kind == KIND_Ambient && _Event->mSeverity == 0) _Event->mSeverity = 1;
  if (mSeverityTable.Num() == 0) return;
  const FLOAT Distance = (_Event->mLocation - _Pawn->Location).Size();
  const FGloamStimulusSeverityBand* Band = FindSeverityBand(Kind, Distance);
  // Without a band the mindset and critter rules below are skipped as well.
  if (!Band) return;

  // Only a freak measures ambient stimuli by distance; the others keep what the sender gave.
  if (Kind != KIND_Ambient || _Pawn->IsA(AGloamPawn_Freak::StaticClass())) _Event->mSeverity = Band->Severity;
  _Event->mReactionByte = Band->ReactionByte;
  _Event->mEscalationByte = Band->EscalationByte;
  // Replaces the two bytes just copied from the band: an ambient event of severity 1 gets fixed
  // ones.
  if (Kind == KIND_Ambient && _Event->mSeverity == 1) {
    _Event->mReactionByte = 1;
    _Event->mEscalationByte = 0;
  }
  if (const AGloamPawn_RVK* Boss = Cast<AGloamPawn_RVK>(_Pawn)) {
    if ((Boss->mBossFlags & AGloamPawn_RVK::BOSSFLAG_NoEscalation) && _Event->mEscalationByte == 1) {
      _Event->mReactionByte = 1;
      _Event->mEscalationByte = 0;
    }
  }

  UBOOL bRaisedToChase = FALSE;
  if (IsChaseEscalatingKind(Kind) && _Event->mSeverity < 3 && _MindsetLevel == 5) {
    _Event->mSeverity = 3;
    _Event->mEscalationByte = 1;
    bRaisedToChase = TRUE;
  }
  if (!bRaisedToChase) {
    if (_Event->mSeverity < 2 && (_MindsetLevel == 3 || _MindsetLevel == 4)) _Event->mSeverity = 2;
    // Also reached at mindset 5 when the band already gave severity 3: nothing was raised above,
    // but the escalation byte is still set here.
    if (_MindsetLevel > 2 || (_MindsetLevel == 2 && IsSuspicionEscalatingKind(Kind))) _Event->mEscalationByte = 1;
  }

  // Runs last so that it overrides a severity raised by the mindset; the escalation byte is left
  // as it stands.
  if (Kind == KIND_CritterFleeing) {
    const AGloamCritterBase* Critter = Cast<AGloamCritterBase>(_Event->mSource);
    if (Critter && Critter->GetCritterKind() == 1) {
      _Event->mSeverity = 1;
      _Event->mReactionByte = 1;
    }
  }
}

// _OutValue is written only when the result is TRUE. On FALSE the caller's variable keeps its old
// content.
UBOOL UGloamAIStimulusDb::GetValue(BYTE _Kind, FLOAT& _OutValue, FLOAT _Distance) const {
  const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (!AI || !AI->mHero) return FALSE;
  const FGloamStimulusValueBand* Band = FindValueBand(_Kind, _Distance);
  if (!Band) return FALSE;
  _OutValue = Band->Value;
  // A band with value 10 and factor 0.5 yields 5 while the hero is noticeable, but the full 10
  // once the chase state is 2.
  if (AI->IsHeroNoticeable() && AI->mHero->mChaseState != 2) _OutValue *= Band->HeroFactor;
  return TRUE;
}
