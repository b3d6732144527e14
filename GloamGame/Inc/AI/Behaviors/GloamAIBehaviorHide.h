// The hide behaviour: the NPC runs to a free hiding spot, vanishes into it with the spot's enter
// animation, stays hidden a while, and comes out of a free spot near its enemy (or the one it hid
// in) with the exit animation. Freaks take the search radius and hiding time from their
// definition; the support role's hide order runs it for any NPC.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "UnVector.h"

class AGloamAIHidingSpot;
class AGloamPawn_NPC;

class UGloamAIBehaviorHide : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorHide, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mHideFlags.
  enum : DWORD {
    // Abandoned: the placement, hiding and reappearance steps are skipped.
    HIDEFLAG_Abandoned = 1u << 0,
  };
  enum : INT {
    HIDESTATE_ChooseSpot = 0,
    HIDESTATE_RunToSpot = 1,
    HIDESTATE_EnterSpot = 2,
    HIDESTATE_Hidden = 3,
    HIDESTATE_LeaveSpot = 4,
    HIDESTATE_Done = 5,
  };
  // How far round a place an NPC that is no freak looks for a hiding spot, and how long it hides.
  static constexpr FLOAT SearchRadius = 2000.f;
  static constexpr FLOAT HideTime = 10.f;
  // Into its exit animation it shows itself again after this.
  static constexpr FLOAT RevealDelay = 0.8f;
  // The timer once the hide is completed while hidden.
  static constexpr FLOAT CompletedWhileHidden = -1.f;
  // Comes out facing away from the spot's own facing.
  static constexpr INT LeaveYawTurn = 32767;
  // Bit of the NPC's state flag word that keeps it from hiding at the end of its run.
  static constexpr DWORD StateFlagNoHide = 1u << 26;
  // The abandon test: a bit of the NPC's state flag word, and its aware bit.
  static constexpr DWORD StateFlagAbandonable = 1u << 12;

  // The run to the spot, and the enter or exit animation.
  UGloamAIBehavior* mGoto = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  // The spot it hides in (or will).
  NOT_REFLECTED AGloamAIHidingSpot* mHidingSpot = nullptr;
  DWORD mHideFlags = 0;
  // Hidden: what is left of the hiding time; leaving: the time since the exit animation began.
  FLOAT mTimer = 0.f;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mGoto);
    _OutSlots.AddItem(&mAnimation);
  }
  INT GetFinalState() const override { return HIDESTATE_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- UGloamAIBehavior
  // While it hides (its states 2 to 4) every override is dropped.
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  // Brings the NPC back into sight and lets go of its spot; completed while hidden it only ends.
  void Complete(INT _Result) override;
  // -- IGloamAIBehaviorListener: the run's end decides whether it hides.
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The nearest free hiding spot within the NPC's search radius of the place, in the room (0 or
  // less: the room at the place), whose room the NPC may enter; none when every one is taken.
  static AGloamAIHidingSpot* FindHidingSpot(AGloamPawn_NPC* _Pawn, const FVector& _Location, INT _RoomId);
  // A freak's search radius, else SearchRadius.
  static FLOAT GetSearchRadius(const AGloamPawn_NPC* _Pawn);
  // A freak's hiding time, drawn evenly in its range, else HideTime.
  static FLOAT DrawHideTime(const AGloamPawn_NPC* _Pawn);

protected:
  void EnterChooseSpot();
  void EnterRunToSpot();
  void UpdateRunToSpot();
  void ExitRunToSpot();
  // Whether it breaks off its run: aware and flagged so, its enemy off any rope and unable to watch
  // it come (or itself weakened).
  UBOOL ShouldAbandon() const;
  void Abandon();
  void StartSpotAnimation(UBOOL _bExit);
  void UpdateHidden(FLOAT _DeltaTime);
  void EnterLeaveSpot();
  void UpdateLeaveSpot(FLOAT _DeltaTime);
  void ExitLeaveSpot();
  void EnterDone();
  void TakeHidingSpot(AGloamAIHidingSpot* _Spot);
  // Clears the spot's occupant when it is this NPC.
  void ReleaseHidingSpot();
  void ShowNPC(UBOOL _bShown);
};
