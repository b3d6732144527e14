// Security cameras: wall-mounted critters that sweep their area, notice the hero, dead NPCs and
// noises in their view, turn to look, and alarm the guards of their room. Level scripts switch
// them on and off; a damaging hit switches one off for good.
#pragma once

#include "GloamAICritterDefinition.h"
#include "GloamCritterBase.h"

class AGloamPawn_NPC;
class UGloamSecurityCameraAudioSettings;

// A critter definition with the camera's sounds.
class UGloamAISecurityCameraDefinition : public UGloamAICritterDefinition {
  DECLARE_CLASS(UGloamAISecurityCameraDefinition, UGloamAICritterDefinition, CLASS_Config, GloamGame)

public:
  UGloamSecurityCameraAudioSettings* AudioSettings = nullptr;
};

class AGloamSecurityCamera : public AGloamCritterBase {
  DECLARE_CLASS(AGloamSecurityCamera, AGloamCritterBase, CLASS_Config, GloamGame)

public:
  // The states of its machine; 4 and 5 are the inactive ones.
  enum : INT {
    CAMERASTATE_Idle = 1,
    CAMERASTATE_Suspicious = 2,
    CAMERASTATE_Alerted = 3,
    CAMERASTATE_Off = 4,
    CAMERASTATE_ForcedDead = 5,
  };
  // What its alarms are about: a dead NPC, the hero.
  static constexpr BYTE BodyAlarmKind = 27;
  static constexpr BYTE HeroAlarmKind = 53;
  static constexpr FLOAT AlarmStimulusRadius = 1000.f;
  // Dead NPCs are looked for this near (squared).
  static constexpr FLOAT BodySearchDistanceSquared = 2250000.f;
  // The view: the socket of its mesh.
  static const TCHAR* const ViewSocketName;
  // One unit of a turn speed, in degrees a second.
  static constexpr FLOAT DegreesPerSpeedUnit = 15.f;
  // Tries of a look around.
  static constexpr INT LookAroundTries = 21;

  FRotator mDesiredRotation;
  BITFIELD bHeroVisible : 1 = 0;
  // The next sweep end chosen is base yaw + half the sweep: meanwhile it heads for the other end.
  BITFIELD bNextSweepPositive : 1 = 0;
  BITFIELD bConeTimerRunning : 1 = 0;
  BITFIELD bNoisePending : 1 = 0;
  BITFIELD bHasLastKnownPosition : 1 = 0;
  BITFIELD bBodyAlarm : 1 = 0;
  BITFIELD bMoving : 1 = 0;
  // Total ranges around the base rotation, degrees.
  FLOAT mPitchRange = 0.f;
  FLOAT mYawRange = 0.f;
  // Total yaw swept while idle, degrees.
  FLOAT mSweepAngle = 0.f;
  // 1 = 15 degrees a second.
  FLOAT mMaxTurnSpeed = 0.f;
  FLOAT mSweepPause = 0.f;
  // Added to the sweep speed every update.
  FLOAT mTurnAcceleration = 0.f;
  // Its rest rotation, taken as play begins.
  FRotator mBaseRotation;
  FLOAT mSweepWaitTimer = 0.f;
  FLOAT mYawTurnSpeed = 0.f;
  FLOAT mPitchTurnSpeed = 0.f;
  FLOAT mLookInterpSpeed = 0.f;
  FLOAT mLookPauseMin = 0.f;
  FLOAT mLookPauseMax = 0.f;
  // Full cone angles of its looks around, just after a sighting and later, degrees.
  FLOAT mWideLookCone = 0.f;
  FLOAT mNarrowLookCone = 0.f;
  FLOAT mConeNarrowDelay = 0.f;
  FLOAT mConeTimer = 0.f;
  FLOAT mLookCone = 0.f;
  FLOAT mLookTimer = 0.f;
  FVector mLookAtLocation;
  FVector mLastKnownHeroLocation;
  // Dead NPCs already reported: each raises its alarm once.
  TArray<AGloamPawn_NPC*> mSeenBodies;
  FRotator mPreviousRotation;
  FLOAT mAlarmInterval = 0.f;
  FLOAT mAlarmRadius = 0.f;
  FLOAT mAlarmTimer = 0.f;
  UGloamSecurityCameraAudioSettings* mAudioSettings = nullptr;
  // The looping sounds it stops again.
  NOT_REFLECTED DWORD mMotorLoopPlayingID = 0;
  NOT_REFLECTED DWORD mAlarmPlayingID = 0;
  // Seconds until the next alarm about the hero in view; alarms go out every mAlarmInterval, not
  // every frame.
  NOT_REFLECTED FLOAT mHeroAlarmTimer = 0.f;
  // The one alarm stimulus it fills and sends; each NPC receives a copy of its own.
  NOT_REFLECTED UGloamAIEventStimulus* mAlarmStimulus = nullptr;

