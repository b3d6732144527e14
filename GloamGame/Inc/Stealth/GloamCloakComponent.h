// The hero's cloak: the screen effects and sounds of its concealment in shadow, the requests that
// hide those effects, and the points of its body that NPCs test for sight. The stealth code drives
// which cloak state the hero is in (RequestCloakState); the effect states share the pieces here.
#pragma once

#include "UnComponent.h"
#include "UnScript.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class FGameStateMachine;
class UCurve;
class UGloamCloakAudioSettings;
class UGloamCloakComponent;
class ULightComponent;

// The effect states write where the cloak is (0 first effect left, 1 second left, 2 shut down).
class UGloamCloakData : public UObject {
  DECLARE_CLASS(UGloamCloakData, UObject, 0, GloamGame)

public:
  // The blend-out curve of the first effect state: its last key's time is the blend-out time.
  UCurve* mBlendOutCurve = nullptr;
  BYTE mState = 0;
};

// The machine's context: the component, its three screen effects and the cloak data.
struct FGloamCloakEffectController {
  enum { NumEffects = 3 };

  UGloamCloakComponent* Component = nullptr;
  INT EffectHandles[NumEffects] = {-1, -1, -1};
  UGloamCloakData* Data = nullptr;

  static const void* StaticType();
  UBOOL IsA(const void* Type) const { return Type == StaticType(); }
  // The state byte := 2 and every effect removed at once (only with an effect manager).
  void Shutdown();
};

// The cloak states: A at rest, B the first effect, C timed, D, G the second effect.
enum EGloamCloakState : BYTE {
  CLOAKSTATE_A = 0,
  CLOAKSTATE_B = 1,
  CLOAKSTATE_C = 2,
  CLOAKSTATE_D = 3,
  CLOAKSTATE_G = 4,
};

class UGloamCloakComponent : public UActorComponent {
  DECLARE_CLASS(UGloamCloakComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    CLOAKFLAG_EffectsShown = 0x1,
    CLOAKFLAG_Suspended = 0x2,
    // A release waits for the suspension to end.
    CLOAKFLAG_ReleasePending = 0x4,
  };
  // Wwise ids of the effect states and of their state group.
  static constexpr DWORD FirstEffectStateId = 3002632516u;
  static constexpr DWORD SecondEffectStateId = 155198146u;
  static constexpr DWORD CloakStateGroupId = 3145799915u;
  static constexpr FLOAT SecondEffectBlendOutTime = 0.2f;

  AGloamPawn_Hero* mHero = nullptr;
  INT mForceHideEffect = 0;
  INT mHideEffectRequests = 0;
  DWORD mCloakFlags = CLOAKFLAG_EffectsShown;
  UGloamCloakData* mCloakData = nullptr;
  UGloamCloakAudioSettings* mSoundSettings = nullptr;
  FLOAT mTestPointOffset = 0.f;
  // Bone indices of the hero's mesh; -1 stands for the actor's location.
  TArray<INT> mTestPointBones;
  // The state the stealth code asks for, which the machine goes to.
  BYTE mRequestedState = CLOAKSTATE_A;
  // How long the timed state lasts when the hero gives no time of its own.
  FLOAT mTimedStateDuration = 1.f;

  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED FGloamCloakEffectController* mController = nullptr;

  // Test points: X and Y from the pawn, and a vertical offset, for every cloak (debugging aids).
  static UBOOL GTestPointsOnPawnAxis;
  static FLOAT GTestPointVerticalOffset;

  // Release FALSE adds a hide request, TRUE takes one back (never below none); then re-applies.
  void UpdateHideCloakEffectCount(UBOOL Release);
  SCRIPT_NATIVE(void, ForceHideCloakEffect, (UBOOL Hide))
  void SuspendCloakEffect();
  void ResumeCloakEffect();
  UBOOL AreEffectsShown() const { return (mCloakFlags & CLOAKFLAG_EffectsShown) != 0; }

  UBOOL IsNotInCloakStateD() const;
  UBOOL IsInCloakState(BYTE State) const;
  FVector GetVisibilityTestPoint(INT Index) const;
  // The next point to test; 0 when there are no bones.
  INT GetNextVisibilityTestIndex(INT Index) const;

  void RequestCloakState(BYTE State) { mRequestedState = State; }
  // Makes the machine and its controller (the hero's begin play); again does nothing.
  void StartCloak(AGloamPawn_Hero* Hero);
  FLOAT GetTimedStateDuration() const;
  void PlayStateSound(UObject* Event, DWORD StateId);
  void ApplyEffectVisibility();

  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;
};

// The light a light gives the point, as the light sensor weighs it: its luminance times Scale,
// weighted by how much the direction faces Facing when directional weighting is on.
class UGloamLightSensorComponent : public UActorComponent {
  DECLARE_CLASS(UGloamLightSensorComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // Point lights are sampled at the given height.
  BITFIELD mbPointLightHeight : 1 = 1;
  BITFIELD mbDirectionalWeighting : 1 = 0;
  FVector mFacing = FVector(0.f, 0.f, 1.f);

  FLOAT ComputeLightContribution(const ULightComponent* Light, const FVector& Point, const FVector& Direction,
                                 FLOAT PointLightHeight, FLOAT Scale) const;
};
