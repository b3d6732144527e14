// The hero's eyes: the blink that hides the eye mode's opening and closing. A blink plays the
// local player's "EyeBlink" material effect along the settings' curve and switches the mode at the
// curve's peak, its darkest moment. Smart objects also ask for a plain blink.
#pragma once

#include "UnColor.h"
#include "UnComponent.h"
#include "UnObject.h"
#include "UnScript.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class AController;
class UCurve;
class UMaterialEffect;
class UMaterialInstanceConstant;

// The blink's look: the "Color" of the blink material, the ranges its "Scale", "Intensity" and
// "Fill" take along the curve, and the curve (0 open, 1 closed).
class UGloamEyeSettings : public UObject {
  DECLARE_CLASS(UGloamEyeSettings, UObject, 0, GloamGame)

public:
  FColor mColor;
  FLOAT mScaleMin = 0.f;
  FLOAT mScaleMax = 1.f;
  FLOAT mIntensityMin = 0.f;
  FLOAT mIntensityMax = 1.f;
  FLOAT mFillMin = 0.f;
  FLOAT mFillMax = 1.f;
  UCurve* mCurve = nullptr;
};

class UGloamEyeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamEyeComponent, UActorComponent, 0, GloamGame)

public:
  // mFlags.
  enum : DWORD {
    EYE_OpenAtPeak = 1u << 1,
    EYE_Blinking = 1u << 2,
    EYE_PeakPassed = 1u << 3,
    EYE_ResetAtPeak = 1u << 6,
    EYE_Enabled = 1u << 0,
    // The eye's post-process is to be applied again (set once it was, or when asked).
    EYE_ReapplyPending = 1u << 4,
    EYE_StateApplied = 1u << 5,
  };

  AGloamPawn_Hero* mHero = nullptr;
  AGloamPlayerController* mController = nullptr;
  DWORD mFlags = 0;
  FLOAT mElapsed = 0.f;
  // The local player's "EyeBlink" effect and its material instance; the parameter names are the
  // handles the blink writes through.
  UMaterialEffect* mBlinkEffect = nullptr;
  UMaterialInstanceConstant* mBlinkMaterial = nullptr;
  FName mScaleParameter = FName(TEXT("Scale"));
  FName mIntensityParameter = FName(TEXT("Intensity"));
  FName mFillParameter = FName(TEXT("Fill"));
  FName mColorParameter = FName(TEXT("Color"));
  UGloamEyeSettings* mSettings = nullptr;

  SCRIPT_NATIVE(void, ChangeController, (AController * _Controller))
  // Starts a blink; with _bKeepTarget the mode it switches to at its peak stays as it was.
  SCRIPT_NATIVE(void, StartBlink, (UBOOL _bOpen, UBOOL _bKeepTarget, UBOOL _bForce))
  SCRIPT_NATIVE(void, SetEyeMode, (UBOOL _bOpen))
  SCRIPT_NATIVE(void, StartResetBlink, ())
  SCRIPT_NATIVE(void, StopBlink, ())
  // When a blink switches the mode: the input of the curve's largest output; -1 without a curve.
  SCRIPT_NATIVE(FLOAT, GetBlinkPeakTime, ())

  // With _bKeepCurrent the enabled bit stays; the post-process is marked for application when it
  // was never applied, is pending already or _bForce.
  void SetEyeEnabled(UBOOL _bEnabled, UBOOL _bKeepCurrent, UBOOL _bForce);
  // Focus vision at once (a blink before its peak only changes the mode it switches to), or behind
  // a blink that switches it at its peak (at once without the blink effect).
  void SetVisionActive(UBOOL _bOn);
  void RequestVisionActive(UBOOL _bOn);
  // Focus vision's refusal (an empty meter): the refusal bit (0x40, reset at the next peak) and a
  // refresh of the post-process.
  void PlayVisionDenied();
  UBOOL IsEyeEnabled() const { return (mFlags & EYE_Enabled) != 0; }
  // A blink that leaves the mode as it is (the smart objects' blink).
  void Blink() { StartBlink(FALSE, TRUE, FALSE); }
  // How long a blink lasts (the curve's last key); -1 without a curve.
  FLOAT GetBlinkDuration() const;
  UBOOL IsBlinkRunning() const { return (mFlags & EYE_Blinking) != 0; }

  void Tick(FLOAT _DeltaSeconds) override;

protected:
  void Attach() override;

private:
  // The local player's blink effect, its material and the parameter handles; "Color" is set once.
  void FindBlinkEffect();
  UBOOL IsBeforePeak() const { return (mFlags & EYE_Blinking) && !(mFlags & EYE_PeakPassed); }
  void SetBlinkEffectShown(UBOOL _bShown);
};
