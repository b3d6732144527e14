// The hero's aim: the player's look input turned into an aim offset relative to the hero pawn's
// rotation, within the 3C controller's limits, in the rotation mode that moves select, under an
// optional one-level override (follow the camera bone, look at a target, centre), with automatic
// recentring after idle time and a blend for every change. It publishes the offset as animation
// variables of the hero's mesh and as the view rotation other code reads.
#pragma once

#include "BlendedValues.h"
#include "UnComponent.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnVector.h"

class AController;
class AGloamPawn_Hero;
class AGloamPlayerController;
class FArchive;
class UPrimitiveComponent;

// Bits of UGloamCameraAimComponent::AimFlags.
inline constexpr DWORD AIMFLAG_MirrorAnimOffsets = 1u << 0;
inline constexpr DWORD AIMFLAG_FollowPawnRotationDelta = 1u << 1;
inline constexpr DWORD AIMFLAG_FollowDeltaPitch = 1u << 2;
inline constexpr DWORD AIMFLAG_FollowDeltaYaw = 1u << 3;
inline constexpr DWORD AIMFLAG_FollowDeltaRoll = 1u << 4;
inline constexpr DWORD AIMFLAG_FollowDeltaYawInAnyMode = 1u << 5;
inline constexpr DWORD AIMFLAG_Recentering = 1u << 6;
inline constexpr DWORD AIMFLAG_RotationOverride = 1u << 7;
inline constexpr DWORD AIMFLAG_KeepWorldAim = 1u << 8;
inline constexpr DWORD AIMFLAG_DrawDebug = 1u << 9;

// Rotation modes: free look, yaw held by the pawn, free look for a time.
inline constexpr BYTE AIMROTATION_Free = 0;
inline constexpr BYTE AIMROTATION_PawnYaw = 1;
inline constexpr BYTE AIMROTATION_TimedFree = 2;
// Override modes.
inline constexpr BYTE AIMOVERRIDE_FollowCameraBone = 0;
inline constexpr BYTE AIMOVERRIDE_LookAt = 1;
inline constexpr BYTE AIMOVERRIDE_LookAtPitch = 2;
inline constexpr BYTE AIMOVERRIDE_Centre = 3;

// Look input below this (rotator units, either axis) counts as none.
inline constexpr FLOAT GLOAMAIM_LookInputThreshold = 5.f;

class UGloamCameraAimComponent : public UActorComponent {
  DECLARE_CLASS(UGloamCameraAimComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  DWORD AimFlags = 0;
  FRotator FollowOffset;
  FLOAT AutoCenterDelay = -1.f;
  FLOAT AutoCenterIdleTime = 0.f;
  FLOAT AutoCenterBlendTime = 0.f;
  FBlendedRotator AimBlend;
  FLOAT PendingBlendTime = -1.f;
  AGloamPawn_Hero* HeroPawn = nullptr;
  AGloamPlayerController* PlayerController = nullptr;
  BYTE RotationMode = AIMROTATION_PawnYaw;
  BYTE OverrideMode = 0;
  FRotator AimOffset;
  FRotator AimOffsetRate;
  FRotator TargetAimOffset;
  FRotator SavedDesiredRotation;
  FRotator DesiredViewRotation;
  // Yaw, pitch, roll in degrees.
  FLOAT AnimAimOffsetDegrees[3] = {0.f, 0.f, 0.f};
  FLOAT HeightPitchOffset = 0.f;
  FLOAT FreeLookTime = 0.f;
  UPrimitiveComponent* LookAtComponent = nullptr;
  FName LookAtSocket;
  FVector LookAtPoint;
  INT LookAtMaxAngle = 0;
  FVector LookAtOffset;
  // The largest |z| of a unit look direction a look-at still follows.
  FLOAT LookAtVerticalLimit = 0.95f;

  // The script's native: the new controller, and the aim reset.
  SCRIPT_NATIVE(void, ChangeController, (AController * NewController))

  void ResetAim();
  void ResetToOwnerRotation();
  void SetAimOffset(const FRotator& _Offset);
  FRotator GetAimRotation() const;
  void SetRotationMode(BYTE _Mode, FLOAT _BlendTime);
  void PushRotationOverride(BYTE _OverrideMode, FLOAT _BlendTime);
  void PopRotationOverride(FLOAT _BlendTime, UBOOL _bRestoreDesired);
  void SetLookTarget(const FVector& _Point, FLOAT _MaxAngleDegrees);
  void SetLookTargetSocket(UPrimitiveComponent* _Component, FName _SocketName, UBOOL _bSnapshot,
                           FLOAT _MaxAngleDegrees, const FVector& _Offset);
  void SetAutoCenter(UBOOL _bEnable, FLOAT _Delay, FLOAT _BlendTime);
  UBOOL IsBlending() const;
  // The checkpoint record: the aim offset as three 32-bit integers (pitch, yaw, roll).
  void SaveAim(FArchive& Ar);
  // FALSE, changing nothing, for a damaged record.
  UBOOL LoadAim(FArchive& Ar);

  // The look input of the frame (rotator units; roll unused): the player's look axes at the
  // controller's look rate.
  virtual FRotator GetLookInput(FLOAT _DeltaTime) const;
  // A verozada under way drives the aim through the camera. The controller's camera value and the
  // camera's transition flag that also decide it are not kept yet: never for now.
  virtual UBOOL IsCameraDrivingAim() const { return FALSE; }

  void Tick(FLOAT DeltaSeconds) override;
  // A detach followed by an attach in the same frame is a re-attachment, which keeps the aim; any
  // other detach resets it.
  void Detach() override;
  void Attach() override;
  void BeginDestroy() override;

private:
  NOT_REFLECTED QWORD mDetachFrame = 0;
  NOT_REFLECTED UBOOL mbDetachPending = FALSE;

  UBOOL HasLookInput(const FRotator& _Input) const;
  void UpdateTarget(FLOAT _DeltaTime, const FRotator& _Input);
  void UpdateAnimOutput();
  void GetEye(FLOAT _DeltaTime, FVector& _OutLocation, FRotator& _OutRotation) const;
  FVector GetLookAtPoint() const;
  void ApplyLookAt(const FVector& _EyeLocation, const FRotator& _Base);
  FRotator GetPawnRotation() const;
};
