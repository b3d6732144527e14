/*
 * Turns what an NPC's sensors pick up into values per sensed actor. A sensor matrix is built from
 * the head, targets pass through the skip tests, and a sensed position is weighed by distance,
 * frame time and a scale table before AddSensedActor sums it for its actor. The memo spares
 * repeated matrix inversions while the matrix stays the same. Configurations carry the tuning and
 * also record how long, and how strongly, their current run of sensing has lasted. SensePosition
 * and Update are left to sensor subclasses.
 */
#include "Sensors/GloamAISensor.h"

#include "GloamAIContainerManager.h"
#include "GloamAIManager.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAIStimulusDb.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnErrors.h"

#include <cstring>

IMPLEMENT_STRUCT(FGloamAISensedEntry, GloamGame) {
  PROPERTY_INT(mSenseMask);
  PROPERTY(mSensedValue);
  PROPERTY(mPosition);
  PROPERTY(mRoomPosition);
  PROPERTY(mRoomID);
}

IMPLEMENT_CLASS(UGloamAISensor) {
  CONFIG(AI);
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY_INT(mSensorFlags, CPF_Edit);
  PROPERTY_INT(mDebugColor, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIVisionSensor) { PROPERTY_INT(mVisionFlags, CPF_Edit); }

IMPLEMENT_CLASS(UGloamAISensorConfig) {
  PROPERTY_INT(mConfigFlags, CPF_Edit);
  PROPERTY(mSensedTime, CPF_Transient);
  PROPERTY(mSensedValue, CPF_Transient);
  PROPERTY_INT(mSensingStartFrame, CPF_Transient);
  PROPERTY_INT(mSensingEndFrame, CPF_Transient);
  PROPERTY(mConfigData);
  PROPERTY(mSenseKind, CPF_Edit);
  PROPERTY(mPriority, CPF_Edit);
  PROPERTY(mScaleTable, CPF_Edit);
  PROPERTY(mValueCurve, CPF_Edit);
  PROPERTY(mSensor, CPF_Edit);
  PROPERTY(mStimulusDb, CPF_Edit);
}

namespace {
UBOOL IsFinite(const FMatrix& _M) {
  for (const auto& Row : _M.M) {
    for (FLOAT Value : Row) {
      if (!appIsFinite(Value)) return FALSE;
    }
  }
  return TRUE;
}

// A head matrix far from a pure rotation, scaled up or down or singular, is not used: the value
// computation inverts it.
constexpr FLOAT MaxDeterminantDeviation = 0.001f;
}  // namespace

void AddSensedActor(AActor* _Actor, const FVector& _Point, FLOAT _Value, FGloamAISensedActors& _SensedActors,
                    BYTE _SenseKind) {
  if (!_Actor) return;
  // The modulo keeps the shift inside 32 bits, so kinds 1 and 33 would share a bit.
  const DWORD Bit = 1u << (_SenseKind % 32);
  if (FGloamAISensedEntry* Entry = _SensedActors.Find(_Actor)) {
    Entry->mSenseMask |= Bit;
    // Values add up over the senses: 0.2 from one and 0.3 from another make 0.5. The position
    // stays the one from the first hit.
    Entry->mSensedValue += _Value;
    return;
  }
  FGloamAISensedEntry Entry;
  Entry.mSenseMask = Bit;
  Entry.mSensedValue = _Value;
  Entry.mPosition = _Point;
  // No room is looked up here: the entry starts with a zero room position and room ID -1.
  Entry.mRoomPosition = FVector(0.f, 0.f, 0.f);
  Entry.mRoomID = -1;
  _SensedActors.Set(_Actor, Entry);
}

// ----------------------------------------------------------------------------------------------
// Memo of inverses.

FMatrix InverseShapeFrame(const FMatrix& _Matrix, const FVector& _Offset) {
  FMatrix Frame = _Matrix;
  // The frame keeps the matrix's rotation but sits at the offset as seen from it. With an
  // unrotated matrix at (100, 0, 0) and an offset of (10, 0, 0) the origin is (110, 0, 0), and the
  // inverse takes that world point to zero.
  Frame.SetOrigin(_Matrix.TransformFVector(_Offset));
  return Frame.Inverse();
}

// One matrix is remembered at a time. A different one invalidates the plain inverse and all shape
// inverses together, since they were derived from the old key.
void FGloamAISensorMemo::Rekey(const FMatrix& _Matrix) {
  if (IsKeyedBy(_Matrix)) return;
  mKey = _Matrix;
  mbKeyed = TRUE;
  mbInverse = FALSE;
  for (FShapeEntry& Entry : mShapeInverses) Entry.bValid = FALSE;
}

// The reference points into the memo and its content changes once another matrix is used, so a
// caller that switches matrices has to copy the value first.
const FMatrix& FGloamAISensorMemo::FindInverse(const FMatrix& _Matrix) {
  Rekey(_Matrix);
  if (!mbInverse) {
    mInverse = _Matrix.Inverse();
    mbInverse = TRUE;
  }
  return mInverse;
}

const FMatrix& FGloamAISensorMemo::FindShapeInverse(const FMatrix& _Matrix, const FVector& _Offset) {
  Rekey(_Matrix);
  for (INT Index = 0; Index < NumShapeEntries; ++Index) {
    FShapeEntry& Entry = mShapeInverses[Index];
    if (Entry.bValid && SameBits(Entry.Offset, _Offset)) {
      mLastShapeEntry = Index;
      return Entry.Value;
    }
  }
  mLastShapeEntry = mNextShapeEntry;
  FShapeEntry& Entry = mShapeInverses[mNextShapeEntry];
  // Entries are replaced in turn, the oldest filled first. With more than NumShapeEntries offsets
  // in rotation the memo keeps missing, and a reference returned earlier may then be overwritten.
  mNextShapeEntry = (mNextShapeEntry + 1) % NumShapeEntries;
  Entry.Offset = _Offset;
  Entry.Value = InverseShapeFrame(_Matrix, _Offset);
  Entry.bValid = TRUE;
  return Entry.Value;
}

// ----------------------------------------------------------------------------------------------
// Sensors.

void UGloamAISensor::ComputeSensorMatrix(AGloamPawn* _Npc, FMatrix& _OutMatrix) {
  if (!_Npc || _Npc->IsPendingKillActor() || _Npc->HasAnyFlags(RF_Unreachable)) {
    _OutMatrix = FMatrix::Identity;
    return;
  }
  const AGloamPawn_NPCInterface* NPC = Cast<AGloamPawn_NPCInterface>(_Npc);
  const FMatrix Head = NPC ? NPC->GetSensorMatrix() : _Npc->LocalToWorld();
  // The finite test has to come first: a NaN determinant would fail the comparison and let the
  // matrix through. A uniform scale of 1.1 gives 1.331 and is refused, while a mirrored matrix
  // with -1 passes because of the inner Abs.
  if (!IsFinite(Head) || Abs(Abs(Head.Determinant()) - 1.f) >= MaxDeterminantDeviation) {
    _OutMatrix = _Npc->LocalToWorld();
    return;
  }
  _OutMatrix = Head;
  // The matrix takes its orientation from the head but its origin from the pawn's Location, with
  // zero standing in for a location that is not finite.
  _OutMatrix.SetOrigin(appIsFinite(_Npc->Location) ? _Npc->Location : FVector(0.f, 0.f, 0.f));
}

UBOOL UGloamAISensor::SensePosition(UGloamAISensorConfig* /*_Config*/, AGloamPawn* /*_Npc*/, const FMatrix& /*_Matrix*/,
                                    const FVector& /*_Position*/, AActor* /*_TargetActor*/,
                                    FGloamAISensorMemo* /*_Memo*/) {
  ReportPureVirtual(TEXT("GloamAISensor::SensePosition"), PVS_Error);
  return FALSE;
}

INT UGloamAISensor::Update(FLOAT /*_DeltaSeconds*/, AGloamPawn* /*_Npc*/, const FMatrix& /*_Matrix*/,
                           const TArray<AActor*>& /*_Targets*/, FGloamAISensedActors& /*_SensedActors*/,
                           UBOOL /*_bSenseAll*/, UGloamAISensorConfig* /*_Config*/) {
  ReportPureVirtual(TEXT("GloamAISensor::Update"), PVS_Error);
  return 0;
}

FLOAT UGloamAISensor::ComputeSensedValue(AGloamPawn* _Npc, UGloamAISensorConfig* _Config, const FMatrix& _Matrix,
                                         const FVector& _Position, FLOAT _DeltaSeconds, FGloamAISensorMemo* _Memo) {
  // Without a curve there is nothing to weigh the distance with, so the value is 0.
  if (!_Config || !_Config->mValueCurve) return 0.f;
  const FVector Local = _Memo ? _Memo->Inverse(_Matrix).TransformFVector(_Position) : _Matrix.InverseTransformFVector(_Position);
  const FLOAT Distance = Local.Size();
  // The curve is read at a hundredth of the distance and the result is a rate per second. At
  // distance 500 the curve is read at 5; if it gives 2, a frame of 0.05 seconds yields 0.1, and a
  // scale of 1.5 makes that 0.15.
  const FLOAT Value = _Config->mValueCurve->GetFloatValue(Distance * 0.01f) * _DeltaSeconds;
  // Most senses (a critter's, a configuration without a table) have no scale to look up: the
  // activity is read only for a table.
  auto ActivityCode = [] {
    const UGloamAIManager* Manager = GetRunningAIManager();
    return Manager ? Manager->GetActivityCode() : (BYTE)0;
  };
  FLOAT Scale = 1.f;
  auto Answers = [&](const UGloamAIReactionRuleSet* _Rules) { return _Rules && _Rules->Lookup(ActivityCode(), Scale, Distance); };
  // The first table that answers decides: the configuration's own, then the container's rules,
  // then those of the NPC's definition. The last two exist just for NPC pawns, and with no table
  // at all the scale stays 1.
  if (!Answers(_Config->mScaleTable)) {
    if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Npc)) {
      if (!Answers(NPC->mContainerManager ? NPC->mContainerManager->GetReactionRules() : nullptr))
        Answers(NPC->mNPCDefinition ? NPC->mNPCDefinition->mReactionRules : nullptr);
    }
  }
  return Value * Scale;
}

