// The debug free camera: detached from the hero, flown with its own input actions, shown full
// screen in place of the game camera or in a picture-in-picture window fed by its scene capture,
// and optionally carried along with the hero. While enabled it holds the player's other input
// groups locked (reason 4); it lets go of them however it ends, destruction included.
#pragma once

#include "UnMatrix.h"
#include "UnSceneCapture.h"
#include "UnScript.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloamActionMapManager;

// Set while a debug camera is enabled and full screen.
extern UBOOL GGloamDebugCameraFullscreen;

// The view of the enabled debug camera when it replaces the game camera's (full screen, or no
// picture-in-picture); FALSE otherwise.
UBOOL GetDebugCameraView(FVector& _OutLocation, FRotator& _OutRotation, FLOAT& _OutFOV);

// The lock reason of the debug camera's input groups.
inline constexpr BYTE GLOAM_DebugCameraLockReason = 4;

class AGloamDebugCamera : public ASceneCapture2DActor {
  DECLARE_CLASS(AGloamDebugCamera, ASceneCapture2DActor, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    DEBUGCAM_Fullscreen = 1u << 0,
    DEBUGCAM_PIPEnabled = 1u << 1,
    DEBUGCAM_PIPInScreenshot = 1u << 2,
    DEBUGCAM_PIPSuspended = 1u << 3,
    DEBUGCAM_Enabled = 1u << 4,
    DEBUGCAM_RelativeToHero = 1u << 5,
  };
  // The view modes the capture cycles through.
  static constexpr INT NumViewModes = 5;

  FVector mCameraLocation;
  FRotator mCameraRotation;
  FLOAT mFOV = 90.f;
  DWORD mDebugFlags = 0;
  FLOAT mNearClip = 10.f;
  FLOAT mFarClip = 0.f;
  FLOAT mDefaultFOV = 90.f;
  FLOAT mVerticalSpeed = 500.f;
  FLOAT mMoveSpeed = 800.f;
  // Degrees per second.
  FLOAT mRotationSpeed = 90.f;
  FLOAT mRollSpeed = 45.f;
  FLOAT mCurrentMoveSpeed = 0.f;
  // The camera transform in the hero's frame; identity unless relative.
  NOT_REFLECTED FMatrix mRelativeTransform = FMatrix::Identity;
  // Whether the picture-in-picture is shown now.
  UBOOL mbPIPShown = FALSE;
  // Whose input groups the camera locked (null: none locked).
  UGloamActionMapManager* mLockedActionMaps = nullptr;

  SCRIPT_NATIVE(void, EnableDebugCamera, (UBOOL _bEnable))
  SCRIPT_NATIVE(void, ToggleDebugCamera, ())
  SCRIPT_NATIVE(void, EnableDebugCameraInputs, (UBOOL _bEnable, UBOOL _bAltOnly))
  SCRIPT_NATIVE(void, SetCameraLocation, (FVector _Location))
  SCRIPT_NATIVE(void, SetCameraRotation, (FRotator _Rotation))
  SCRIPT_NATIVE(void, SetCameraRelativeToHero, (UBOOL _bRelative))
  SCRIPT_NATIVE(void, SetPIPEnabled, (UBOOL _bEnable))
  SCRIPT_NATIVE(void, SetPIPShowInScreenshot, (UBOOL _bShow))
  SCRIPT_NATIVE(void, SetFullscreen, (UBOOL _bFullscreen))

  UBOOL IsEnabled() const { return (mDebugFlags & DEBUGCAM_Enabled) != 0; }
  // The capture set up from the camera's settings.
  void PostBeginPlay() override;
  void TickSpecial(FLOAT _DeltaTime) override;
  void PostScriptDestroyed() override;
  void BeginDestroy() override;

  // The local player controller whose input flies the camera; null without one.
  AGloamPlayerController* FindPlayer() const;
  AGloamPawn_Hero* FindHero() const;
  void ShowPictureInPicture(UBOOL _bShow);
  // The camera transform (location and rotation) and back.
  FMatrix GetCameraTransform() const;
  void UpdateRelativeTransform();

private:
  // Releases everything the enabled camera holds: the locked input groups and the full-screen flag.
  void ReleaseHolds(UBOOL _bMayLookUp);
};
