// The NPC pawn's side of its one-time set-up: what a restored dead NPC goes through.
#include "GloamPawn_NPC.h"

void AGloamPawn_NPC::EnterDeadState() {
  EnableVision(FALSE);
  EnableHearing(FALSE);
  EnableTouch(FALSE);
  SetOverrideState(NPCOVERRIDE_Dead);
  // Both hands let go of the props they hold.
  for (INT Hand = 0; Hand < 2; ++Hand) {
    if (mPropInHand[Hand] == 1) mPropInHand[Hand] = 2;
  }
  // No takedown of a body: types 0 to 2 off.
  mTakedownEnableMask &= ~0x7u;
}