UBOOL UGloamAISensor::ShouldSkipTarget(AActor* _Target, UGloamAISensorConfig* _Config, UBOOL _bSenseAll,
                                       AGloamPawn* /*_Npc*/, const FGloamAISensedActors& _SensedActors) {
  // Without bSenseAll an actor an earlier configuration sensed this frame is not tested again.
  const UBOOL bTest = _Config && _Config->IsEnabled() && (_bSenseAll || !_SensedActors.HasKey(_Target));
  return !bTest;
}

// ----------------------------------------------------------------------------------------------
// Vision.

UBOOL UGloamAIVisionSensor::ShouldSkipTarget(AActor* _Target, UGloamAISensorConfig* _Config, UBOOL _bSenseAll,
                                             AGloamPawn* _Npc, const FGloamAISensedActors& _SensedActors) {
  if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Npc)) {
    if (_Config && _Config->NeedsNPCFlag7() && (NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_SensorFlag7) == 0) return TRUE;
    // In container 5 a configuration runs when its variant bit agrees with the hero flag, so of
    // two configurations that differ in that bit one is tested and the other skipped. Without a
    // running manager the flag counts as unset.
    if (NPC->GetContainerId() == 5) {
      const UGloamAIManager* Manager = GetRunningAIManager();
      const UBOOL bHeroFlag = Manager && Manager->IsHeroFlagBit21Set();
      const UBOOL bVariant = _Config && _Config->IsManagerFlagVariant();
      if (bHeroFlag != bVariant) return TRUE;
    }
  }
  const UBOOL bSkip = Super::ShouldSkipTarget(_Target, _Config, _bSenseAll, _Npc, _SensedActors);
  const AGloamPawn* Pawn = Cast<AGloamPawn>(_Target);
  // Targets that are not pawns, and pawns with mSkipSenseGates set, are judged by the base test
  // alone; the gates below do not apply to them.
  if (!Pawn || Pawn->mSkipSenseGates != 0) return bSkip;
  if (bSkip || Pawn->Role < ROLE_Authority) return TRUE;
  if (const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn)) {
    if ((Hero->mHeroFlags & HEROFLAG_DutyArea) != 0) return TRUE;
    // Traced below: with the camera state inactive, kind 2 compares true with true and is skipped,
    // while kind 3 compares false with true and goes on. Kinds outside 2 to 7 ignore the camera
    // state.
    const BYTE Kind = _Config ? _Config->mSenseKind : 0;
    // The hero variants come in pairs: the even kind while his camera state is active, the odd one while not.
    if (Kind >= 2 && Kind <= 7 && (Kind % 2 == 0) == (Hero->IsCameraStateInactive() != FALSE)) return TRUE;
    if (Hero->IsHiddenFromAI()) return TRUE;
  }
  if (const AGloamPlayerController* Player = Cast<AGloamPlayerController>(Pawn->Controller))
    return (Player->mControllerFlags & PCFLAG_HiddenFromNPCVision) != 0;
  return FALSE;
}

