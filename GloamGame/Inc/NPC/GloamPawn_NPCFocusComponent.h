// Where an NPC's head and hips point: two channels (0 head, 1 hips), each with at most one active
// focus control updated every frame until it says it is over, and the listeners that hear what
// becomes of a focus. The management component on top owns the pawn's standard head, hips and
// navigation controls and runs the idle glances and the sensor look.
#pragma once

#include "GloamFocusControl.h"
#include "UnComponent.h"

class AActor;
class AGloamPawn_NPC;
class UGloamFocusControlHead;
class UGloamFocusControlHips;
class UGloamPawn_NPCFocusListener;
class UGloamPawn_NPCFocusComponent;

struct FGloamFocusChannel {
  UGloamFocusControl* mActive = nullptr;
  INT mIndex = 0;
  UGloamPawn_NPCFocusComponent* mOwner = nullptr;
  INT mSuspendCount = 0;
};

class UGloamPawn_NPCFocusComponent : public UActorComponent {
  DECLARE_CLASS(UGloamPawn_NPCFocusComponent, UActorComponent, 0, GloamGame)

public:
  AGloamPawn_NPC* mPawn = nullptr;
  TArray<UGloamPawn_NPCFocusListener*> mListeners;
  // Not reflected (a copy of the defaults would point the channels at the defaults); the active
  // controls are reported to the collector by Serialize.
  NOT_REFLECTED FGloamFocusChannel mChannels[NPCFOCUS_NumChannels];

  UGloamPawn_NPCFocusComponent() { SetupChannels(); }

  virtual void SetupChannels();
  // Refused (and reported as will-not-play) when the channel holds this control already or one
  // that may not be interrupted.
  UBOOL AddFocus(INT _Channel, UGloamFocusControl* _Control);
  void SetFocus(UGloamFocusControl* _Control);
  void RemoveActive(INT _Channel);
  void RemoveFocus(UGloamFocusControl* _Control);
  void ClearChannel(INT _Index);
  void SuspendChannel(INT _Index, UBOOL _bSuspend);
  UGloamFocusControl* GetActiveControl(INT _Index) const;
  UBOOL IsActiveFocus(const UGloamFocusControl* _Control) const;
  UBOOL GetFocusPosition(INT _Index, FVector& _OutPosition);
  UBOOL IsChannelSuspended(INT _Index) const {
    return _Index >= 0 && _Index < NPCFOCUS_NumChannels && mChannels[_Index].mSuspendCount > 0;
  }

  void AddListener(UGloamPawn_NPCFocusListener* _Listener);
  void RemoveListener(UGloamPawn_NPCFocusListener* _Listener);
  // Each listener in list order; a listener may remove itself meanwhile.
  void NotifyWillNotPlay(UGloamFocusControl* _Control);
  void NotifyAdded(UGloamFocusControl* _Control);
  void NotifyRemoved(UGloamFocusControl* _Control);
  void NotifyReached(UGloamFocusControl* _Control);

  void Tick(FLOAT _DeltaTime) override;
  void Serialize(FArchive& _Ar) override;

protected:
  enum { MaxChannelPasses = 4 };
  void TickChannel(INT _Index, FLOAT _DeltaTime);
  void Attach() override;
  void Detach() override;
};

class UGloamPawn_NPCFocusManagementComponent : public UGloamPawn_NPCFocusComponent {
  DECLARE_CLASS(UGloamPawn_NPCFocusManagementComponent, UGloamPawn_NPCFocusComponent, 0, GloamGame)

public:
  enum : DWORD { FOCUSMGR_RandomLookAt = 1u << 0, FOCUSMGR_SensorLookAt = 1u << 1 };
  UGloamFocusControlHips* mHipsControl = nullptr;
  UGloamFocusControlHead* mHeadControl = nullptr;
  UGloamFocusControlHead* mNavigationControl = nullptr;
  DWORD mManagerFlags = 0;
  FLOAT mMinGlanceDuration = 1.f;
  FLOAT mMaxGlanceDuration = 3.f;
  FLOAT mMinGlanceDelay = 2.f;
  FLOAT mMaxGlanceDelay = 5.f;
  FLOAT mGlanceTimeLeft = 0.f;
  FLOAT mTimeToNextGlance = 0.f;
  class UGloamAIPointOfInterestComponent* mGlanceTarget = nullptr;

  // Raised when channel 0 was cleared, for the owner to pick up.
  UBOOL mbFocusChanged = FALSE;
  // What the action tasks' turns keep: the actor they follow, the mode, the switches, the turn
  // rate (rotator units per second) and the confirmed focus.
  AActor* mTargetActor = nullptr;
  BYTE mMode = 0;
  UBOOL mbEnabledA = FALSE;
  UBOOL mbEnabledB = FALSE;
  UBOOL mbHoldTurn = FALSE;
  INT mTurnRate = 0;
  INT mConfirmed = 0;
  // What other code put on the focus's object list.
  TArray<UObject*> mObjects;

  // Makes the three controls (once).
  void CreateControls();
  void SetFocusOnActor(AActor* _Actor, INT _Kind, FName _Name, const FGloamNPCFocusParams* _Params = nullptr);
  void SetFocusOnLocation(const FVector& _Location, INT _Kind, FName _Name, const FGloamNPCFocusParams* _Params = nullptr);
  // Kind 0 or 2 the head, 1 or 2 the hips. With a name, only a focus aimed under that name.
  void ClearFocus(INT _Kind, FName _Name = NAME_None);
  void UpdateFocusActor(INT _Kind, AActor* _Actor);
  void UpdateFocusLocation(INT _Kind, const FVector& _Location);
  void SuspendFocus(INT _Kind);
  void ResumeFocus(INT _Kind);
  void SetHeadMinDistance(FLOAT _Distance);
  void SetHipsEndWhenReached(UBOOL _bEnd);
  AActor* GetFocusActorByKind(INT _Kind) const;
  FVector GetFocusPositionByKind(INT _Kind);
  FLOAT GetAngleToFocusByKind(INT _Kind);
  FLOAT GetFocusValue(INT _Kind) const;
  UBOOL HasActiveFocus(INT _Kind) const;
  void SetRandomLookAt(UBOOL _bOn);
  void SetSensorLookAt(UBOOL _bOn);
  UBOOL IsSensorLookAtOn() const { return (mManagerFlags & FOCUSMGR_SensorLookAt) != 0; }
  UBOOL IsRandomLookAtOn() const { return (mManagerFlags & FOCUSMGR_RandomLookAt) != 0; }
  // FALSE when it turned the head along the way; else whether the head was free for it.
  UBOOL LookAlongNavigation(const FVector& _Location);
  void ClearNavigationLook();
  // Removes the control from its channel, then resets it.
  void StopFocus(UGloamFocusControl* _Control);

  void Tick(FLOAT _DeltaTime) override;

  static FName RandomLookAtName();
  static FName SensorLookAtName();
  static FName NavigationName();

protected:
  void UpdateRandomLook(FLOAT _DeltaTime);
  void ApplySensorLook();
};
