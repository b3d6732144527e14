// The hero's cloak: whether he is hidden in shadow or visible. It smooths the light sensor's
// visibility factor, switches between its hidden and visible states ("Cloak HSM"), plays their
// sounds and screen effects, publishes the visibility status to the light gem and to level scripts
// (UGloamSeqEvt_VisibilityStatus), scales the hero's own lighting, and hands the light sensor its
// sensor sets when the hero starts. It also gives NPC perception the points of the hero's body to
// test for sight.
#pragma once

#include "GloamLightSensorComponent.h"
#include "GloamPostProcessEffectManager.h"
#include "UnComponent.h"
#include "UnScript.h"
#include "UnSequence.h"
#include "UnVector.h"

#include <cstring>
#include <type_traits>

class AGloamPawn_Hero;
class FGameStateMachine;
class UCurve;
class UGloamCloakAudioSettings;
class UGloamCloakComponent;
class UWorld;

// The visibility status the cloak publishes.
enum EGloamVisibilityStatus : INT {
  VISIBILITY_Visible = 0,
  VISIBILITY_HiddenPartlyLit = 1,
  VISIBILITY_HiddenDark = 2,
};

// One post-process layer's parameters as settings hold them: the record's flag word, then its
// values in the record's order (the record's remaining words are zero).
struct FGloamCloakLayerParams {
  DWORD Flags = 1;
  TArray<FLOAT> Values;

  // The record these words make, word by word.
  template <class TRecord> TRecord ToRecord() const {
    static_assert(std::is_trivially_copyable_v<TRecord> && sizeof(TRecord) % sizeof(DWORD) == 0,
                  "a record of 32-bit words");
    DWORD Words[sizeof(TRecord) / sizeof(DWORD)] = {};
    WriteWords(Words, (INT)(sizeof(TRecord) / sizeof(DWORD)));
    TRecord Record;
    std::memcpy(&Record, Words, sizeof(Record));
    return Record;
  }

private:
  void WriteWords(DWORD* _OutWords, INT _NumWords) const;
};
DECLARE_STRUCT(FGloamCloakLayerParams)

// The "Cloak" layer: its effect's order in the stack, its parameters, what sets its blend-out time
// when the hero stops hiding, how its motion follows the camera, and where the cloak last left.
class UGloamCloakEffectSettings : public UObject {
  DECLARE_CLASS(UGloamCloakEffectSettings, UObject, 0, GloamGame)

public:
  FGloamPostProcessBlendParams BlendParams;
  FGloamCloakLayerParams CloakLayer;
  // Its last key's time is the blend-out time of the hidden state's effect.
  UCurve* BlendOutCurve = nullptr;
  // Seconds of the motion's smoothing; the sway goal while the hero holds still in a pose.
  FLOAT MotionSmoothingTime = 0.5f;
  FLOAT RestSwayX = 0.f;
  FLOAT RestSwayY = 0.f;
  // How much the camera's turn (per 180 degrees a second) and the hero's velocity sway the effect.
  FLOAT TurnSwayScale = 1.f;
  FLOAT VelocitySwayScale = 1.f;
  // 0 left hidden, 1 left visible, 2 shut down.
  BYTE LastExitState = 0;

  FLOAT GetBlendOutTime() const;
};

// One layer of the cloak-light effect. The colour correction's also gives the effect's order in
// the stack and its blend-out time.
class UGloamCloakLightLayerSettings : public UObject {
  DECLARE_CLASS(UGloamCloakLightLayerSettings, UObject, 0, GloamGame)

public:
  FGloamCloakLayerParams Layer;
  FGloamPostProcessBlendParams BlendParams;
  // What the cloak effect's weight scales.
  FLOAT Strength = 1.f;
  FLOAT BlendOutTime = 0.5f;
};

// The cloak machine's shared data: the component, its three effects and the cloak settings.
struct FGloamCloakContext {
  virtual ~FGloamCloakContext() = default;
  static const void* StaticType();
  virtual const void* GetType() const { return StaticType(); }
  virtual UBOOL IsA(const void* _Type) const { return _Type == StaticType(); }

  UGloamCloakComponent* Owner = nullptr;
  INT Version = 1;
  INT CloakEffect = -1;
  INT SecondEffect = -1;
  INT CloakLightEffect = -1;
  UGloamCloakEffectSettings* Settings = nullptr;
};

// Level scripting: the hero's visibility status changed (output 0 visible, 1 hidden but partly
// lit, 2 hidden in the dark).
class UGloamSeqEvt_VisibilityStatus : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_VisibilityStatus, USequenceEvent, CLASS_Config, GloamGame)

public:
  UGloamSeqEvt_VisibilityStatus();
  // Fires the status's output on every visibility event the hero carries.
  static void FireAll(AActor* _Hero, INT _Status);
};