  // -- Engine hooks ---------------------------------------------------------------------------------
  void PostBeginPlay() override;
  void NotifyActorInitialized() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // -- Critter operations ---------------------------------------------------------------------------
  void SenseHero(FLOAT _DeltaSeconds) override { SenseTargets(_DeltaSeconds); }
  void ApplyDefinition() override;
  void ReactToStimulus(UGloamAIEventStimulus* _Stimulus) override { OnHeardStimulus(_Stimulus); }
  // Sees the hero and dead NPCs through its view.
  virtual void SenseTargets(FLOAT _DeltaSeconds);
  virtual void OnHeardStimulus(UGloamAIEventStimulus* _Event);
  // A copy for each live NPC of its room within mAlarmRadius.
  virtual void SendAlarmStimulus(UGloamAIEventStimulus* _Stimulus);
  // Turns towards mDesiredRotation; TRUE once its yaw is within 3 degrees of it.
  SCRIPT_NATIVE(UBOOL, MoveToDesiredRotationInterpolating, (FLOAT _DeltaTime, FLOAT _Speed))
  // mDesiredRotation, held within the ranges around the base rotation.
  void SetLookTarget(const FRotator& _Rotation);
  UBOOL IsActive() const { return IsAlive(); }
  // Where it looks from: its mesh's view socket, else the actor itself.
  FMatrix GetViewMatrix() const;

  // Its states are a camera's, not the critters' events: the bus hears nothing of them.
  void OnStateChanged(INT /*_NewState*/) override {}

  // -- IGloamFSMInterface ---------------------------------------------------------------------------
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- IGloamHitReactionSystemInterface -------------------------------------------------------------
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;

  // A look-around axis: each component drawn in -1..1 by _Draw (appRand by default), drawn again
  // while all three are zero.
  static FVector DrawLookAroundAxis(FLOAT (*_Draw)() = nullptr);

protected:
  void UpdateMotorSound();
  UBOOL EnterCameraState(INT _State);
  UBOOL UpdateCameraState(INT _State, FLOAT _DeltaTime);
  UBOOL ExitCameraState(INT _State);
  void UpdateIdle(FLOAT _DeltaTime);
  void UpdateSuspicious(FLOAT _DeltaTime);
  void UpdateAlerted(FLOAT _DeltaTime);
  // Picks a new desired rotation within half the look cone around the direction to _Around.
  void LookAround(const FVector& _Around);
  void LookTowards(const FVector& _Location);
  void NarrowConeWhenDue();
  void ResetLookCone();
  // Its level-script state events.
  void NotifyStateEvent();
  void PlayCameraSound(UAkEvent* _Sound, DWORD* _OutPlayingID = nullptr);
  static void StopCameraSound(DWORD& _PlayingID);
  // The camera's alarm stimulus, filled for _About and the kind (made once, then reused).
  UGloamAIEventStimulus* MakeAlarmStimulus(BYTE _Kind, AActor* _About);
};
