#include "Navigation/WaypointNodeIterator.h"

FWaypointNodeIterator::FWaypointNodeIterator(IWaypointInterface* /*_Start*/) {}

void FWaypointNodeIterator::Next() { mCurrent = nullptr; }

void FWaypointNodeIterator::PushChildren() {}
