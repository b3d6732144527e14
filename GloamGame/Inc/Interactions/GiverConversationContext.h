// What every giver conversation shares: the base conversation context, the events the
// conversation's machine hears, the giver's greeting (its bark lines with their subtitles, in
// conversation mode) and the states that play one animation on the giver.
#pragma once

#include "Data/GSOConfigDataGivers.h"
#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"
#include "GloamUISubtitlesManager.h"
#include "UnMap.h"

class AGSOQuestGiver;
class FGSOPropertyList;
class FGSOPropertyValue;
class UGloamBarkRequestBase;
class UGloamSmartObjectSystemComponent;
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

// What a greeting says: the giver's animation with it and the bark category, variant and
// parameters its lines are chosen by. One record per variant: 1 the first meeting, 2 a visit after
// a while, 3 a visit within the giver's recent-visit window.
struct FGiverBarkDescriptor {
  FName AnimName;
  INT BarkCategory = 0;
  INT BarkVariant = 0;
  INT BarkParams[4] = {0, 0, 0, 0};
};
enum : INT { GIVERGREETING_FirstMeeting = 1, GIVERGREETING_Visit = 2, GIVERGREETING_RecentVisit = 3 };
// The record of the variant (1 to 3); null for any other.
const FGiverBarkDescriptor* GetGiverGreetingDescriptor(INT _Variant);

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
// through their context word, so it must stay where it was made. The giver actor and its
// smart-object component come from the interaction.
class FGiverConversationContext {
public:
  FGiverConversationContext(UGSOConfigDataGiverBaseInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                            FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction, FName _PropertyKey);
  virtual ~FGiverConversationContext() = default;
  FGiverConversationContext(const FGiverConversationContext&) = delete;
  FGiverConversationContext& operator=(const FGiverConversationContext&) = delete;

  static INT StaticContextTypeId();
  virtual INT GetContextTypeId() const { return StaticContextTypeId(); }
  virtual UBOOL IsA(INT _ContextTypeId) const { return _ContextTypeId == StaticContextTypeId(); }
  // The configuration, the smart-object component and the giver, for the collector (the context is
  // no script object).
  virtual void AddReferencedObjects(TArray<UObject*>& _Objects) const;
  // Whether the giver's menu shows in the middle of the screen, and whether the giver sits.
  virtual UBOOL CentersOnScreen() const { return TRUE; }
  virtual UBOOL IsSitting() const { return FALSE; }
  // Whether the giver has anything to offer.
  virtual UBOOL HasContent() const { return GetContentCount() != 0; }
  virtual INT GetContentCount() const = 0;

  // The giver's menu-presence switch.
  void SetGiverMenuPresence(UBOOL _bPresent);
  // One hide lock of the HUD's layer 2 released or added on every HUD element.
  void ShowConversationHUD();
  void HideConversationHUD();
  // Write "mIsExiting" and "mShowMenu": FALSE when the property is missing.
  UBOOL SetExiting(UBOOL _bExiting);
  UBOOL SetShowMenu(UBOOL _bShowMenu);
  // Whether the offered element of the index is unlocked by the current soft revisit; an index
  // outside the configured list always is.
  UBOOL IsUnlockedForRevisit(INT _Index) const;
  // The greeting's entry: whether the last conversation lies within the giver's recent-visit
  // window, then the greeting's UI sound.
  UBOOL BeginGreeting();
  // Plays the animation on the giver's smart object.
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

  // The greeting in use; set by the greeting just before it starts its talk state.
  const FGiverBarkDescriptor* BarkDescriptor = nullptr;
  UGSOConfigDataGiverBaseInstance* mConfig;
  FGiverInteraction* mInteraction;
  UGloamSmartObjectSystemComponent* SmartObjectComponent = nullptr;
  AGSOQuestGiver* Giver = nullptr;
  FName PropertyListKey;
  UGSOBActionQuestGiverNode* mNode;
  FGSOPropertyList* mPropertyStore;
  // The hero never talked to this giver before.
  UBOOL bFirstMeeting = FALSE;
  // Bit 0 of the configuration's flags: the talk state also waits for its animation.
  UBOOL bWaitForAnimation = FALSE;
  // While set, conversation mode locks the menu actions and hides the HUD; the closing states
  // clear it.
  UBOOL bManageInput = TRUE;
  // Other states ask the talk state to cancel its line; the talk state clears it.
  UBOOL bStopTalkRequested = FALSE;
  // Set to 1 by the quest-giver interaction when a UI dialog closed during the conversation.
  INT mDialogClosed = 0;
  // The line the next line-playing state plays.
  const FGiverLine* mCurrentLine = nullptr;

