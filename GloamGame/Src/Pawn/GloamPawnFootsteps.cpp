// Footsteps: a kind picks the bone the surface trace starts from, its direction and the effect
// template; the surface hit picks the template's row, which plays at the hit.
#include "GloamPawn.h"

#include "GloamAnimNotify_FootOnFloor.h"
#include "GloamSurfaceTypes.h"
#include "AkSoundAssets.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {

// Turns a footstep kind into one surface effect. Steps come in through PlayFootstep, with an
// animation notify or from UpdateStrideFootsteps, which measures the walked distance of pawns that
// have no animation sets. PlayFootstepEffect looks up the kind's row, which gives the trace's
// start, direction and template; a notify can replace the trace, and later traces can replace its
// hit. Sound and particles are looked up last, from the surface and the template. These enums are
// the row's codes, resolved to bone names only when a step plays.
enum EStepStart : BYTE { START_F1, START_F2, START_H1, START_H2, START_Feet };
enum EStepBone : BYTE { BONE_None, BONE_F1, BONE_F2 };

// Template 0 is the step template (chosen by posture and pace); others are T1..T20.
struct FStepRow {
  // Where the trace begins, while EffectBone is the bone the effect is tied to; the two can
  // differ, as in rows 16 and 17.
  BYTE Start;
  BYTE Template;
  UBOOL bFacing;
  UBOOL bGroundCheck;
  UBOOL bOverrideSurface;
  BYTE EffectBone;
};

// Kinds 1 to 25; any other kind plays as the last row.
constexpr FStepRow StepRows[] = {
    {START_F2, 0, FALSE, TRUE, FALSE, BONE_F2},       // 1 (the first foot)
    {START_F1, 0, FALSE, TRUE, FALSE, BONE_F1},       // 2
    {START_Feet, 6, FALSE, TRUE, FALSE, BONE_None},   // 3
    {START_Feet, 7, FALSE, TRUE, FALSE, BONE_None},   // 4
    {START_F2, 9, TRUE, FALSE, FALSE, BONE_None},     // 5
    {START_F1, 9, TRUE, FALSE, FALSE, BONE_None},     // 6
    {START_H2, 8, TRUE, FALSE, FALSE, BONE_None},     // 7
    {START_H1, 8, TRUE, FALSE, FALSE, BONE_None},     // 8
    {START_H2, 12, TRUE, FALSE, TRUE, BONE_None},     // 9
    {START_H1, 12, TRUE, FALSE, TRUE, BONE_None},     // 10
    {START_F2, 13, TRUE, FALSE, TRUE, BONE_F2},       // 11
    {START_F1, 13, TRUE, FALSE, TRUE, BONE_F1},       // 12
    {START_Feet, 16, FALSE, FALSE, FALSE, BONE_None}, // 13
    {START_Feet, 17, FALSE, TRUE, FALSE, BONE_None},  // 14
    {START_Feet, 18, FALSE, TRUE, FALSE, BONE_None},  // 15
    {START_F2, 15, TRUE, FALSE, TRUE, BONE_F1},       // 16
    {START_F1, 15, TRUE, FALSE, TRUE, BONE_F2},       // 17
    {START_H2, 14, TRUE, FALSE, TRUE, BONE_None},     // 18
    {START_H1, 14, TRUE, FALSE, TRUE, BONE_None},     // 19
    {START_F2, 11, TRUE, FALSE, FALSE, BONE_F2},      // 20
    {START_F1, 11, TRUE, FALSE, FALSE, BONE_F1},      // 21
    {START_H2, 10, TRUE, FALSE, FALSE, BONE_None},    // 22
    {START_H1, 10, TRUE, FALSE, FALSE, BONE_None},    // 23
    {START_Feet, 19, FALSE, TRUE, FALSE, BONE_None},  // 24
    {START_Feet, 20, FALSE, TRUE, FALSE, BONE_None},  // 25
};
constexpr FStepRow OtherRow = {START_Feet, 0, FALSE, TRUE, FALSE, BONE_None};
// Taken from the table, so the range check on the kind follows when rows are added.
constexpr INT NumStepRows = sizeof(StepRows) / sizeof(StepRows[0]);

// The surface trace's flags, and the retry's: by triangles, with the material hit.
constexpr DWORD FootstepTraceFlags = 0x2086;
constexpr DWORD FootstepRetryTraceFlags = FootstepTraceFlags | TRACE_ComplexCollision | TRACE_Material;
constexpr FLOAT FootstepTraceLength = 60.f;
constexpr FLOAT GroundTraceLength = 90.f;
// The surface types whose ground under the pawn wins over what the foot found.
constexpr INT GroundSurfaceA = 13;
constexpr INT GroundSurfaceB = 14;
// The sound object's first engine flag, cleared for a flagged footstep.
constexpr EObjectFlags SoundEventFirstFlag = 0x1;
// Beyond this the effect takes the pawn's yaw rather than the bone's.
constexpr FLOAT MaxBoneYawDifference = 40.f;

