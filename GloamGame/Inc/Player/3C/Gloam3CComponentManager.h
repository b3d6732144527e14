// The hero's 3C component manager: every 3C event of the hero comes here. It offers each event to
// its handlers (the components that take events before the 3C state machine: the takedown, the
// focus, the weapon selector), then to the "3C" state machine it owns with the hero's 3C
// controller (the move container); every handler sees every event. It ticks the machine once a
// frame, takes the player's requested actions and the
// hero's input pushes ("Fall", "Slide", "Death"), its 3C mode ("Default", "Passive") and writes
// the first sub-record of the hero's checkpoint record.
#pragma once

#include "Pawn/Gloam3CEvent.h"
#include "UnComponent.h"
#include "UnInterface.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class FArchive;
class FGameStateEvent;
class FGameStateMachine;
class FGloam3CController;
class Gloam3CEvent;
struct FGloamInteractionRecord;

// What takes 3C events before the state machine.
class UGloam3CEventHandlerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloam3CEventHandlerInterface, UInterface, GloamGame, IGloam3CEventHandler)
};

class IGloam3CEventHandler {
  DECLARE_NATIVE_INTERFACE(IGloam3CEventHandler, UGloam3CEventHandlerInterface)

  // TRUE when it consumed the event (those after it still see it).
  virtual UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/)
      PURE_VIRTUAL(IGloam3CEventHandler::Handle3CEvent, return FALSE;)
  // The machine's own events (requested actions, input filters); most handlers take none.
  virtual UBOOL Handle3CStateEvent(const FGameStateEvent& /*_Event*/) { return FALSE; }
};

// The probe ahead of the hero that finds what it can climb or vault over.
class FGloamTraversalQuery {
public:
  virtual ~FGloamTraversalQuery() = default;
  // FALSE when the probe must start again for the new distance.
  virtual UBOOL AcceptDistance(FLOAT _Distance) = 0;
  virtual void Restart(const FVector& _Direction, FLOAT _Distance) = 0;
  virtual void SetExtent(FLOAT _Extent) = 0;
  // The move the traversal found.
  virtual FVector GetMoveVector() const = 0;
};

// A smart-object interaction of the hero started or completed: the six words of its record.
class FGloam3CInteractionStartedEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CInteractionStartedEvent, Gloam3CEvent)
  DWORD mRecord[6] = {0, 0, 0, 0, 0, 0};
};
class FGloam3CInteractionCompletedEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CInteractionCompletedEvent, Gloam3CEvent)
  DWORD mRecord[6] = {0, 0, 0, 0, 0, 0};
};

// Input actions the hero's 3C handlers offer, enabled or disabled as a list, in order.
class FGloam3CActionListEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CActionListEvent, Gloam3CEvent)
  UBOOL mbEnable = TRUE;
  TArray<FName> mActions;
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
  // The input actions the 3C handlers offer now, in the order they were enabled.
  TArray<FName> mOfferedActions;
  FName mMode;
  // What the 3C controller holds for the hero's posture: the crouch speed, and the silent flag
  // that keeps posture sounds quiet.
  FLOAT mCrouchSpeed = 150.f;
  BITFIELD mbSilent : 1 = 0;
  // The 3C's footstep override word (not 0: the alternate footsteps may play).
  INT mFootstepOverride = 0;
  // -- What the hero's per-frame update and state queries read of the 3C controller -----------
  // The move the 3C asks for this frame, the code its current state wrote on entry, and the
  // number of "Dresk_VN" vertical-navigation areas active now.
  FVector mMoveVector;
  INT mStateCode = 0;
  INT mActiveVNAreas = 0;
  // The point-of-interest debug display: 1 on, 0 off (the cheats flip it).
  NOT_REFLECTED INT mPOIDebugDisplay = 0;
  // The controller's traversal query (null while it has none), and its peek-over check of the
  // frame: TRUE when a peek over the obstacle ahead may start. The moves answer both.
  NOT_REFLECTED FGloamTraversalQuery* mTraversalQuery = nullptr;
  virtual UBOOL CheckPeekOver(FLOAT _DeltaTime);
  // The "3C" state machine and the 3C controller: null before Create3CMachine and after
  // destruction.
  NOT_REFLECTED FGameStateMachine* StateMachine = nullptr;
  NOT_REFLECTED FGloam3CController* Controller = nullptr;

  UGloam3CComponentManager();

  // The hero the manager serves (after its begin-play); builds the hero's 3C side once.
  virtual void RegisterHero(AGloamPawn_Hero* _Hero);
  // The controller with its moves, then the machine "3C" started on the root state.
  void Create3CMachine(AGloamPawn_Hero* _Hero);
  // Offers the event to every handler, then the state machine (a shutdown goes to the machine
  // only); TRUE when any of them consumed it.
  virtual UBOOL HandleEvent(Gloam3CEvent& _Event);
  // HandleEvent, then the event's OnHandled (consumed) or OnNotHandled (not) with the hero.
  UBOOL HandleEventAndNotify(Gloam3CEvent& _Event);
  // The same door for the machine's own events.
  virtual UBOOL HandleEvent(const FGameStateEvent& _Event);
  // A requested action that was not available: the pawn-side handlers but the takedown hear of
  // it, never the machine.
  void HandleRefusedAction(FName _Action);
  // Sends the action as an input-action event; TRUE when anything consumed it.
  virtual UBOOL RequestAction(FName _Action);
  virtual void EnableScreenDebug() {}
  virtual void SetDebugLevel(INT /*_Level*/) {}
  void NotifyControllerOfHero() {}
  // Once a frame after the player input, while the hero lives: the machine's update, then the
  // controller is told the speeds and every move its post-update.
  void Tick3C(FLOAT _DeltaTime);
  // Every state exited and the root built again; the controller reset.
  void Restart3CMachine(UBOOL _bCallExit);
  void SaveControllerCheckpoint(FArchive& Ar);
  UBOOL LoadControllerCheckpoint(FArchive& Ar);
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // The objects the active states and the moves hold (nothing before creation).
  void GatherReferencedObjects(TArray<UObject*>& _Objects) const;
  // The second entry: the same path, no answer.
  virtual void SendEvent(Gloam3CEvent& _Event);
  // Before a garbage collection: the running game's hero's machines hear of it.
  static void SendGarbageCollectEvent();
  // An input for the state machine; TRUE when taken (the hero must be registered).
  virtual UBOOL PushInput(FName _Input);
  virtual void SetMode(FName _Mode) { mMode = _Mode; }
  UBOOL HasStateMachine() const { return StateMachine != nullptr; }
  void AddEventHandler(UObject* _Handler);
  void RemoveEventHandler(UObject* _Handler);
  // The hero record's first sub-record: the mode, then the move container's record (the running
  // move) as a counted block. Reading it into a live manager restarts the machine so that the
  // loaded move resumes.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};
