// Patrol and sentinel points: the places designers link into the routes NPCs patrol and the
// stops of the automated sentinel runs. Each point draws its links in the editor through its
// patrol rendering component (GloamPatrolRenderingComponent.h).
#pragma once

#include "GloamAIActor.h"
#include "UnColor.h"

class UGloamPatrolRenderingComponent;

class AGloamBasePatrolPoint : public AGloamAIActor {
  DECLARE_CLASS(AGloamBasePatrolPoint, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  AGloamBasePatrolPoint();

  // The points this one leads to (an entry may be unset).
  TArray<AGloamBasePatrolPoint*> mLinkedPoints;
  // The colour it was last drawn in (red, green, blue).
  FColor mColor = FColor(255, 255, 255, 255);
  // The colour its links are drawn in, as a blue-green-red word.
  INT mLinkColor = 0x0000FF00;
  // The facing the point asks of whoever stands on it, when it asks one.
  BITFIELD mbHasDirection : 1 = 0;
  FLOAT mDirectionLength = 100.f;
  UGloamPatrolRenderingComponent* mRenderingComponent = nullptr;

  // Its drawing colour as a blue-green-red word; _Scratch gathers the points it looked at.
  virtual DWORD ComputeColor(TArray<AGloamBasePatrolPoint*>& _Scratch);
  // Whether it asks a direction, and where that direction's line ends.
  virtual UBOOL HasDirection() const { return mbHasDirection; }
  virtual FVector GetDirectionEnd() const;
};

class AGloamPatrolPoint : public AGloamBasePatrolPoint {
  DECLARE_CLASS(AGloamPatrolPoint, AGloamBasePatrolPoint, CLASS_Placeable, GloamGame)

public:
  // The custom action an NPC plays here; null: none.
  UObject* mCustomAction = nullptr;
};

class AGloamMiniMapEditorPoint : public AGloamBasePatrolPoint {
  DECLARE_CLASS(AGloamMiniMapEditorPoint, AGloamBasePatrolPoint, CLASS_Placeable, GloamGame)
};

// A stop of the sentinel runs (GloamAutoTestManager.h).
class AGloamSentinelPoint : public AGloamBasePatrolPoint {
  DECLARE_CLASS(AGloamSentinelPoint, AGloamBasePatrolPoint, CLASS_Placeable, GloamGame)

public:
  enum : INT {
    // Taken by the run.
    SENTINEL_Enabled = 1 << 0,
    SENTINEL_Flag1 = 1 << 1,
    SENTINEL_Flag2 = 1 << 2,
    // A zone of the AI's spatialization data.
    SENTINEL_Zone = 1 << 3,
  };
  INT mSentinelFlags = SENTINEL_Enabled;
  FName mLabel;
  NOT_REFLECTED QWORD mValue = 0;
  // The next point of its chain; null ends it.
  AGloamSentinelPoint* mNextPoint = nullptr;
  // The points placed under it.
  TArray<AActor*> mChildren;
  // The owner of its parent reference: a point with one belongs to another's run.
  AActor* mParentOwner = nullptr;
};