// A full turn is 65536 rotation units, so 16384 gives 90 degrees.
FLOAT YawDegrees(INT _Yaw) { return (FLOAT)_Yaw * (360.f / 65536.f); }

// The difference of two yaws in degrees, the short way round.
FLOAT YawDifference(INT _A, INT _B) {
  // The low 16 bits read as a signed number give the short way. Yaws of 65000 and 500 differ by
  // 64500, which becomes -1036, or about 5.7 degrees instead of 354.
  const INT Delta = (INT)(SWORD)(WORD)((_A - _B) & 0xFFFF);
  return Abs((FLOAT)Delta) * (360.f / 65536.f);
}

UBOOL TraceSurface(AGloamPawn* _Pawn, const FVector& _Start, const FVector& _End, DWORD _Flags, FCheckResult& _Hit) {
  _Hit = FCheckResult(1.f);
  UWorld* World = _Pawn->GetWorld();
  if (!World) return FALSE;
  // The engine's check returns TRUE when the line is clear, so the result is turned round to mean
  // that something was hit.
  return !World->SingleLineCheck(_Hit, _Pawn, _End, _Start, _Flags);
}

}  // namespace

void AGloamPawn::UpdateStrideFootsteps(const FVector& _MovedFrom) {
  const UBOOL bAnimatedFeet = Mesh && Mesh->AnimSets.Num() > 0;
  // A pawn with animation sets gets no strides here. The sum is reset as well, so that a walk
  // begun later starts with a full stride.
  if (mFootstepStride <= 0.f || bAnimatedFeet || Physics != PHYS_Walking) {
    mFootstepDistance = 0.f;
    return;
  }
  const FVector Moved = Location - _MovedFrom;
  // Height is left out, so a slope or a stair does not shorten the stride.
  const FLOAT Distance = FVector(Moved.X, Moved.Y, 0.f).Size();
  if (!appIsFinite(Distance)) return;
  mFootstepDistance += Distance;
  // One step a frame at most: a teleport is not a run of steps.
  if (mFootstepDistance < mFootstepStride) return;
  // The remainder carries over to keep the rhythm even: with a stride of 80, a sum of 85 plays a
  // step and leaves 5.
  mFootstepDistance = appFmod(mFootstepDistance, mFootstepStride);
  const BYTE Kind = mbNextFootstepLeft ? 2 : 1;
  mbNextFootstepLeft = !mbNextFootstepLeft;
  PlayFootstep(nullptr, Kind);
}

void AGloamPawn::PlayFootstep(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind) {
  mLastFootstepKind = _Kind;
  PlayFootstepEffect(_Notify, _Kind, FALSE);
}

