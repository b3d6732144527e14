// A mission's data: the outer of its objectives and goals.
#pragma once

#include "UnObject.h"

class UGloamMissionData : public UObject {
  DECLARE_CLASS(UGloamMissionData, UObject, 0, GloamGame)
};
