#include "GSOPickLockPins.h"

#include "GSOBActionPicklockingNewPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPicklockFrame.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnSkeletalMeshComponent.h"

namespace {

const FName& PickCollisionBone() {
  static const FName Name(TEXT("Bone_PickColision"));
  return Name;
}
const FName& PickRootSocket() {
  static const FName Name(TEXT("Pick_Root"));
  return Name;
}
const FName& PickExtremityBone() {
  static const FName Name(TEXT("Bone_Pick_Extremity"));
  return Name;
}
const FName& TumblerWidthSocket() {
  static const FName Name(TEXT("Tumbler_Width"));
  return Name;
}

FLOAT PinSign(FLOAT _Value) { return _Value > 0.f ? 1.f : (_Value < 0.f ? -1.f : 0.f); }

// The bones the pins move start each step from the fresh pose: the animation's, or on a mesh no
// animation poses its reference pose, as otherwise the displacement would pile up step after step.
void TakeFreshPose(USkeletalMeshComponent* _Mesh, const INT* _Bones, INT _Count) {
  if (!_Mesh->SkeletalMesh) return;
  const TArray<FMeshBone>& Skeleton = _Mesh->SkeletalMesh->RefSkeleton;
  if (_Mesh->LocalAtoms.Num() != Skeleton.Num()) _Mesh->ResetToRefPose();
  if (!_Mesh->AnimTreeTemplate) {
    for (INT Index = 0; Index < _Count; ++Index) {
      if (Skeleton.IsValidIndex(_Bones[Index])) _Mesh->LocalAtoms[_Bones[Index]] = Skeleton[_Bones[Index]].BonePos;
    }
  }
  _Mesh->RefreshBoneTransforms();
}

struct FBoneLift {
  INT Bone;
  FVector Offset;
};

// Moves bones by offsets in the lock's frame and writes them back as the local transforms the next
// pose update starts from. Parents come before children in a skeleton, so a moved bone's local
// transform is taken against its parent's new place; bones not listed ride on their parents.
void LiftBones(USkeletalMeshComponent* _Mesh, const FBoneLift* _Lifts, INT _Count) {
  if (!_Mesh->SkeletalMesh) return;
  const TArray<FMeshBone>& Skeleton = _Mesh->SkeletalMesh->RefSkeleton;
  if (_Mesh->SpaceBases.Num() != Skeleton.Num() || _Mesh->LocalAtoms.Num() != Skeleton.Num()) return;
  const FMatrix MeshToLock = AGSOPickLockGameplayActor::GetMeshToLock(_Mesh);
  const FMatrix LockToMesh = MeshToLock.InverseSafe();
  TArray<FMatrix> Bases = _Mesh->SpaceBases;
  UBOOL bMoved = FALSE;
  for (INT Index = 0; Index < _Count; ++Index) {
    const INT Bone = _Lifts[Index].Bone;
    if (!Bases.IsValidIndex(Bone)) continue;
    const FVector InLock = MeshToLock.TransformFVector(Bases[Bone].GetOrigin()) + _Lifts[Index].Offset;
    Bases[Bone].SetOrigin(LockToMesh.TransformFVector(InLock));
    bMoved = TRUE;
  }
  if (!bMoved) return;
  for (INT Bone = 0; Bone < Bases.Num(); ++Bone) {
    if (Bases[Bone] == _Mesh->SpaceBases[Bone]) continue;
    const INT Parent = Skeleton[Bone].ParentIndex;
    const FMatrix Local = Parent >= 0 && Parent < Bone ? Bases[Bone] * Bases[Parent].InverseSafe() : Bases[Bone];
    FBoneAtom Atom = _Mesh->LocalAtoms[Bone];
    Atom.Rotation = FQuat(Local.GetMatrixWithoutScale());
    Atom.Translation = Local.GetOrigin();
    _Mesh->SetBoneAtom(Bone, Atom);
  }
  _Mesh->RefreshBoneTransforms();
}

// Where a bone of the reference pose stands in the lock's frame.
UBOOL RefBoneLocationInLock(const USkeletalMeshComponent* _Mesh, INT _Bone, FVector& _Out) {
  if (!_Mesh->SkeletalMesh || !_Mesh->SkeletalMesh->RefSkeleton.IsValidIndex(_Bone)) return FALSE;
  const TArray<FMeshBone>& Skeleton = _Mesh->SkeletalMesh->RefSkeleton;
  FMatrix Base = FMatrix::Identity;
  for (INT Bone = _Bone; Bone != INDEX_NONE; Bone = Skeleton[Bone].ParentIndex) {
    Base = Base * Skeleton[Bone].BonePos.ToMatrix();
    if (Skeleton[Bone].ParentIndex >= Bone) break;
  }
  _Out = AGSOPickLockGameplayActor::GetMeshToLock(_Mesh).TransformFVector(Base.GetOrigin());
  return TRUE;
}

// The height at which the pick's line (through _Root along _Direction, in x and z) crosses x = _X;
// FALSE when it runs parallel to the vertical.
UBOOL PickLineHeightAt(const FVector& _Root, const FVector2D& _Direction, FLOAT _X, FLOAT& _OutZ) {
  if (Abs(_Direction.X) <= 1e-4f) return FALSE;
  _OutZ = _Root.Z + _Direction.Y * (_X - _Root.X) / _Direction.X;
  return TRUE;
}

}  // namespace

