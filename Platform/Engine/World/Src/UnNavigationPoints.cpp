/*
 * Registers the navigation actors and finds a ladder's other end. The ladders of a volume form a
 * linked list, headed by the volume's LadderList and continued by each ladder's own.
 */
#include "UnNavigationPoints.h"

#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(ANavigationPoint) {}

IMPLEMENT_CLASS(ADoorMarker) {
  PROPERTY(MyDoor, CPF_Edit);
  PROPERTY_BOOL(bWaitUntilCompletelyOpened, CPF_Edit);
  PROPERTY_BOOL(bInitiallyClosed, CPF_Edit);
  PROPERTY_BOOL(bBlockedWhenClosed, CPF_Edit);
  PROPERTY_BOOL(bDoorOpen, CPF_Transient);
}

IMPLEMENT_CLASS(ALadderVolume) {
  PROPERTY(WallDir, CPF_Edit);
  PROPERTY(LadderList);
}

IMPLEMENT_CLASS(ALadder) {
  PROPERTY(MyLadder, CPF_Edit);
  PROPERTY(LadderList);
}

// Returns the first listed ladder that is not this one, or null without a volume or a second
// ladder.
ALadder* ALadder::GetOtherEnd() const {
  // A broken list could loop: it holds no more ladders than the level does actors.
  INT Guard = 0;
  for (ALadder* Each = MyLadder ? MyLadder->LadderList : nullptr; Each && Guard < 100000; Each = Each->LadderList, ++Guard) {
    if (Each != this) return Each;
  }
  return nullptr;
}

IMPLEMENT_CLASS(ALiftCenter) { PROPERTY(MyLift, CPF_Edit); }

IMPLEMENT_CLASS(ALiftExit) { PROPERTY(MyLiftCenter, CPF_Edit); }
