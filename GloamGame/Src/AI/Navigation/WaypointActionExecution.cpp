#include "Navigation/WaypointActionExecution.h"

#include "Navigation/ActionPath.h"
#include "Waypoint.h"

// -- WaypointActionVisitor ------------------------------------------------------------------------

INT WaypointActionVisitor::Run() { return 0; }

INT WaypointActionVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

void WaypointActionVisitor::Begin(IWaypointInterface* /*_Waypoint*/) {}

void WaypointActionVisitor::VisitList(const TArray<UWaypointAction*>& /*_Actions*/) {}

// -- WaypointActionExecutor -----------------------------------------------------------------------

WaypointActionExecutor::WaypointActionExecutor(UActionPathExecutionContext* _Context, TArray<FWaypointActionStep>& _Steps)
    : mContext(_Context), mSteps(&_Steps) {}

UBOOL WaypointActionExecutor::Step() { return TRUE; }

UBOOL WaypointActionExecutor::Advance() { return FALSE; }

INT WaypointActionExecutor::Run() { return 0; }

INT WaypointActionExecutor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT WaypointActionExecutor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }

void WaypointActionExecutor::Push(UWaypointAction* /*_Action*/) {}

UWaypointAction* WaypointActionExecutor::Pop() { return nullptr; }

UBOOL WaypointActionExecutor::SkipToResume() { return FALSE; }

void WaypointActionExecutor::PushChildren(const TArray<UWaypointAction*>& /*_Actions*/) {}

void WaypointActionExecutor::FinishTopAction() {}

FWaypointActionStep* WaypointActionExecutor::CurrentStep() { return nullptr; }

// -- StopRequirementVisitor -----------------------------------------------------------------------

INT StopRequirementVisitor::Run() { return 0; }

INT StopRequirementVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT StopRequirementVisitor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }

// -- LocationVisitor ------------------------------------------------------------------------------

INT LocationVisitor::Run() { return 0; }

INT LocationVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT LocationVisitor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }

// -- ActionFinderVisitor --------------------------------------------------------------------------

INT ActionFinderVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT ActionFinderVisitor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }

// -- IfPreEvaluationVisitor -----------------------------------------------------------------------

INT IfPreEvaluationVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT IfPreEvaluationVisitor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }

// -- IfResetVisitor -------------------------------------------------------------------------------

INT IfResetVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

INT IfResetVisitor::VisitIf(UWaypointAction* /*_Action*/) { return 0; }
