// The behaviour base through which one NPC takes part in a waypoint dialogue: it joins the
// dialogue track of a dialogue action, carries out the items the track hands it (animation,
// interaction, sound, spoken line, head look-at, smart-object animation), tracks when each is done
// and tells the track when its part of the line is over, looping the line as the track asks.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class AWaypointDialog;
class UActionPathExecutionContext;
class UGloamAudioDialogue;
class UGloamAudioDialogueListener;
class UGloamFocusControlHead;
class UGloamPawn_NPCFocusListener;
class UGloamPawn_NPCSOSubActionListener;
class UWaypointAction_Dialog;
class UWaypointDialog_AnimationItem;
class UWaypointDialog_InteractionItem;
class UWaypointDialog_LookAtItem;
class UWaypointDialog_SOAnimationItem;
class UWaypointDialog_SoundItem;
class UWaypointDialog_TessitItem;
class UWaypointDialog_TrackItem;

// One entry of the behaviour's record list; kept whole, never read by the dialogue code.
struct FGloamAIDialogRecord {
  BYTE mData[112] = {};
};

class UGloamAIBehaviorDialogCapable : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIBehaviorDialogCapable, UGloamAIBehavior, 0, GloamGame)

public:
  // Bits of mDialogFlags.
  enum : DWORD { DIALOGFLAG_Running = 1u << 0 };
  // Bits of mSOAnimationFlags.
  enum : BYTE { SOANIMFLAG_Armed = 1u << 0, SOANIMFLAG_Done = 1u << 1 };
  // A sound slot without a playing sound.
  static constexpr INT NoPlayingID = -1;

  // The waypoint action whose dialogue the NPC takes part in (its track is the dialogue).
  UWaypointAction_Dialog* mDialogAction = nullptr;
  // Made once; each calls back into this behaviour.
  UGloamAudioDialogueListener* mDialogueListener = nullptr;
  UGloamPawn_NPCFocusListener* mFocusListener = nullptr;
  UGloamPawn_NPCSOSubActionListener* mSubActionListener = nullptr;
  // Cached at start.
  AGloamPawn_NPC* mNPC = nullptr;
  NOT_REFLECTED TArray<FGloamAIDialogRecord> mRecords;
  // The spoken line of the running Tessit item.
  UGloamAudioDialogue* mCurrentDialogue = nullptr;
  // Repetitions of the current line so far.
  INT mLoopCount = 0;
  // The line the NPC plays, as the dialogue gave it on admission.
  INT mLineIndex = 0;
  NOT_REFLECTED QWORD mReserved[3] = {};
  // The run that started the dialogue action; told the action when the dialogue is over.
  UActionPathExecutionContext* mExecutionContext = nullptr;

  // -- Item slots --
  UGloamAIBehavior* mAnimationBehavior = nullptr;
  UWaypointDialog_AnimationItem* mAnimationItem = nullptr;
  BITFIELD mAnimationDone : 1 = 0;
  UGloamAIBehavior* mInteractionBehavior = nullptr;
  UWaypointDialog_InteractionItem* mInteractionItem = nullptr;
  BITFIELD mInteractionDone : 1 = 0;
  // -1 once the sound ended (0 is never a playing id).
  INT mSoundPlayingID = NoPlayingID;
  UWaypointDialog_SoundItem* mSoundItem = nullptr;
  BITFIELD mSoundDone : 1 = 0;
  UGloamAudioDialogue* mTessitDialogue = nullptr;
  UWaypointDialog_TessitItem* mTessitItem = nullptr;
  INT mTessitReserved = 0;
  BITFIELD mTessitDone : 1 = 0;
  UGloamFocusControlHead* mLookAtFocus = nullptr;
  UWaypointDialog_LookAtItem* mLookAtItem = nullptr;
  BITFIELD mLookAtDone : 1 = 0;
  UWaypointDialog_SOAnimationItem* mSOAnimationItem = nullptr;
  BYTE mSOAnimationFlags = SOANIMFLAG_Armed;
  DWORD mDialogFlags = 0;
  // Set by the dialog actor when it stops the dialogue for everyone: 1 while its animated
  // sub-tracks were on, 2 otherwise (0: never stopped so).
  BYTE mDialogResult = 0;

  ~UGloamAIBehaviorDialogCapable() override;

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  UBOOL Update(FLOAT _DeltaTime) override;
  // Update is script-callable too (it overrides the base's virtual, so no SCRIPT_NATIVE).
  static const TCHAR* Update_ParmNames() { return TEXT("(FLOAT _DeltaTime)"); }
  static void execUpdate(UObject* Context, FFrame& Stack, RESULT_DECL) {
    TNativeThunk<&ThisClass::Update>::Call(Context, Stack, Result);
  }
  // The dialogue track keeps the latest stimulus and override; the behaviour claims neither.
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override;

  // -- New virtual operations, in slot order -------------------------------------------------------
  // The spoken line's end, as its listener hears it (whether it was cut short is not used).
  SCRIPT_NATIVE(void, OnDialogueEnded, (UGloamAudioDialogue * _Dialogue, UBOOL _bInterrupted))
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _Focus))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _Focus))
  SCRIPT_NATIVE(void, OnFocusWillNotPlay, (UObject * _Focus))
  // The smart object's sub-action ended (as the NPC's sub-action listener hears it).
  SCRIPT_NATIVE(void, OnSOSubActionDone, (AGloamPawn_NPC * _NPC, UBOOL _bSucceeded))
  // The NPC's part of the dialogue is over: the run that started the action hears of it.
  virtual void OnDialogueFinished(AWaypointDialog* _Dialogue, UWaypointAction_Dialog* _Action);
  virtual void OnStartDialogue() {}
  // Stops every item still running and leaves the dialogue.
  virtual void StopAllItems();

  // -- IGloamAIBehaviorListener --------------------------------------------------------------------
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // Joins the dialogue of the action (or of the one already set); TRUE while running a line.
  UBOOL JoinDialogue(UWaypointAction_Dialog* _Action);
  // Used when the waypoint dialogue action makes this behaviour for an NPC.
  void InitForDialog(AGloamAIController* _Controller, UWaypointAction_Dialog* _Action,
                     UActionPathExecutionContext* _Context);

  // -- Item starters (the dialogue hands the item to this participant); TRUE: started --
  UBOOL PlayAnimationItem(UWaypointDialog_AnimationItem* _Item);
  UBOOL PlayInteractionItem(UWaypointDialog_InteractionItem* _Item);
  UBOOL PlaySoundItem(UWaypointDialog_SoundItem* _Item);
  UBOOL PlayTessitItem(UWaypointDialog_TessitItem* _Item);
  UBOOL PlayLookAtItem(UWaypointDialog_LookAtItem* _Item);
  UBOOL PlaySOAnimationItem(UWaypointDialog_SOAnimationItem* _Item);

  // -- What the dialogue asks of an item it handed over, by item class --
  UBOOL IsItemPlaying(UWaypointDialog_TrackItem* _Item) const;
  UBOOL IsItemFinished(UWaypointDialog_TrackItem* _Item) const;

  // The sound engine's report for a sound item (kind 1 = end of event): the cookie is the behaviour
  // that posted it; only its own playing id counts.
  static void OnSoundCallback(INT _Kind, DWORD _PlayingID, void* _Cookie);
  // The sound the NPC says ends by itself (the sound engine's end of event).
  static constexpr INT SoundCallbackEndOfEvent = 1;

  // The dialogue track of the action, or none.
  AWaypointDialog* GetDialogTrack() const;
  UBOOL IsRunningLine() const { return (mDialogFlags & DIALOGFLAG_Running) != 0; }

