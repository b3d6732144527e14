// The eye mode: a vision mode of the hero. While it is open the camera's effect stack carries the
// "Eye" effect and a second one (proxy light, fade distance), NPCs and marked objects take tints by
// kind, and a sound parameter follows the mode's intensity. The manager is the game info's and
// runs the mode's states; the hero's eye component opens and closes it behind a blink.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamCloakComponent.h"
#include "GloamManager.h"
#include "GloamPostProcessAssets.h"
#include "UnActor.h"
#include "UnColor.h"
#include "UnScript.h"
#include "UnTick.h"

class AGloamPlayerController;
class AEmitter;
class APawn;
class UCurve;
class UGloamEyeAudioSettings;
class UParticleSystem;

// The closing kinds: along a curve (0 to 2, 4) or a fade (3, the blink's).
enum EGloamEyeClosingKind : BYTE {
  EYECLOSE_Curve0 = 0,
  EYECLOSE_Curve1 = 1,
  EYECLOSE_Curve2 = 2,
  EYECLOSE_Blink = 3,
  EYECLOSE_Curve4 = 4,
};

enum EGloamEyeModeState : BYTE {
  EYESTATE_Idle = 0,
  EYESTATE_Starting = 1,
  EYESTATE_Open = 2,
  EYESTATE_Closing1 = 3,
  EYESTATE_Closing2 = 4,
  EYESTATE_Closing0 = 5,
  EYESTATE_FadingOut = 6,
  EYESTATE_Ending = 7,
};

class UGloamEyeModeManager : public UGloamManager, public FTickableObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamEyeModeManager, UGloamManager, CLASS_Config, GloamGame)

public:
  // mModeFlags.
  enum : DWORD {
    EYEMODE_CheckPermission = 1u << 0,
    EYEMODE_FadeAlongCurve = 1u << 1,
    EYEMODE_NotCountedOpen = 1u << 2,
    EYEMODE_PeriodicCheck = 1u << 3,
  };
  // The sound parameter that follows the intensity.
  static constexpr DWORD EyeIntensityRTPC = 0x997AE6DB;
  // The effects' stack order word.
  static constexpr INT EyeEffectPriority = 712;

  BYTE mState = EYESTATE_Idle;
  INT mEyeEffectHandle = -1;
  INT mFadeEffectHandle = -1;
  UGloamCloakLightLayerSettings* mFadeDistanceAsset = nullptr;
  UGloamPostProcessAssetEye* mAsset = nullptr;
  FLOAT mFadeEffectBlendIn = 1.f;
  FLOAT mFadeEffectFadeOut = 0.f;
  UParticleSystem* mLensEffect = nullptr;
  AEmitter* mLensEmitter = nullptr;
  FLOAT mLastTime = 0.f;
  AGloamPlayerController* mController = nullptr;
  TArray<AActor*> mSeenActors;
  TArray<AActor*> mMarkedActors;
  TArray<AActor*> mExtraActors;
  UCurve* mValueCurve = nullptr;
  UCurve* mValueCurve0 = nullptr;
  UCurve* mValueCurve1 = nullptr;
  UCurve* mValueCurve2 = nullptr;
  FLOAT mStateTime = 0.f;
  FLOAT mCloseDuration1 = 0.f;
  FLOAT mCloseDuration0 = 0.f;
  FLOAT mCloseDuration2 = 0.f;
  FLOAT mCheckTimer = 0.f;
  FLOAT mCheckPeriod = 0.f;
  FLOAT mIntensity = 0.f;
  FLOAT mSecondary = 0.f;
  FLOAT mGlow = 0.f;
  DWORD mModeFlags = 0;
  UGloamEyeAudioSettings* mAudio = nullptr;
  // Hears the critters' channel for the manager.
  UBroadcastSubscriber* mSubscriber = nullptr;
  // Whether this opening holds its hide request on the hero's cloak: one per opening, given back
  // once, whichever way the mode closes.
  BITFIELD mbCloakHidden : 1 = 0;

  virtual void Activate();
  virtual void SetClosingKind(BYTE _Kind);
  virtual BYTE GetState() const { return mState; }
  virtual void PlayFinalSound() { PlaySound(3); }
  virtual void Start();
  virtual void TintPawnByKind(APawn* _Pawn, INT _Kind);
  virtual void TintPawnForKind6(APawn* _Pawn);

  // What the game's scripts do as the mode opens (1) and ends (0), and at each periodic check.
  SCRIPT_EVENT(void, ActivateSeenThroughEyeEvents, (INT _bActivate))
  SCRIPT_EVENT(void, CheckSeenThroughEyeEvents, ())

  UBOOL IsEyeModeOpen() const { return mState == EYESTATE_Open && !(mModeFlags & EYEMODE_NotCountedOpen); }
  void UpdateEyeAudio();
  void ResetToFullIntensity();
  // Plays the sound kind's events on the hero: 0 open, 1 and 2 close, 3 final.
  void PlaySound(INT _Kind);
  // The tint of a kind, and of a message kind of the critters' channel.
  FLinearColor GetKindColor(INT _Kind) const;
  FLinearColor GetMessageKindColor(INT _Kind) const;
  // Numbered parameters 8 to 11 of every mesh component of the actor take the colour, blended
  // over the asset's tint fade time.
  void TintActor(AActor* _Actor, const FLinearColor& _Color) const;
  // The pawn with one colour and what hangs at its seven attachment slots with the other.
  void TintPawn(APawn* _Pawn, const FLinearColor& _Color, const FLinearColor& _AttachmentColor) const;

  // The manager base's hook: an open mode closes with the blink's kind before a checkpoint loads.
  void PreLoadCheckpoint() override;

  // FTickableObject.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) && !IsTemplate(); }
  // BroadcastReceiver: the critters' channel tints the critter by the message's kind.
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  // The controller's pawn; null without one.
  APawn* GetPawn() const;
  // Steps the states by dt; FALSE when the mode ended this tick.
  UBOOL StepState(FLOAT _DeltaSeconds);
  void CopyAIManagerLists();
  void WriteEyeLayer();
  void AddEyeEffect();
  void ApplyEffects();
  void SetCloakHidden(UBOOL _bHidden);
  void SetNPCEyeAudioValue(FLOAT _Value);
};

// The running game's eye mode manager; null without a game.
UGloamEyeModeManager* GetEyeModeManager();
