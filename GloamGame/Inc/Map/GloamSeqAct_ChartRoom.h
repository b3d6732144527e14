// Level scripting: charts the regions of the map volumes linked to it: they become discovered and
// new (shown with their new marker until the hero enters them).
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_ChartRoom : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ChartRoom, USequenceAction, 0, GloamGame)

public:
  // Charting a region not yet discovered tells the player of new map data.
  BITFIELD bNotify : 1 = 1;

  // No handler is called on the targets.
  void Activated() override;
};
