// The AI points designers place: patrol points linked into patrol chains, sentinel points (the
// stops of the automated sentinel runs, GloamAutoTestManager.h), plain world points and points of
// interest. Patrol links run both ways (when A lists B as a next point, B lists A as a previous
// one) and the editor keeps them so. Each patrol point draws its links through its patrol
// rendering component (GloamPatrolRenderingComponent.h).
#pragma once

#include "GloamAIActor.h"
#include "UnColor.h"

class UGloamPatrolRenderingComponent;
class USpriteComponent;

class AGloamWorldPoint : public AGloamAIActor {
  DECLARE_CLASS(AGloamWorldPoint, AGloamAIActor, CLASS_Placeable, GloamGame)
};

// Laid out and behaving as a world point; perception and waypoint code tell them apart by class.
class AGloamAIPointOfInterestActor : public AGloamAIActor {
  DECLARE_CLASS(AGloamAIPointOfInterestActor, AGloamAIActor, CLASS_Placeable, GloamGame)
};

class AGloamBasePatrolPoint : public AGloamAIActor {
  DECLARE_CLASS(AGloamBasePatrolPoint, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  enum : INT {
    // Walkers always go on through this point to one of its neighbours.
    PATROLPOINT_ForcePassThrough = 1 << 0,
  };
  // PickNeighbour's directions.
  enum : INT {
    PATROLDIR_Next = 0,
    PATROLDIR_Previous = 1,
  };

  AGloamBasePatrolPoint();

  // The chance (0 to 1) that a walker picking this point goes on through it.
  FLOAT mPassThroughProbability = 0.f;
  INT mPatrolPointFlags = 0;
  // The points that follow this one and those that lead to it (an entry may be unset).
  TArray<AGloamBasePatrolPoint*> mNextPoints;
  TArray<AGloamBasePatrolPoint*> mPreviousPoints;
  // Editor markers.
  USpriteComponent* mMarkerSprite = nullptr;
  USpriteComponent* mSecondMarkerSprite = nullptr;
  // The patrol group it belongs to; -1 until computed.
  INT mPatrolGroup = -1;

  // The colour it was last drawn in (red, green, blue).
  FColor mColor = FColor(255, 255, 255, 255);
  // The colour its links are drawn in, as a blue-green-red word.
  INT mLinkColor = 0x0000FF00;
  // The facing the point asks of whoever stands on it, when it asks one.
  BITFIELD mbHasDirection : 1 = 0;
  FLOAT mDirectionLength = 100.f;
  UGloamPatrolRenderingComponent* mRenderingComponent = nullptr;

  virtual void HidePoint();
  virtual void ClearPreviousPoints();
  // Refreshed after editor changes (both) and when shown (the display one).
  virtual void RefreshDisplay() {}
  virtual void RefreshLinks() {}
  // Takes the point out of its chain in the editor: each previous point is linked to each next one.
  virtual void Unlink();
  // No point class answers yes.
  virtual UBOOL IsSpecialPoint() const { return FALSE; }
  // A random neighbour in _Direction (null: none). With _bAllowPassThrough a picked point that
  // passes walkers through answers one of its own neighbours in that direction instead.
  virtual AGloamBasePatrolPoint* PickNeighbour(INT _Direction, UBOOL _bAllowPassThrough);

  // The patrol group, taken from the nearest linked point that has one; -1 when none has.
  // _Visited gathers the points looked at. Drops unset links on the way.
  INT ComputePatrolGroup(TArray<AGloamBasePatrolPoint*>& _Visited);

  // Its drawing colour as a blue-green-red word; _Scratch gathers the points it looked at.
  virtual DWORD ComputeColor(TArray<AGloamBasePatrolPoint*>& _Scratch);
  // Whether it asks a direction, and where that direction's line ends.
  virtual UBOOL HasDirection() const { return mbHasDirection; }
  virtual FVector GetDirectionEnd() const;

  void TurnOnDisplay() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void PostEditMove(UBOOL _bFinished) override;
  void PostRename() override;
  void BeginDestroy() override;

protected:
  // The list PickNeighbour walks in _Direction; null for an unknown direction.
  TArray<AGloamBasePatrolPoint*>* GetLinks(INT _Direction);
};

class AGloamPatrolPoint : public AGloamBasePatrolPoint {
  DECLARE_CLASS(AGloamPatrolPoint, AGloamBasePatrolPoint, CLASS_Placeable, GloamGame)

public:
  // The custom actions an NPC plays here.
  TArray<UObject*> mCustomActions;
};

class AGloamMiniMapEditorPoint : public AGloamBasePatrolPoint {
  DECLARE_CLASS(AGloamMiniMapEditorPoint, AGloamBasePatrolPoint, CLASS_Placeable, GloamGame)
};

// A stop of the sentinel runs; its chain is its next points.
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
  // The points placed under it.
  TArray<AActor*> mChildren;
  // The owner of its parent reference: a point with one belongs to another's run.
  AActor* mParentOwner = nullptr;

  // Sentinel points are never shown or hidden, and an edit changes nothing of them.
  void TurnOnDisplay() override {}
  void HidePoint() override {}
  void PostEditChangeProperty(FPropertyChangedEvent& /*_Event*/) override {}
};