class UGloamCloakComponent : public UActorComponent {
  DECLARE_CLASS(UGloamCloakComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // Wwise ids: the cloak's sound group on the hero and its value while hidden and while visible.
  static constexpr DWORD CloakSoundGroupId = 0xBB8118EB;
  static constexpr DWORD HiddenSoundValueId = 0xB2F88944;
  static constexpr DWORD VisibleSoundValueId = 0x094022C2;
  static constexpr FLOAT VisibleBlendOutTime = 0.2f;
  // The engine's additional trace argument of the cloak's and the sensors' checks.
  static constexpr INT CloakTraceChannel = 7;
  // A light no brighter than this lights nothing.
  static constexpr FLOAT MinBrightness = 1.1920929e-7f;

  AGloamPawn_Hero* Hero = nullptr;
  UGloamLightSensorComponent* LightSensor = nullptr;
  // At or below it the hero is hidden.
  FLOAT Threshold = 0.5f;
  // A hidden hero with a sensor lit above it is partly lit.
  FLOAT PartialThreshold = 0.1f;
  FLOAT SmoothedVisibility = 0.f;
  // 1 while exposed, 0 while hidden, smoothed: the hero's own lighting follows it.
  FLOAT LightingScale = 1.f;
  UBOOL bForceHidden = FALSE;
  INT HideCount = 0;
  // The cloak effects may show (no hide request and no forced hide); a camera check is pending;
  // the check hid the effects.
  BITFIELD bEffectVisible : 1 = 1;
  BITFIELD bPendingCameraCheck : 1 = 0;
  BITFIELD bHiddenForCamera : 1 = 0;
  UGloamCloakEffectSettings* CloakEffectSettings = nullptr;
  UGloamCloakLightLayerSettings* EyeFadeSettings = nullptr;
  UGloamCloakLightLayerSettings* ProxyLightSettings = nullptr;
  UGloamCloakLightLayerSettings* ColorCorrectionSettings = nullptr;
  NOT_REFLECTED FGameStateMachine* StateMachine = nullptr;
  NOT_REFLECTED FGloamCloakContext* Context = nullptr;
  // The sensors of the normal and of the vertical-navigation posture.
  TArray<FGloamCloakSensor> NormalPrimarySensors;
  TArray<FGloamCloakSensor> NormalSecondarySensors;
  TArray<FGloamCloakSensor> UnusedSensors;
  TArray<FGloamCloakSensor> VNavPrimarySensors;
  TArray<FGloamCloakSensor> VNavSecondarySensors;
  UGloamCloakAudioSettings* AudioSettings = nullptr;
  // The test points' bones, and their indices in the hero's mesh (-1: the hero's location).
  TArray<FName> BoneNames;
  TArray<INT> BoneIndices;
  FLOAT mTestPointOffset = 0.f;

  // Test points: X and Y from the pawn, and a vertical offset, for every cloak (debugging aids).
  static UBOOL GTestPointsOnPawnAxis;
  static FLOAT GTestPointVerticalOffset;

  // Gives the light sensor the two sensor sets and starts it on the normal one.
  virtual void SetupLightSensor(UGloamLightSensorComponent* _Sensor);

  // Release FALSE adds a hide request, TRUE takes one back (never below none); then re-applies.
  void UpdateHideCloakEffectCount(UBOOL _Release);
  SCRIPT_NATIVE(void, ForceHideCloakEffect, (UBOOL _bHide))
  // The camera check: while one is pending the root hides the effects once the view is a camera
  // actor that asks for it; the release shows them again.
  void SuspendCloakEffect();
  void ResumeCloakEffect();
  // Whether the exposed state is not active.
  UBOOL IsCloakNotExposed() const;
  UBOOL IsInCloakState(INT _StateTypeId) const;
  // The type ids of the states, for IsInCloakState.
  static INT GetHiddenStateTypeId();
  static INT GetHiddenPartlyLitStateTypeId();
  static INT GetHiddenDarkStateTypeId();
  static INT GetVisibleStateTypeId();
  static INT GetGraceStateTypeId();
  static INT GetExposedStateTypeId();

  FVector GetVisibilityTestPoint(INT _Index) const;
  // The next point to test; 0 when there are no bones.
  INT GetNextVisibilityTestIndex(INT _Index) const;

  // -- What the states do -------------------------------------------------------------------------
  // The effect-visible bit from the hide requests, given to the three effects.
  void ApplyEffectVisibility();
  // Adds effect kind 0 ("Cloak"), 1 ("CloakDamage") or 2 (the cloak-light effect) unless it runs.
  void AddEffectOfKind(INT _Kind);
  // The cloak effect's strength, then the cloak-light effect (the root's per-frame step).
  void UpdateEffects(FLOAT _DeltaTime);
  // Plays the state's sound on the hero and sets the cloak's sound group.
  void PlayStateSound(UBOOL _bHidden);
  // The gem, then the hero's visibility events.
  void PublishStatus(INT _Status);
  // The grace upgrade's condition and time.
  UBOOL IsGraceConditionMet() const;
  FLOAT GetGraceTime() const;
  // Whether an enabled sensor of the current set is lit above PartialThreshold.
  UBOOL IsPartlyLit() const;
  // The hero's condition for the cloak effect to show.
  UBOOL IsCloakEffectWanted() const;

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;

protected:
  void Attach() override;
};

// The light that reaches a point, summed brightest first until it passes _Level: the world's first
// light list, then (only while at most _Level) the second with what is left of the level. A
// shadow-casting light counts only when a line from the point to it is clear (_Ignored aside).
FLOAT LightAtPoint(UWorld* _World, const FVector& _Point, FLOAT _Level, AActor* _Ignored = nullptr);