  // How the conversation starts, set by the quest-giver node: the greeting, and for the
  // objective givers the menu's companion state, which run side by side.
  FGameStateMachineDesc mGreetingDesc;
  FGameStateMachineDesc mMenuClosedDesc;
  FGameParallelStateDesc mParallelDesc;

private:
  UBOOL WriteExistingBool(FName _Name, UBOOL _Value);
};

// The animation states: each plays its animation on the giver and finishes when that animation's
// end notification arrives.
class FGiverAnimState : public FGameState {
public:
  FGiverAnimState(FGameStateMachine& _Machine, QWORD _Context);
  UBOOL IsDone() const override { return bFinished; }
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  virtual FName GetAnimName() const = 0;

protected:
  FGiverConversationContext* mContext;
  UBOOL bFinished = FALSE;
};

// The greeting descriptor's animation ("Greet").
class FGiverGreetAnimState : public FGiverAnimState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverAnimState::FGiverAnimState;
  FName GetAnimName() const override;
};

class FGiverTalkAnimState : public FGiverAnimState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverAnimState::FGiverAnimState;
  FName GetAnimName() const override;
};

class FGiverIdleAnimState : public FGiverAnimState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGiverAnimState::FGiverAnimState;
  FName GetAnimName() const override;
};

// Whether the event is the end notification of the animation of that name.
UBOOL MatchAnimEndNotify(FName _Animation, const FGameStateEvent& _Event);

// Conversation mode, for a state that keeps its locked actions: the game-menu and journal actions
// locked, the HUD elements hidden and the UI state set to none; and back.
void EnterConversationMode(FGiverConversationContext& _Context, TArray<FName>& _LockedActions);
void LeaveConversationMode(FGiverConversationContext& _Context, const TArray<FName>& _LockedActions);

// The giver speaks its greeting: it asks the bark system for line after line of the context's
// descriptor, shows each line as a subtitle while it is queued or playing, and plays the greet,
// talk or idle animation beside it, all in conversation mode. Finished when no further line comes
// or another state asked it to stop (and, when the context says so, once its animation ended).
class FGiverTalkState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGiverTalkState(FGameStateMachine& _Machine, QWORD _Context);
  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void Update(FLOAT _DeltaTime) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  // Requests the next line; TRUE when the bark system gave one.
  UBOOL StartNextBark();
  void CountLinePlay(const FString& _Key);
  // Every line's count summed, wrapping past 255.
  BYTE GetTotalLinePlays() const;
  // A bark request changed state; TRUE when the event was one.
  UBOOL OnBarkRequestChanged(const FGameStateEvent& _Event);
  void ShowBarkSubtitle(UGloamBarkRequestBase* _Request);
  void EndBarkSubtitle();

  UGloamBarkRequestBase* GetCurrentBarkRequest() const { return CurrentBarkRequest; }
  const FSubtitleLine& GetSubtitleLine() const { return SubtitleLine; }
  const TArray<FName>& GetLockedActions() const { return LockedActions; }

private:
  FGiverConversationContext* mContext;
  TArray<FName> LockedActions;
  INT CurrentChildTypeId = 0;
  FSubtitleLine SubtitleLine;
  // Without regard to case: the keys are kept in upper case.
  TMap<FString, BYTE> LinePlayCounts;
  FString CurrentLineKey;
  UGloamBarkRequestBase* CurrentBarkRequest = nullptr;
  UBOOL bFinished = FALSE;
};

// Copies what a subtitle line says and how it shows onto another (the target's legacy strings and
// its flags beyond the first three stay), and empties one.
void AssignSubtitleLine(FSubtitleLine& _Target, FSubtitleLine& _Source);
void ClearSubtitleLine(FSubtitleLine& _Line);

// Plays the context's current configured line: the line's animation on the giver, with its audio;
// finished by the animation's end (at once without an animation).
class FGiverConfiguredLineState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FGiverConfiguredLineState(FGameStateMachine& _Machine, QWORD _Context);
  UBOOL IsDone() const override { return bFinished; }
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;

private:
  FGiverConversationContext* mContext;
  FGiverLine mLine;
  UBOOL bFinished = FALSE;
};

// The context a giver state's context word carries: always the base's address, which the state
// turns back into its kind.
inline QWORD GiverContextWord(const FGiverConversationContext* _Context) { return (QWORD)(UPTRINT)_Context; }
template <class T> T* GiverContextFromWord(QWORD _Context) {
  return static_cast<T*>(reinterpret_cast<FGiverConversationContext*>((UPTRINT)_Context));
}
