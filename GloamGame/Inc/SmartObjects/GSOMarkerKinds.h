// Smart-object kinds with no behaviour of their own: other subsystems (the AI, the tools) tell them
// apart by class.
#pragma once

#include "GloamSmartObject.h"

// Equipment an NPC carries.
class AGSONPCEquipment : public AGloamSmartObject {
  DECLARE_CLASS(AGSONPCEquipment, AGloamSmartObject, CLASS_Config, GloamGame)
};

class AGSOHidingSpot : public AGloamSmartObject {
  DECLARE_CLASS(AGSOHidingSpot, AGloamSmartObject, CLASS_Config, GloamGame)
};

class AGSOMine : public AGloamSmartObject {
  DECLARE_CLASS(AGSOMine, AGloamSmartObject, CLASS_Config, GloamGame)
};
