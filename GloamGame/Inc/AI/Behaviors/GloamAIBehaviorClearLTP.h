// The behaviour a fighting NPC runs once the hero is lost: it barks, walks up to the hero's last
// position it can reach (or near its chase disturbance), looks or plays an animation there and
// finishes; the boss fires an explosive arrow at the place instead. The AI manager's clearing
// tokens limit how many NPCs walk up at once: the others stay back until every token is back.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnVector.h"

class UGAIK_Disturbance;
class UGloamAIManager;

class UGloamAIBehaviorClearLTP : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorClearLTP, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    CLEARLTP_Start = 0,
    CLEARLTP_Walk = 1,
    CLEARLTP_Look = 2,
    CLEARLTP_BossArrow = 3,
    CLEARLTP_Finish = 4,
  };
  // Bits of mTokenFlags.
  enum : DWORD {
    CLEARTOKEN_Held = 1u << 0,
    // It took the first token of a full pool: it leads the others up.
    CLEARTOKEN_Leader = 1u << 1,
  };
  static constexpr FLOAT LookTime = 4.f;
  static constexpr FLOAT MaxStopDelay = 1.5f;
  static constexpr FLOAT AnimationStartDelay = 1.f;
  // Horizontal distances within which the disturbance is close enough to look at from where it stands.
  static constexpr FLOAT LeaderWalkDistance = 100.f;
  static constexpr FLOAT WalkDistance = 200.f;
  // How far past the place the boss aims his arrow.
  static constexpr FLOAT ArrowAimOvershoot = 5.f;
  // The entry of the NPC's animation table it plays where it looks around.
  static constexpr INT ClearingAnimationIndex = 3;

  UGloamAIBehavior* mWalk = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  UGloamAIBehavior* mArrow = nullptr;
  DWORD mTokenFlags = 0;
  // Seconds left to look at the place; 0 when not counting.
  FLOAT mLookTimer = 0.f;
  // Where the walk goes; the zero vector: nowhere.
  FVector mDestination;
  // The walk is cut short after it.
  FLOAT mStopTimer = 0.f;

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  // A new threat abandons the clearing; the event is never claimed.
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // Gives a held token back and lets go of the NPC's positioning and focus.
  void Cleanup() override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The class of the boss's explosive-arrow behaviour; none takes the shipped one.
  virtual UClass* GetArrowClass() const { return nullptr; }

protected:
  void EnterStart();
  void DecideRoute();
  void EnterWalk();
  void UpdateWalk(FLOAT _DeltaTime);
  void EnterLook();
  void UpdateLook(FLOAT _DeltaTime);
  void EnterBossArrow();
  void EnterFinish();
  // Where the walk should go: near the disturbance in its room, else the newest hero position the
  // NPC can reach; the zero vector when it need not or cannot walk.
  FVector ChooseDestination(UGAIK_Disturbance* _Knowledge);
  // A combat bark of this behaviour; dropped when it is refused.
  void RequestOwnBark(struct FGloamBarkParams& _Params);
  UGAIK_Disturbance* GetChaseKnowledge() const;
  UGloamAIManager* GetAIManager() const;
  // The hero-room class: 1 or 2 as the activity map classifies the hero's room while he is off the
  // mesh (or a hero marker is pending); 0 otherwise.
  INT GetHeroRoomClass() const;
  UBOOL IsBoss() const;
};

// The state-machine behaviours ignore their machine while the controller is missing or going away.
UBOOL IsBehaviorControllerGone(const class AGloamAIController* _Controller);