// Works out template, trace, surface and facing in that order; each later stage uses what the
// earlier ones settled.
void AGloamPawn::PlayFootstepEffect(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind, UBOOL _bFlag) {
  const UBOOL bCrouched = IsCrouched(_Notify, _Kind, _bFlag);
  const UBOOL bSlow = IsMovingSlowly();
  INT StepTemplate = 0;
  if (!bCrouched) {
    // Upright steps use template 1, 2 or 3 and crouched ones 4 or 5. Going slowly wins over the
    // alternate set.
    StepTemplate = bSlow ? 3 : UsesAlternateFootsteps() ? 2 : 1;
  } else {
    StepTemplate = bSlow ? 5 : 4;
  }
  // Kinds start at 1 and the table at 0. The check also catches 0, which would otherwise read in
  // front of the table.
  const FStepRow& Row = _Kind >= 1 && _Kind <= NumStepRows ? StepRows[_Kind - 1] : OtherRow;
  const INT TemplateNumber = Row.Template ? Row.Template : StepTemplate;
  // Template numbers start at 1 as well: kind 3 has template 6 and reads entry 5, while kind 1,
  // crouched and slow, takes template 5 and reads entry 4.
  UGloamSurfaceDependentEvent* Template = mFootstepEffects[TemplateNumber - 1];

  // Without a mesh all bones fall back to the pawn's location, so the trace still has a start.
  auto BoneLocation = [this](FName _Bone) { return Mesh ? Mesh->GetBoneLocation(_Bone) : Location; };
  const FName F1 = mFootstepBoneNames[0];
  const FName F2 = mFootstepBoneNames[1];
  FVector Start;
  switch (Row.Start) {
    case START_F1: Start = BoneLocation(F1); break;
    case START_F2: Start = BoneLocation(F2); break;
    case START_H1: Start = BoneLocation(mFootstepBoneNames[2]); break;
    case START_H2: Start = BoneLocation(mFootstepBoneNames[3]); break;
    default: Start = (BoneLocation(F1) + BoneLocation(F2)) * 0.5f; break;
  }
  const FVector Facing = Rotation.Vector();
  FVector Direction = Row.bFacing ? Facing : FVector(0.f, 0.f, -1.f);
  FName EffectBone = Row.EffectBone == BONE_F1 ? F1 : Row.EffectBone == BONE_F2 ? F2 : FName();
  FVector End = Start + Direction * FootstepTraceLength;

  // A notify with this flag replaces bone, direction and length of the trace. Template, ground
  // check and surface override still come from the row.
  if (_Notify && (_Notify->mFootstepFlags & FOOTSTEPNOTIFY_TraceFromBone)) {
    EffectBone = (_Notify->mFootstepFlags & FOOTSTEPNOTIFY_SecondBone) ? _Notify->mSecondBoneName : _Notify->mBoneName;
    Direction = _Notify->mDirection;
    if (_Notify->mFootstepFlags & FOOTSTEPNOTIFY_LocalDirection) Direction = LocalToWorld().TransformNormal(Direction);
    Direction = Direction.SizeSquared() >= 1e-8f ? Direction.SafeNormal() : FVector();
    const FLOAT Offset = _Notify->mOffset;
    Start = EffectBone.IsNone() ? Location : BoneLocation(EffectBone) + FVector(Offset, Offset, Offset);
    End = Start + Direction * _Notify->mTraceDistance;
  }

  FCheckResult Hit(1.f);
  TraceSurface(this, Start, End, FootstepTraceFlags, Hit);
  if (Row.bGroundCheck) {
    FCheckResult Ground(1.f);
    // Runs after the foot's trace because it may overwrite its hit. Straight down from the pawn's
    // centre, it replaces the whole hit, position included, but only for the two ground types.
    if (TraceSurface(this, Location, Location - FVector(0.f, 0.f, GroundTraceLength), FootstepTraceFlags, Ground)) {
      const INT GroundType = GetPhysicalMaterialSurfaceType(Ground.PhysMaterial);
      if (GroundType == GroundSurfaceA || GroundType == GroundSurfaceB) Hit = Ground;
    }
  }
  // Only for a hit that named no material, or no hit at all. The trace resets Hit, so position and
  // normal come from the retry too.
  if (!Hit.PhysMaterial) TraceSurface(this, Start, End, FootstepRetryTraceFlags, Hit);

  UPhysicalMaterial* Surface = Hit.PhysMaterial;
  // Changes only the surface used for the lookup; the effect still plays where the trace hit.
  if (Row.bOverrideSurface && Template) Surface = mFootstepOverrideSurface;

  FSurfaceEffectRow Entry;
  GetSurfaceTypeEntry(Surface, Template, Entry);
  if (!Entry.SoundEvent) Entry.SoundEvent = GetDefaultFootstepSound();
  if (_bFlag && Entry.SoundEvent) Entry.SoundEvent->ClearFlags(SoundEventFirstFlag);
  // Only the particles are dropped; the row's sound still plays.
  if (!ShouldPlayFootstepParticles()) Entry.ImpactActorTemplate = nullptr;

  FLOAT Yaw = YawDegrees(Rotation.Yaw);
  if (Mesh && !EffectBone.IsNone() && Mesh->MatchRefBone(EffectBone) != INDEX_NONE) {
    const FRotator BoneRotation = FRotator(Mesh->GetBoneQuaternion(EffectBone));
    // A bone turned 30 degrees away from the pawn sets the effect's yaw; one turned 90 degrees
    // away is ignored, and the pawn's yaw stays.
    if (YawDifference(BoneRotation.Yaw, Rotation.Yaw) <= MaxBoneYawDifference) Yaw = YawDegrees(BoneRotation.Yaw);
  }
  // Without a template nothing plays, not even the default sound.
  if (!Template) return;
  FSurfaceEffectParams Params;
  Params.Template = Template;
  Params.HitLocation = Hit.Location;
  Params.HitNormal = Hit.Normal;
  Params.Direction = Facing;
  Params.Yaw = -Yaw;
  Params.Instigator = this;
  Params.HitActor = Hit.Actor;
  Params.HitComponent = Hit.Component;
  Params.Surface = Surface;
  Params.BoneName = EffectBone;
  // True for kind 1 alone; other kinds that use the same bone do not set it.
  Params.bFirstFoot = _Kind == 1;
  PlaySurfaceEffect(Params, Entry);
}
