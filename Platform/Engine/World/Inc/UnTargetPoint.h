// A point a designer places for level scripts to name (where to go, what to look at); it does
// nothing itself.
#pragma once

#include "UnActor.h"

class ATargetPoint : public AActor {
  DECLARE_CLASS(ATargetPoint, AActor, CLASS_Placeable, Engine)

public:
  ATargetPoint();
};
