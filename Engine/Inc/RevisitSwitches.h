// Level-script switches on the revisit state of the map: one output link per revisit of the world
// information's lists, and the one of the current revisit fires. The epic switch keeps its own
// link 0 (the map's first visit) before the links of mCopyMapSettings; the soft switch has one
// link per entry of mSoftRevisitList.
#pragma once

#include "UnSequence.h"

class USeqCond_SwitchZazeRevisit : public USequenceCondition {
  DECLARE_CLASS(USeqCond_SwitchZazeRevisit, USequenceCondition, CLASS_Config, Engine)

public:
  USeqCond_SwitchZazeRevisit();

  void Activated() override;
  // Links 1 on: one per map-copy settings entry, described by its display name ("None" when it
  // has none).
  void UpdateDynamicLinks() override;
};

class USeqCond_SwitchSoftRevisit : public USequenceCondition {
  DECLARE_CLASS(USeqCond_SwitchSoftRevisit, USequenceCondition, CLASS_Config, Engine)

public:
  void Activated() override;
  // One link per soft revisit, described "<index> - <name>".
  void UpdateDynamicLinks() override;
};
