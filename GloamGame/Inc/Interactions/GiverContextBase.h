// What every giver conversation shares: the base conversation context, the events the
// conversation's machine hears, and the two states every giver uses: playing a line and waiting
// for an animation.
#pragma once

#include "Data/GSOConfigDataGivers.h"
#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnName.h"

class FGSOPropertyList;
class FGiverInteraction;
class UGSOBActionQuestGiverNode;
class UGloamObjective;
class UObject;

// The giver's animation notification of a name (an animation reached its end).
class FGiverAnimNotifyEvent : public TGameStateEvent<FGiverAnimNotifyEvent> {
public:
  explicit FGiverAnimNotifyEvent(FName _Name) : TGameStateEvent(FGameStateEvent::FLAG_InnermostFirst), mName(_Name) {}
  FName mName;
};

// The player took an objective from the giver's menu.
class FGiverObjectiveGivenEvent : public TGameStateEvent<FGiverObjectiveGivenEvent> {
public:
  explicit FGiverObjectiveGivenEvent(UGloamObjective* _Objective)
      : TGameStateEvent(FGameStateEvent::FLAG_InnermostFirst), mObjective(_Objective) {}
  UGloamObjective* mObjective;
};

// In a context class's body: its type id (taken from the state machines' counter at the first
// query) and the is-a test along its bases.
#define DECLARE_GIVER_CONTEXT_TYPE(TSuper)                                                     \
public:                                                                                        \
  static INT StaticContextTypeId() {                                                           \
    static const INT Id = AllocateStateTypeId();                                               \
    return Id;                                                                                 \
  }                                                                                            \
  INT GetContextTypeId() const override { return StaticContextTypeId(); }                     \
  UBOOL IsA(INT _ContextTypeId) const override {                                               \
    return _ContextTypeId == StaticContextTypeId() || TSuper::IsA(_ContextTypeId);            \
  }

// One conversation with a giver, for the length of the quest-giver node. The states reach it
// through their context word, so it must stay where it was made.
class FGiverContextBase {
public:
  FGiverContextBase(UGSOConfigDataGiverBaseInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                    FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction, FName _PropertyKey);
  virtual ~FGiverContextBase() = default;
  FGiverContextBase(const FGiverContextBase&) = delete;
  FGiverContextBase& operator=(const FGiverContextBase&) = delete;

  static INT StaticContextTypeId();
  virtual INT GetContextTypeId() const { return StaticContextTypeId(); }
  virtual UBOOL IsA(INT _ContextTypeId) const { return _ContextTypeId == StaticContextTypeId(); }
  // Its objects, for the collector.
  virtual void AddReferencedObjects(TArray<UObject*>& _Objects) const;
  // Whether the giver's menu shows in the middle of the screen, and whether the giver sits.
  virtual UBOOL CentersOnScreen() const { return TRUE; }
  virtual UBOOL IsSitting() const { return FALSE; }
  virtual UBOOL HasSomethingToOffer() const { return GetOfferCount() > 0; }
  virtual INT GetOfferCount() const { return 0; }

  // The greeting's entry: whether the greeting falls within the cooldown after the last
  // conversation, then the greeting's UI sound.
  void EnterGreeting();
  // Plays the animation on the giver: the smart object's animation property takes its name.
  void PlayGiverAnimation(FName _Animation);
  // Tells the conversation's machine (innermost state first).
  INT DispatchToMachine(const FGameStateEvent& _Event);

  // The giver's values, by name; a missing or mistyped one reads as the default.
  FLOAT ReadFloat(FName _Name, FLOAT _Default) const;
  UBOOL ReadBool(FName _Name, UBOOL _Default) const;
  INT ReadInt(FName _Name, INT _Default) const;
  UObject* ReadObject(FName _Name) const;
  // Made when missing.
  void WriteBool(FName _Name, UBOOL _Value);
  void WriteInt(FName _Name, INT _Value);
  void WriteObject(FName _Name, UObject* _Value);

  UGSOConfigDataGiverBaseInstance* mConfig;
  UGSOBActionQuestGiverNode* mNode;
  FGSOPropertyList* mPropertyStore;
  FName mPropertyKey;
  FGiverInteraction* mInteraction;
  // Whether the conversation locks the hero's input (during a purchase).
  UBOOL mbInputLock = TRUE;
  UBOOL mbFirstVisit = FALSE;
  // Bit 0 of the configuration's flags.
  UBOOL mbConfigFlag = FALSE;
  UBOOL mbInCooldown = FALSE;
  // Set to 1 by the quest-giver interaction when a UI dialog closed during the conversation.
  INT mDialogClosed = 0;
  // The line the next line-playing state plays.
  const FGiverLine* mCurrentLine = nullptr;

  // How the conversation starts, set by the quest-giver node: the greeting, and for the
  // objective givers the menu's companion state, which run side by side.
  FGameStateMachineDesc mGreetingDesc;
  FGameStateMachineDesc mMenuClosedDesc;
  FGameParallelStateDesc mParallelDesc;
};

// Plays an animation on the giver and finishes when that animation's notification arrives (at
// once without an animation).
class FGiverAnimationState : public FGameState {
public:
  FGiverAnimationState(FGameStateMachine& _Machine, QWORD _Context, FName _Animation);
  UBOOL IsDone() const override { return mbDone; }
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;

protected:
  FGiverContextBase* mContext;
  FName mAnimation;
  UBOOL mbDone = FALSE;
};

// Plays the context's current line: the line's animation on the giver, with its audio.
class FGiverLineState : public FGiverAnimationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGiverLineState(FGameStateMachine& _Machine, QWORD _Context);
  void OnEnter() override;

private:
  FGiverLine mLine;
};

// Plays its animation ("Idle") and waits for its end.
class FGiverAnimWaitState : public FGiverAnimationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGiverAnimWaitState(FGameStateMachine& _Machine, QWORD _Context);
};

// The context a giver state's context word carries: always the base's address, which the state
// turns back into its kind.
inline QWORD GiverContextWord(const FGiverContextBase* _Context) { return (QWORD)(UPTRINT)_Context; }
template <class T> T* GiverContextFromWord(QWORD _Context) {
  return static_cast<T*>(reinterpret_cast<FGiverContextBase*>((UPTRINT)_Context));
}
