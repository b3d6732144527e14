#include "GloamSeqEvt_WaypointEvent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_WaypointEvent) {}
