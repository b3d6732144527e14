// The root of the hero's "3C" machine and the least movement states it opens: it swallows the
// events no movement state may see, handles "Death" and "Passive" itself and, while it has no
// child, pushes the resume, passive or default movement state.
#pragma once

#include "3C/GloamMoveState.h"
#include "3C/Gloam3CDefaultState.h"
#include "Moves/Gloam3CPassive.h"
#include "Pawn/Gloam3CEvent.h"

class FGloam3CController;

// A hero event (Gloam3CEvent) on its way through the machine.
class FGloam3CPawnEvent : public TGameStateEvent<FGloam3CPawnEvent> {
public:
  explicit FGloam3CPawnEvent(const Gloam3CEvent& _Event)
      : TGameStateEvent((_Event.mFlags & GLOAM3CEVENT_InnermostFirst) ? DWORD(FLAG_InnermostFirst) : DWORD(0)), mEvent(&_Event) {}
  const Gloam3CEvent* mEvent;
};

// The name of an animation notify that reached a machine, by either road: the animation's own
// notify event or the hero's notify event; FALSE for any other event.
UBOOL GetNotifyName(const FGameStateEvent& _Event, FName& _OutName);

// The manager's own hero events.
class FGloam3CShutdownEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CShutdownEvent, Gloam3CEvent)
};
class FGloam3CGarbageCollectEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CGarbageCollectEvent, Gloam3CEvent)
};
class FGloam3CMapChangeEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CMapChangeEvent, Gloam3CEvent)
};
class FGloam3CBufferedActionEvent : public TGameStateEvent<FGloam3CBufferedActionEvent> {
public:
  explicit FGloam3CBufferedActionEvent(FName _Action) : mAction(_Action) {}
  FName mAction;
};

class FGloam3CRootState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CRootState)

public:
  using FGloam3CState::FGloam3CState;

  // The root is finished as soon as asked: the machine never ends on it.
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  UBOOL bPassiveRequested = FALSE;
};

// The root's factory: null when the machine's stack has no room.
FGameState* CreateRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack);

// The default movement state is the default composite.
class FGloam3CDefaultState;
using FGloam3CDefaultMoveState = FGloam3CDefaultState;

// The move restore after a checkpoint load: it swallows input actions and re-enters the saved
// move through its request, for one transition (the default state when that request has no state
// to give); leaving, it forgets the target and the pending restore.
class FGloam3CResumeState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CResumeState)
public:
  using FGloam3CState::FGloam3CState;
  // No buffered action survives the load, and the frame time does not catch up the load's length.
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The machine's name in the debug registry.
inline constexpr const TCHAR* GLOAM_3CMachineName = TEXT("3C HSM");
