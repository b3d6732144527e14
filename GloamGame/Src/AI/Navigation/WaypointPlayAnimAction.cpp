#include "Navigation/WaypointPlayAnimAction.h"

#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAction_PlayAnim) { PROPERTY_INT(mPlayAnimFlags, CPF_Edit); }

INT UWaypointAction_PlayAnim::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitPlayAnim(this); }
INT UWaypointAction_PlayAnim::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitPlayAnim(const_cast<UWaypointAction_PlayAnim*>(this));
}
