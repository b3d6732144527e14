// Walks over a waypoint's action tree (its action list, each action's sub-actions, the branches of
// conditional actions) through one double-dispatch visitor: an action's Accept calls the visitor
// operation of its own kind. The executor runs the actions of one waypoint for one execution
// context, a step at a time; the other visitors answer questions about a waypoint without running
// anything, or prepare and reset the cached outcomes of conditional actions.
#pragma once

#include "GloamNPCWaypoint.h"
#include "Navigation/WaypointAction.h"
#include "UnArray.h"

class AWaypoint;
class UActionPathExecutionContext;
class UClass;

// The ping test: the route walks forwards, with no node behind the NPC or one with a lower label
// (labels compared unsigned). Conditions predict and evaluate with it too.
UBOOL IsPing(const UActionPathExecutionContext* _Context);

class WaypointActionVisitor {
public:
  virtual ~WaypointActionVisitor() = default;
  // Starts the walk over the visited waypoint's action list.
  virtual INT Run();
  // Any action; every kind's operation below comes here unless a visitor overrides it.
  virtual INT Visit(UWaypointAction* _Action);
  virtual INT VisitCounter(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitDialog(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitGuardSpot(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitIf(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitInteract(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitKismet(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitLoadExtraAnimSet(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitPlayAnim(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitPlayRandomAnim(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitSetVariable(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitSwitchDuty(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitTriggerAnimEvent(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitWait(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitWaitUntil(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitRepeatWhile(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitTeleport(UWaypointAction* _Action) { return Visit(_Action); }
  virtual INT VisitTurnOnSpot(UWaypointAction* _Action) { return Visit(_Action); }

  // Walks the waypoint behind the view when it is a waypoint actor; nothing otherwise.
  void Begin(IWaypointInterface* _Waypoint);
  // One level deeper: Accept on each non-null action until the stop flag is set.
  void VisitList(const TArray<UWaypointAction*>& _Actions);

  AWaypoint* GetWaypoint() const { return mWaypoint; }
  INT GetDepth() const { return mDepth; }
  UBOOL IsStopped() const { return mStop != 0; }

protected:
  AWaypoint* mWaypoint = nullptr;
  INT mDepth = -1;
  // Once set, nothing more is visited in this walk.
  INT mStop = 0;
};

// Runs the actions of one waypoint for one execution context: a stack of pending actions, the top
// one started or updated each step, finished ones popped and their sub-actions pushed.
class WaypointActionExecutor final : public WaypointActionVisitor {
public:
  enum { MaxStackDepth = 64 };

  // The step records belong to the caller; each Step refills them.
  WaypointActionExecutor(UActionPathExecutionContext* _Context, TArray<FWaypointActionStep>& _Steps);

  // TRUE when the waypoint's actions are all done.
  UBOOL Step();
  // FALSE when the top action may not be left yet.
  UBOOL Advance();

  INT Run() override;
  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;
  // Every other kind runs as any action: straight to Visit, without a second dispatch.
  INT VisitCounter(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitDialog(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitGuardSpot(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitInteract(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitKismet(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitLoadExtraAnimSet(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitPlayAnim(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitPlayRandomAnim(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitSetVariable(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitSwitchDuty(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitTriggerAnimEvent(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitWait(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitWaitUntil(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitRepeatWhile(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitTeleport(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }
  INT VisitTurnOnSpot(UWaypointAction* _Action) override { return WaypointActionExecutor::Visit(_Action); }

  // Drops a push onto a full stack.
  void Push(UWaypointAction* _Action);
  UWaypointAction* Pop();
  UWaypointAction* Top() const { return mStackCount > 0 ? mStack[mStackCount - 1] : nullptr; }
  INT GetStackCount() const { return mStackCount; }
  // Pops what the context's resume count skips, then down to a resume point; TRUE when any is left.
  UBOOL SkipToResume();
  // From last to first, so the list's first startable action ends on top.
  void PushChildren(const TArray<UWaypointAction*>& _Actions);
  // Restores the switches, finishes, counts the run and frees the context's scratch data.
  void FinishTopAction();

  UActionPathExecutionContext* GetContext() const { return mContext; }
  INT GetLastResult() const { return mLastResult; }

protected:
  FWaypointActionStep* CurrentStep();

  // What every step reads sits before the stack, on the object's first cache line with the top
  // entries: an NPC's step then waits on one line of its executor, not two.
  UActionPathExecutionContext* mContext = nullptr;
  TArray<FWaypointActionStep>* mSteps = nullptr;
  INT mStackCount = 0;
  // Nonzero: the last visited action is finished.
  INT mLastResult = 0;
  UWaypointAction* mStack[MaxStackDepth] = {};
};

// Whether an NPC must stop at the waypoint, and how.
class StopRequirementVisitor : public WaypointActionVisitor {
public:
  StopRequirementVisitor(UActionPathExecutionContext* _Context, INT& _OutStopKind)
      : mContext(_Context), mStopKind(&_OutStopKind) {}

  INT Run() override;
  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;

  UBOOL GetResult() const { return mResult; }

protected:
  UActionPathExecutionContext* mContext = nullptr;
  INT* mStopKind = nullptr;
  UBOOL mResult = FALSE;
};

// Where an NPC heads at the waypoint: its place, the facing the first orienting action gives, and
// whether it must stop there.
class LocationVisitor : public WaypointActionVisitor {
public:
  LocationVisitor(UActionPathExecutionContext* _Context, INT _Extra, FWaypointLocation& _OutLocation)
      : mContext(_Context), mExtra(_Extra), mLocation(&_OutLocation) {}

  INT Run() override;
  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;

  UBOOL GetResult() const { return mResult; }

protected:
  UActionPathExecutionContext* mContext = nullptr;
  INT mExtra = 0;
  FWaypointLocation* mLocation = nullptr;
  UBOOL mbLookForOrientation = TRUE;
  UBOOL mbOrientationDisabled = FALSE;
  UBOOL mResult = FALSE;
  INT mStopKind = 0;
};

// The actions of a class (or a subclass): the first one, or all into the array.
class ActionFinderVisitor : public WaypointActionVisitor {
public:
  ActionFinderVisitor(UClass* _Class, TArray<UWaypointAction*>* _OutActions) : mClass(_Class), mOutActions(_OutActions) {}

  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;

  UWaypointAction* GetFound() const { return mFound; }

protected:
  UClass* mClass = nullptr;
  TArray<UWaypointAction*>* mOutActions = nullptr;
  UWaypointAction* mFound = nullptr;
};

// On arrival: conditional actions that evaluate on arrival do so now.
class IfPreEvaluationVisitor : public WaypointActionVisitor {
public:
  explicit IfPreEvaluationVisitor(UActionPathExecutionContext* _Context) : mContext(_Context) {}

  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;

protected:
  UActionPathExecutionContext* mContext = nullptr;
};

// On leaving: every conditional action's cached outcome goes back to not evaluated.
class IfResetVisitor : public WaypointActionVisitor {
public:
  explicit IfResetVisitor(UActionPathExecutionContext* _Context) : mContext(_Context) {}

  INT Visit(UWaypointAction* _Action) override;
  INT VisitIf(UWaypointAction* _Action) override;

protected:
  UActionPathExecutionContext* mContext = nullptr;
};
