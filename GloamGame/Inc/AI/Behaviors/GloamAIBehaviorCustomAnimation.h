// Plays a designer-made list of animations on an NPC, each a number of times, one after the other,
// optionally looping the list, with a pause and a head movement between two animations, until a
// maximum duration, the end of the list or an outside condition stops it. Each animation is a
// PlayAnim sub-behaviour. Waypoint actions and dialogues make one and call Setup before starting it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnName.h"

class AGloamAIController;
class UGloamAIBehaviorPlayAnim;
class UGloamCustomAction;
class UGloamFocusControlHead;
class UGloamNPCDefinition;

// How an entry's animation is to be played; kept with the entry for the script side.
struct FGloamCustomAnimationSettings {
  FLOAT mRate = 1.f;
  // Upper bound of a random wait before the animation starts; 0: none.
  FLOAT mStartingDelay = 0.f;
};
DECLARE_STRUCT(FGloamCustomAnimationSettings)

// One animation of the list.
struct FGloamCustomAnimationEntry {
  enum : DWORD {
    // Handed to the PlayAnim as its bark option.
    CANIMENTRY_BarkOption = 1u << 0,
  };
  UGloamCustomAction* mAnimation = nullptr;
  // An entry without parameters is not played.
  TArray<FName> mParameters;
  // Plays before the list moves on; negative: an invalid entry.
  INT mLoopCount = 1;
  DWORD mFlags = 0;
  FGloamCustomAnimationSettings mSettings;
};
DECLARE_STRUCT(FGloamCustomAnimationEntry)

class UGloamAIBehaviorCustomAnimation : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorCustomAnimation, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Start = 0, STATE_Pause = 1, STATE_Play = 2, STATE_End = 3 };
  // Bits of mFlags.
  enum : DWORD {
    // Plays only while the mindset noted at the start is 1.
    CANIM_KeepMindsetOne = 1u << 0,
    CANIM_LoopList = 1u << 1,
    // A time-out waits for the running animation to finish.
    CANIM_FinishAnimOnTimeOut = 1u << 2,
    CANIM_StopAtListEnd = 1u << 3,
    CANIM_RandomPause = 1u << 4,
    // Copied from the NPC's definition.
    CANIM_DefinitionOption = 1u << 5,
  };
  // The pause's value when none is drawn.
  static constexpr INT NoPause = -100;
  // A give-way is refused while the last animation has at least this long (seconds) to play.
  static constexpr FLOAT GiveWayTimeLeft = 0.1f;

  TArray<FGloamCustomAnimationEntry> mAnimations;
  INT mCurrentIndex = 0;
  // Times the current entry has been played.
  INT mPlays = 0;
  DWORD mFlags = 0;
  // Seconds since the start.
  FLOAT mElapsed = 0.f;
  // Seconds; 0: no limit.
  FLOAT mMaxDuration = 0.f;
  // Asked through UWaypointActionOperand::GetValue; TRUE (or no answer) stops the behaviour.
  UObject* mStopCondition = nullptr;
  // The NPC's mindset level when the behaviour started.
  BYTE mMindset = 0;
  // Set when the PlayAnim ends (its end code).
  BYTE mAnimationDone = 0;
  UGloamAIBehaviorPlayAnim* mPlayBehavior = nullptr;
  // For the script side: NoPause or the pause drawn for this mindset.
  INT mPause = NoPause;
  // Pairs (minimum, maximum): for mindset 1, mindset 2 and any other mindset.
  INT mPauseRanges[6] = {0, 0, 0, 0, 0, 0};
  // For the script side, copied from the NPC's definition.
  INT mAIValues[4] = {0, 0, 0, 0};
  // The head between two animations: one given by the creator (aimed at the target at mindset 5),
  // and one of its own that looks straight ahead.
  UGloamFocusControlHead* mHeadRequest = nullptr;
  UGloamFocusControlHead* mOwnHeadRequest = nullptr;

  // Init, then the valid entries of _Animations (an animation, parameters, a loop count of 0 or
  // more), the two flags and, with a mode and a definition, the pause settings of the definition.
  void Setup(AGloamAIController* _Controller, const TArray<FGloamCustomAnimationEntry>& _Animations, INT _Mode,
             UGloamNPCDefinition* _AIData, UBOOL _bKeepMindsetOne, UBOOL _bLoopList);

  // -- The behaviour base --
  void Init(AGloamAIController* _Controller) override;
  void Start() override;
  // Ends through the end state.
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // Never voices a bark itself.
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  // Refuses a reason-1 request above level 1 while the list's last animation is not nearly over.
  UBOOL AllowsInterruption(INT _Level, INT _Reason, INT _Ask) override;

  // The stop condition's answer, else the end of the list (CANIM_StopAtListEnd) or the maximum
  // duration.
  virtual UBOOL IsTimeUp();

  // Counts the time once per update.
  void PreUpdateFSM(FLOAT _DeltaTime) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  // Nothing runs without a controller and its pawn.
  UBOOL CanRun() const;
  // Its PlayAnim is the running sub-behaviour.
  UBOOL IsPlaying() const;
  INT GetMindsetLevel() const;
  void SetFlag(DWORD _Bit, UBOOL _bOn);
  void DrawPause();
  void MoveHead();
  void StopHead();
  void StartAnimation();
};