// The point is left as it came in when no valid eye position exists, so the caller has to fill in
// a fallback beforehand.
void UGloamAIVisionSensor::GetEyePosition(AGloamPawn* _Npc, FVector& _InOutPoint) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Npc);
  if (NPC && NPC->mbEyePositionValid) _InOutPoint = NPC->mEyePosition;
}

// ----------------------------------------------------------------------------------------------
// Configurations.

void UGloamAISensorConfig::UpdateRunningState(INT _Result, FLOAT _HeroValue, FLOAT _DeltaSeconds, DWORD _Frame) {
  // A result of 2 counts as sensing; any other ends the run. With 0.1 and 0.05 seconds on frames
  // 10 to 12 and a miss on 13, the run starts at 10, ends at 13 and holds value 0.3 and time 0.15.
  // The totals stay readable until the next run begins.
  if (_Result == 2) {
    if (!IsSensing()) {
      mConfigFlags |= bSensing;
      mSensedTime = 0.f;
      mSensedValue = 0.f;
      mSensingStartFrame = _Frame;
    }
    mSensedValue += _HeroValue;
    mSensedTime += _DeltaSeconds;
  } else if (IsSensing()) {
    mSensingEndFrame = _Frame;
    mConfigFlags &= ~bSensing;
  }
}

// The bSensing flag is not touched, so a run in progress goes on adding up from zero.
void UGloamAISensorConfig::ResetStatistics() {
  mSensedTime = 0.f;
  mSensedValue = 0.f;
  mSensingStartFrame = 0;
  mSensingEndFrame = 0;
}
