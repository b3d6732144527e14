// The hero's 3C component manager: every 3C event of the hero comes here. It offers each event to
// its handlers (the components that take events before the 3C state machine: the player
// controller's, the focus, the equipment, the takedown), then to its state machine; it takes the
// hero's input pushes ("Fall", "Slide", "Death"), its 3C mode ("Default", "Passive") and writes
// the first sub-record of the hero's checkpoint record.
#pragma once

#include "UnComponent.h"
#include "UnInterface.h"

class AGloamPawn_Hero;
class FArchive;
class FGameStateMachine;
class Gloam3CEvent;

// What takes 3C events before the state machine.
class UGloam3CEventHandlerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloam3CEventHandlerInterface, UInterface, GloamGame, IGloam3CEventHandler)
};

class IGloam3CEventHandler {
  DECLARE_NATIVE_INTERFACE(IGloam3CEventHandler, UGloam3CEventHandlerInterface)

  // TRUE when it consumed the event (nobody after it sees it).
  virtual UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/)
      PURE_VIRTUAL(IGloam3CEventHandler::Handle3CEvent, return FALSE;)
};

// The 3C modes by name.
inline constexpr const TCHAR* GLOAM3CMODE_Default = TEXT("Default");
inline constexpr const TCHAR* GLOAM3CMODE_Passive = TEXT("Passive");

class UGloam3CComponentManager : public UActorComponent {
  DECLARE_CLASS(UGloam3CComponentManager, UActorComponent, 0, GloamGame)

public:
  AGloamPawn_Hero* mHero = nullptr;
  // Objects implementing IGloam3CEventHandler, asked in order.
  TArray<UObject*> mEventHandlers;
  // The inputs pushed since the state machine last took them, oldest first.
  TArray<FName> mPendingInputs;
  FName mMode;
  // What the 3C controller holds for the hero's posture: the crouch speed, and the silent flag
  // that keeps posture sounds quiet.
  FLOAT mCrouchSpeed = 150.f;
  BITFIELD mbSilent : 1 = 0;
  // The 3C's footstep override word (not 0: the alternate footsteps may play).
  INT mFootstepOverride = 0;
  // The 3C state machine; none until the 3C movement code makes one.
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;

  UGloam3CComponentManager();

  // The hero the manager serves (after its begin-play).
  virtual void RegisterHero(AGloamPawn_Hero* _Hero);
  // Offers the event to the handlers, then the state machine; TRUE when consumed.
  virtual UBOOL HandleEvent(Gloam3CEvent& _Event);
  // The second entry: the same path, no answer.
  virtual void SendEvent(Gloam3CEvent& _Event);
  // An input for the state machine; TRUE when taken (the hero must be registered).
  virtual UBOOL PushInput(FName _Input);
  virtual void SetMode(FName _Mode) { mMode = _Mode; }
  UBOOL HasStateMachine() const { return mStateMachine != nullptr; }
  void AddEventHandler(UObject* _Handler);
  void RemoveEventHandler(UObject* _Handler);
  // The hero record's first sub-record: the mode.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};
