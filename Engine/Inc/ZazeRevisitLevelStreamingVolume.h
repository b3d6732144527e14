// The streaming volume of an epic revisit's copy of a map: the streaming code tells the levels it
// controls apart from those of ordinary volumes by its class.
#pragma once

#include "UnVolume.h"

class AZazeRevisitLevelStreamingVolume : public ALevelStreamingVolume {
  DECLARE_CLASS(AZazeRevisitLevelStreamingVolume, ALevelStreamingVolume, 0, Engine)

public:
  // Read by the streaming code, which gives it its meaning.
  INT mRevisitValue = 0;
};