protected:
  // Clears every slot (sound id -1, sub-action armed).
  void ResetSlots();
  // Every slot done (an empty slot counts as done).
  UBOOL AreAllSlotsDone() const;
  void AdvanceItemTimers(FLOAT _DeltaTime);
  // The next repetition of the line by the track's loop mode.
  UBOOL AllowsRepeat();
  UGloamAIBehaviorManager* GetBehaviorManager() const;
  // Stops the current dialogue and hands it back to the audio registry.
  void ReleaseCurrentDialogue();
  // Withdraws the callback of a posted sound, so that a behaviour back in the pool or gone never
  // hears of it.
  void CancelSound();
  void DropSubActionListener();
  UBOOL IsControllerAlive() const;
  // The NPC forgets the dialog's linked conversation.
  void ClearLinkedConversation(AWaypointDialog* _Dialog);
  // The interaction item's role track marks the smart-object animations waiting for it.
  void MarkLinkedSOAnimations(UWaypointDialog_InteractionItem* _Interaction);
};

// The behaviour a waypoint's dialogue action starts for one NPC; unless the action's condition is
// met already, it plays the action's custom animation until the condition holder is ready.
class UGloamAIBehaviorExecuteDialogAction : public UGloamAIBehaviorDialogCapable {
  DECLARE_CLASS(UGloamAIBehaviorExecuteDialogAction, UGloamAIBehaviorDialogCapable, 0, GloamGame)

public:
  UGloamAIBehavior* mOwnChild = nullptr;

  // Runs StartDialogAction.
  void Start() override;
  void End() override;
  void Abort() override;
  void OnDialogueFinished(AWaypointDialog* _Dialogue, UWaypointAction_Dialog* _Action) override;
  void OnStartDialogue() override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The start with its answer: the holder's non-zero answer, else the child's start (0 when no
  // child was started).
  INT StartDialogAction();
};