void GSOPickLockPinStep(FPicklockFrame& _Frame, UBOOL _bInitial, FLOAT _DeltaSeconds) {
  AGSOPickLockGameplayActor* Visual = UGSOBActionPicklockingNewPlayerNode::GetVisualActor(_Frame);
  UGSOConfigDataPickingLockInstance* Instance = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  const FGSOPicklockSetting* Setting = nullptr;
  if (!Visual || !Visual->mMainMesh || !UGSOBActionPicklockingNewPlayerNode::GetPinLockData(_Frame, Instance, Settings, Setting) || !Setting)
    return;
  UGloamLockPickAudioSettings* Audio = Settings->mAudioSettings;
  const FLOAT ClickThreshold = UGSOBActionPicklockingNewPlayerNode::GetPinClickThreshold(Audio);
  const FLOAT MaxStep = Settings->mPinSpeed * _DeltaSeconds;

  USkeletalMeshComponent* Main = Visual->mMainMesh;
  static const INT MainBones[] = {2, 3, 4, 5};
  static const INT TumblerBones[] = {PICKLOCKBONE_DriverPin, PICKLOCKBONE_KeyPin, PICKLOCKBONE_KeyPinTop, PICKLOCKBONE_KeyPinTip,
                                     PICKLOCKBONE_DriverSpring};
  TakeFreshPose(Main, MainBones, ARRAY_COUNT(MainBones));
  FVector Collision, Root, Extremity;
  if (!AGSOPickLockGameplayActor::GetBoneLocationInLock(Main, PickCollisionBone(), Collision)) return;
  FVector2D PickDirection(0.f, 0.f);
  if (AGSOPickLockGameplayActor::GetSocketLocationInLock(Main, PickRootSocket(), Root) &&
      AGSOPickLockGameplayActor::GetBoneLocationInLock(Main, PickExtremityBone(), Extremity)) {
    PickDirection = FVector2D(Extremity.X - Root.X, Extremity.Z - Root.Z);
    const FLOAT Length = appSqrt(PickDirection.X * PickDirection.X + PickDirection.Y * PickDirection.Y);
    PickDirection = Length > 0.f ? FVector2D(PickDirection.X / Length, PickDirection.Y / Length) : FVector2D(0.f, 0.f);
  }
  const FLOAT LineZ = _Frame.mCollisionLine.Z;

  // Tumblers past the frame's pin lists or without a mesh are left alone.
  for (INT Tumbler = 0; Tumbler < Setting->mTumblerCount; ++Tumbler) {
    USkeletalMeshComponent* Mesh = Visual->GetTumblerMesh(Tumbler);
    if (!Mesh || !_Frame.IsPinSlot(Tumbler)) continue;
    TakeFreshPose(Mesh, TumblerBones, ARRAY_COUNT(TumblerBones));
    FVector Driver, KeyPin, Top, Tip;
    if (!AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_DriverPin, Driver) ||
        !AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_KeyPin, KeyPin) ||
        !AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_KeyPinTop, Top) ||
        !AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_KeyPinTip, Tip))
      continue;
    if (_bInitial) {
      _Frame.mKeyPinHeights[Tumbler] = KeyPin.Z;
      _Frame.mDriverPinHeights[Tumbler] = Driver.Z;
    }

    // The key pin's target displacement.
    const FLOAT TipZ = Tip.Z;
    FVector Width = Top;
    AGSOPickLockGameplayActor::GetSocketLocationInLock(Mesh, TumblerWidthSocket(), Width);
    const FLOAT PinX = Top.X;
    const FLOAT HalfWidth = PinX - Width.X;
    FLOAT Target;
    if (_bInitial) {
      Target = LineZ - TipZ;
    } else if (Collision.X >= PinX - HalfWidth && Collision.X <= PinX + HalfWidth) {
      Target = Collision.Z - TipZ;
      _Frame.mPinTop = Top + FVector(0.f, 0.f, Target);
      _Frame.mContactPoint = Tip + FVector(0.f, 0.f, Target);
    } else if (Collision.X < PinX - HalfWidth) {
      Target = LineZ - TipZ;
    } else {
      // Past the pin: it rests on the pick's shaft, never below the collision line.
      FLOAT Near, Far;
      if (PickLineHeightAt(Root, PickDirection, PinX - HalfWidth, Near) &&
          PickLineHeightAt(Root, PickDirection, PinX + HalfWidth, Far)) {
        Target = Max(LineZ, Max(Near, Far)) - TipZ;
      } else {
        Target = 0.f;
      }
    }

    // The key pin rises to the pick at once and falls at a bounded speed.
    const FLOAT KeyNow = _Frame.mKeyPinHeights[Tumbler] - KeyPin.Z;
    const FLOAT KeySign = PinSign(Target - KeyNow);
    const FLOAT KeyStep = _bInitial ? Abs(Target - KeyNow) : Min(Abs(Target - KeyNow), MaxStep);
    const FLOAT Key = Max(Target, KeyNow + KeySign * KeyStep);

    // A set tumbler's driver goes to the locked position; a locked one's rides on the key pin.
    const UBOOL bSet = _Frame.mTumblerLocked[Tumbler] == 0;
    const FLOAT DriverTarget = bSet ? _Frame.mTumblerLockedValue.Z - Top.Z : Key;
    const FLOAT DriverNow = _Frame.mDriverPinHeights[Tumbler] - Driver.Z;
    const UBOOL bUnlimited = _bInitial || (bSet && _Frame.mTrigger <= 0.0001f);
    const FLOAT DriverGap = Abs(DriverTarget - DriverNow);
    const FLOAT DriverMoved = DriverNow + PinSign(DriverTarget - DriverNow) * (bUnlimited ? DriverGap : Min(DriverGap, MaxStep));
    const FLOAT DriverLift = bSet ? DriverMoved : Max(DriverTarget, DriverMoved);

    const FBoneLift Lifts[] = {
        {PICKLOCKBONE_DriverPin, FVector(0.f, 0.f, DriverLift)},   {PICKLOCKBONE_KeyPin, FVector(0.f, 0.f, Key)},
        {PICKLOCKBONE_KeyPinTop, FVector(0.f, 0.f, Key)},          {PICKLOCKBONE_KeyPinTip, FVector(0.f, 0.f, Key)},
        {PICKLOCKBONE_DriverSpring, FVector(0.f, 0.f, DriverLift)},
    };
    LiftBones(Mesh, Lifts, ARRAY_COUNT(Lifts));
    FVector Posed;
    _Frame.mKeyPinHeights[Tumbler] = AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_KeyPin, Posed) ? Posed.Z : KeyPin.Z + Key;
    _Frame.mDriverPinHeights[Tumbler] =
        AGSOPickLockGameplayActor::GetBoneLocationInLock(Mesh, PICKLOCKBONE_DriverPin, Posed) ? Posed.Z : Driver.Z + DriverLift;

    if (Tumbler != _Frame.mCurrentTumbler) continue;
    const FLOAT Bottom = Settings->mRaiseSpeedBottom;
    UGSOBActionPicklockingNewPlayerNode::SetPinLockRTPC(PINLOCK_PinMovementRTPC,
                                                        Bottom != 0.f ? Min(Abs(KeySign * KeyStep), Bottom) / Bottom : 0.f);
    // The click: each time the pin's tip drops through the threshold, never on the way up.
    const FLOAT Click = Clamp(Key + TipZ, 0.f, TipZ);
    if (_Frame.mClickValue >= ClickThreshold && Click < ClickThreshold && Audio) {
      UGSOBActionPicklockingNewPlayerNode::PostPinLockEvent(Audio->mPinClickEvent);
    }
    _Frame.mClickValue = Click;
  }

  // The lock body follows tumbler 0's reference bone away from its reference place.
  USkeletalMeshComponent* First = Visual->GetTumblerMesh(0);
  FVector Now, Rest;
  if (First && AGSOPickLockGameplayActor::GetBoneLocationInLock(First, PICKLOCKBONE_MainReference, Now) &&
      RefBoneLocationInLock(First, PICKLOCKBONE_MainReference, Rest)) {
    const FVector Offset = Now - Rest;
    if (!Offset.IsNearlyZero()) {
      const FBoneLift Lifts[] = {{MainBones[0], Offset}, {MainBones[1], Offset}, {MainBones[2], Offset}, {MainBones[3], Offset}};
      LiftBones(Main, Lifts, ARRAY_COUNT(Lifts));
    }
  }
}
