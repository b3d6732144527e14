/*
 * Runs one participant's part in a waypoint dialog. JoinDialogue enters the dialog, the
 * Play...Item starters fill one slot per item kind (animation, interaction, sound, Tessit lines,
 * look-at, smart-object animation), and callbacks from the sound engine, listeners and child
 * behaviours mark those slots done. Update ages the open items, waits until the slots are done,
 * and then either repeats the line or leaves the dialog. The dialog action must be set before
 * joining, because most handlers ignore their event without it. The second class drives the same
 * machinery from a path action and adds an accompanying animation child.
 */
#include "Behaviors/GloamAIBehaviorDialogCapable.h"

#include "ActionLookAtSettings.h"
#include "AkSoundEngine.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAudioDevice.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamWaypointDialog.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointDialogAction.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDialogCapable) {
  CONFIG(AI);
  IMPLEMENTS(IGloamAIBehaviorListener);
  // The registered members hold run state, so CPF_Transient keeps them out of saved packages.
  // Object references need to be registered here for the garbage collector to see them.
  PROPERTY(mDialogAction, CPF_Transient);
  PROPERTY(mDialogueListener, CPF_Transient);
  PROPERTY(mFocusListener, CPF_Transient);
  PROPERTY(mSubActionListener, CPF_Transient);
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mCurrentDialogue, CPF_Transient);
  PROPERTY(mLoopCount, CPF_Transient);
  PROPERTY(mLineIndex, CPF_Transient);
  PROPERTY(mExecutionContext, CPF_Transient);
  PROPERTY(mAnimationBehavior, CPF_Transient);
  PROPERTY(mAnimationItem, CPF_Transient);
  PROPERTY_BOOL(mAnimationDone, CPF_Transient);
  PROPERTY(mInteractionBehavior, CPF_Transient);
  PROPERTY(mInteractionItem, CPF_Transient);
  PROPERTY_BOOL(mInteractionDone, CPF_Transient);
  PROPERTY(mSoundPlayingID, CPF_Transient);
  PROPERTY(mSoundItem, CPF_Transient);
  PROPERTY_BOOL(mSoundDone, CPF_Transient);
  PROPERTY(mTessitDialogue, CPF_Transient);
  PROPERTY(mTessitItem, CPF_Transient);
  PROPERTY(mTessitReserved, CPF_Transient);
  PROPERTY_BOOL(mTessitDone, CPF_Transient);
  PROPERTY(mLookAtFocus, CPF_Transient);
  PROPERTY(mLookAtItem, CPF_Transient);
  PROPERTY_BOOL(mLookAtDone, CPF_Transient);
  PROPERTY(mSOAnimationItem, CPF_Transient);
  PROPERTY(mSOAnimationFlags, CPF_Transient);
  PROPERTY_INT(mDialogFlags, CPF_Transient);
  PROPERTY(mDialogResult, CPF_Transient);
  NATIVE(Update);
  // Several of these handlers are bound by name through FScriptDelegate, so renaming one also
  // means changing the matching text in JoinDialogue or PlaySOAnimationItem.
  NATIVE(OnDialogueEnded);
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
  NATIVE(OnFocusWillNotPlay);
  NATIVE(OnSOSubActionDone);
}

IMPLEMENT_CLASS(UGloamAIBehaviorExecuteDialogAction) {
  PROPERTY(mOwnChild, CPF_Transient);
}

namespace {

const FName& NameLookAtFocus() {
  // Built at the first call and not during static initialisation, when the engine's name table may
  // not be ready yet.
  static const FName Name(TEXT("WaypointAction_HeadLookAt"));
  return Name;
}

const FName& NameHeadBone() {
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}

void SoundCallbackThunk(AkCallbackType _Type, AkCallbackInfo* _Info) {
  // The sound engine takes a plain function, so the behaviour travels as the cookie given to
  // PostSoundEvent and is turned back into an object in OnSoundCallback.
  if (_Info) UGloamAIBehaviorDialogCapable::OnSoundCallback(INT(_Type), _Info->playingID, _Info->pCookie);
}


}  // namespace

UGloamAIBehaviorDialogCapable::~UGloamAIBehaviorDialogCapable() {
  // Gone before its sound ended: the sound engine must not call back into freed memory.
  AK::SoundEngine::CancelEventCallbackCookie(this);
  mRecords.Empty();
}

// -- Helpers ---------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorDialogCapable::IsControllerAlive() const { return IsLiveActor(mController); }

UGloamAIBehaviorManager* UGloamAIBehaviorDialogCapable::GetBehaviorManager() const {
  return mController ? mController->mBehaviorManager : nullptr;
}

AWaypointDialog* UGloamAIBehaviorDialogCapable::GetDialogTrack() const {
  return mDialogAction ? mDialogAction->mDialog : nullptr;
}

void UGloamAIBehaviorDialogCapable::CancelSound() {
  // Any id this behaviour posted, not only the slot's: a pooled object must hear nothing of its
  // former sounds.
  AK::SoundEngine::CancelEventCallbackCookie(this);
}

// Forgets the slots without ending what fills them: child behaviours and the focus are not told to
// stop here. StopAllItems is the variant that stops them.
void UGloamAIBehaviorDialogCapable::ResetSlots() {
  CancelSound();
  mAnimationBehavior = nullptr;
  mAnimationItem = nullptr;
  mAnimationDone = 0;
  mInteractionBehavior = nullptr;
  mInteractionItem = nullptr;
  mInteractionDone = 0;
  mSoundPlayingID = NoPlayingID;
  mSoundItem = nullptr;
  mSoundDone = 0;
  mTessitDialogue = nullptr;
  mTessitItem = nullptr;
  mTessitReserved = 0;
  mTessitDone = 0;
  mLookAtFocus = nullptr;
  mLookAtItem = nullptr;
  mLookAtDone = 0;
  mSOAnimationItem = nullptr;
  // Armed is set even while the slot is empty, so mSOAnimationItem, not the flag, tells whether
  // the slot is in use.
  mSOAnimationFlags = SOANIMFLAG_Armed;
}

// An empty slot never holds the line back, so with nothing started the answer is TRUE. A filled
// slot counts only once its done mark is set.
UBOOL UGloamAIBehaviorDialogCapable::AreAllSlotsDone() const {
  if (mAnimationItem && !mAnimationDone) return FALSE;
  if (mInteractionItem && !mInteractionDone) return FALSE;
  if (mSoundItem && !mSoundDone) return FALSE;
  if (mTessitItem && !mTessitDone) return FALSE;
  if (mLookAtItem && !mLookAtDone) return FALSE;
  if (mSOAnimationItem && !(mSOAnimationFlags & SOANIMFLAG_Done)) return FALSE;
  return TRUE;
}

// Time is kept on the item itself, not in this behaviour, and stops growing once the slot is done.
// An item played again therefore carries its old time unless its starter sets it back to zero.
void UGloamAIBehaviorDialogCapable::AdvanceItemTimers(FLOAT _DeltaTime) {
  if (mAnimationItem && !mAnimationDone) mAnimationItem->mElapsedTime += _DeltaTime;
  if (mSoundItem && !mSoundDone) mSoundItem->mElapsedTime += _DeltaTime;
  if (mTessitItem && !mTessitDone) mTessitItem->mElapsedTime += _DeltaTime;
  if (mLookAtItem && !mLookAtDone) mLookAtItem->mElapsedTime += _DeltaTime;
  if (mSOAnimationItem && !(mSOAnimationFlags & SOANIMFLAG_Done)) mSOAnimationItem->mElapsedTime += _DeltaTime;
  if (mInteractionItem && !mInteractionDone) {
    mInteractionItem->mElapsedTime += _DeltaTime;
    // A duration of 0 lets the interaction run until it ends by itself.
    if (mInteractionItem->mDuration != 0.f && mInteractionItem->mElapsedTime >= mInteractionItem->mDuration &&
        mInteractionBehavior && !mInteractionBehavior->IsEnded()) {
      // The slot is not marked here; OnBehaviorEnded does that when the child reports its end.
      // With a duration of 3 and steps of 0.5, the sixth call reaches 3.0 and completes the child.
      mInteractionBehavior->Complete(0);
    }
  }
}

// Asking has a side effect in counted mode, so call it once per finished pass. With LoopLimit 3
// the calls give 1 < 3, 2 < 3 and 3 < 3: two repeats are allowed and the line plays three times in
// total. Without a dialog there is no repeat.
UBOOL UGloamAIBehaviorDialogCapable::AllowsRepeat() {
  AWaypointDialog* Dialog = GetDialogTrack();
  if (!Dialog) return FALSE;
  switch (Dialog->LoopMode) {
    case AWaypointDialog::LOOP_Counted: return ++mLoopCount < Dialog->LoopLimit;
    case AWaypointDialog::LOOP_Endless: return TRUE;
    default: return FALSE;
  }
}

void UGloamAIBehaviorDialogCapable::ReleaseCurrentDialogue() {
  UGloamAudioDialogue* Dialogue = mCurrentDialogue;
  // The member is cleared before the manager is told, so if the removal reports back through the
  // listener, OnDialogueEnded finds no current dialogue to handle a second time.
  mCurrentDialogue = nullptr;
  if (!Dialogue) return;
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->RemoveDialogue(Dialogue);
  Dialogue->RemoveListener(mDialogueListener);
}

void UGloamAIBehaviorDialogCapable::ClearLinkedConversation(AWaypointDialog* _Dialog) {
  // Only the dialog's own conversation: a dormant dialogue a level script gave the NPC stays.
  if (_Dialog && _Dialog->LinkedConversation && mNPC && mNPC->mDormantDialogue == _Dialog->LinkedConversation)
    mNPC->mDormantDialogue = nullptr;
}

// Clears the member first, so a repeated call does nothing and the next smart-object animation
// makes a new listener. Without an NPC there is nothing to unregister from.
void UGloamAIBehaviorDialogCapable::DropSubActionListener() {
  UGloamPawn_NPCSOSubActionListener* Listener = mSubActionListener;
  mSubActionListener = nullptr;
  if (!Listener || !mNPC) return;
  mNPC->RemoveTrackedObject(Listener);
  mNPC->RemoveSOSubActionListener(Listener);
}

// -- Behaviour -------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorDialogCapable::Update(FLOAT _DeltaTime) {
  const UBOOL bBase = UGloamAIBehavior::Update(_DeltaTime);
  // The base update may have ended the behaviour, and without an action there is no line to
  // follow.
  if (IsEnded() || !mDialogAction) return bBase;

  // A look-at is over once its time is up, unless another focus took the head meanwhile. The head
  // control never reports its target reached, so its own look would otherwise hold the line for ever.
  if (mLookAtItem && !mLookAtDone && mNPC &&
      mLookAtItem->mElapsedTime > (mLookAtItem->mLookAt ? mLookAtItem->mLookAt->mDuration : 0.f)) {
    UGloamFocusControl* Head = mNPC->GetFocusComponent(0);
    // With no focus left on the head there is nothing to stop, and the item is simply over. If a
    // foreign focus holds the head, the slot stays open and is checked again on the next update.
    if (!Head || Head == mLookAtFocus) {
      if (Head) mNPC->StopFocus(mLookAtFocus);
      mLookAtDone = 1;
      mLookAtFocus = nullptr;
    }
  }

  AWaypointDialog* Dialog = GetDialogTrack();
  if (!Dialog) {
    AdvanceItemTimers(_DeltaTime);
    return bBase;
  }
  UBOOL bOverWithoutRepeat = FALSE;
  // Normally the line is over only when it is running and the dialog says it is done for this
  // participant. A broadcast interruption also ends it, but then no repeat is allowed.
  if (!(IsRunningLine() && Dialog->IsDoneFor(this))) {
    if (!(Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_InterruptionBroadcast)) {
      AdvanceItemTimers(_DeltaTime);
      return bBase;
    }
    bOverWithoutRepeat = TRUE;
  }
  // Even an interrupted line waits for its open slots, so the dialog is not left while an item
  // still plays.
  if (!AreAllSlotsDone()) {
    AdvanceItemTimers(_DeltaTime);
    return bBase;
  }

  // The order matters because AllowsRepeat counts: an interruption or an ended phase must decide
  // first, so that no loop is used up for a pass that cannot repeat.
  if (bOverWithoutRepeat || (Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_PhaseEnded) || !AllowsRepeat() ||
      IsEnded()) {
    ClearLinkedConversation(Dialog);
    mDialogFlags &= ~DIALOGFLAG_Running;
    UWaypointAction_Dialog* Action = mDialogAction;
    // Runs before Leave because an override may complete the behaviour. Should that lead to
    // Cleanup, mDialogAction is gone, but the local Dialog still lets Leave reach the right track.
    OnDialogueFinished(Dialog, Action);
    Dialog->Leave(this, FALSE);
    if (mController) mController->RequestExtraUpdatePass();
    return TRUE;
  }

  // The in-place repeat keeps the slots as they are and only takes the in-dialog mark off the NPC.
  // The other kind enters the dialog again and empties the slots.
  if (Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_RepeatInPlace) {
    if (mNPC) mNPC->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
  } else {
    Dialog->Rejoin(this);
    ResetSlots();
  }
  return bBase;
}

// The event goes to the dialog, which is shared by its participants, and not to this behaviour's
// own slots. Update sees the effect through the dialog's flags. The result is 0 whether or not
// there is a dialog.
INT UGloamAIBehaviorDialogCapable::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (AWaypointDialog* Dialog = GetDialogTrack()) Dialog->OnInterrupted(_Event);
  return 0;
}

INT UGloamAIBehaviorDialogCapable::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (AWaypointDialog* Dialog = GetDialogTrack()) Dialog->OnInterrupted(_Event);
  return 0;
}

void UGloamAIBehaviorDialogCapable::Start() {
  UGloamAIBehavior::Start();
  // The NPC must be known before OnStartDialogue, because JoinDialogue does not enter the dialog
  // without it.
  if (IsControllerAlive()) mNPC = GetPawn();
  OnStartDialogue();
}

// Items are stopped while the behaviour still counts as running, and a second call after the end
// does nothing.
void UGloamAIBehaviorDialogCapable::Complete(INT _Result) {
  if (IsEnded()) return;
  StopAllItems();
  UGloamAIBehavior::Complete(_Result);
}

void UGloamAIBehaviorDialogCapable::End() {
  UGloamAIBehavior::End();
  // Ended without Complete (the manager let it go): back in the pool it must not hear of a sound
  // still playing.
  CancelSound();
}

// Cleanup goes first, so it still finds the controller, NPC and action as they were during the
// run.
void UGloamAIBehaviorDialogCapable::Abort() {
  Cleanup();
  UGloamAIBehavior::Abort();
}

// Lets go of the dialog, the listeners and the slots. A second call is expected, since the derived
// Abort makes one: by then the action, the current dialogue and the sub-action listener are null,
// so those steps fall through.
void UGloamAIBehaviorDialogCapable::Cleanup() {
  // Fetched up front because the track is reached through mDialogAction, which is cleared further
  // down while the dialog is still needed for Leave.
  AWaypointDialog* Dialog = GetDialogTrack();
  ClearLinkedConversation(Dialog);
  mDialogFlags &= ~DIALOGFLAG_Running;
  mExecutionContext = nullptr;
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager()) {
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  ResetSlots();
  if (Dialog && Dialog->IsParticipant(this)) Dialog->Leave(this, FALSE);
  mDialogAction = nullptr;
  ReleaseCurrentDialogue();
  if (mNPC && mFocusListener) mNPC->RemoveFocusListener(mFocusListener);
  DropSubActionListener();
}

// Ends what is still running, then leaves the dialog. Animation and interaction slots are emptied
// in any case, whereas the other four keep their item and done mark if they had already finished.
// A sound that ended before the stop thus still answers TRUE in IsItemFinished.
void UGloamAIBehaviorDialogCapable::StopAllItems() {
  if (mAnimationBehavior && !mAnimationBehavior->IsEnded()) mAnimationBehavior->Complete(0);
  mAnimationBehavior = nullptr;
  mAnimationItem = nullptr;
  mAnimationDone = 0;
  if (mInteractionBehavior && !mInteractionBehavior->IsEnded()) mInteractionBehavior->Complete(0);
  mInteractionBehavior = nullptr;
  mInteractionItem = nullptr;
  mInteractionDone = 0;
  if (!mSoundDone) {
    CancelSound();
    mSoundPlayingID = NoPlayingID;
    mSoundItem = nullptr;
  }
  // An empty slot also has its done mark at 0 and passes through here, which changes nothing. The
  // dialogue itself is let go by ReleaseCurrentDialogue below.
  if (!mTessitDone) {
    mTessitDialogue = nullptr;
    mTessitItem = nullptr;
    mTessitReserved = 0;
  }
  if (!mLookAtDone) {
    if (mLookAtFocus && mNPC) mNPC->StopFocus(mLookAtFocus);
    mLookAtFocus = nullptr;
    mLookAtItem = nullptr;
  }
  if (!(mSOAnimationFlags & SOANIMFLAG_Done)) {
    mSOAnimationItem = nullptr;
    mSOAnimationFlags = SOANIMFLAG_Armed;
  }
  mDialogFlags &= ~DIALOGFLAG_Running;
  ReleaseCurrentDialogue();
  DropSubActionListener();
  if (AWaypointDialog* Dialog = GetDialogTrack()) Dialog->Leave(this, FALSE);
}

// -- Notifications ---------------------------------------------------------------------------------

void UGloamAIBehaviorDialogCapable::OnSoundCallback(INT _Kind, DWORD _PlayingID, void* _Cookie) {
  if (_Kind != SoundCallbackEndOfEvent || !_Cookie) return;
  auto* Behavior = static_cast<UGloamAIBehaviorDialogCapable*>(_Cookie);
  // The cookie names the behaviour, not the sound, so the id must match as well: the end of an
  // earlier sound must not finish the current one. The sign test comes first because a NoPlayingID
  // of -1 would turn into a large valid-looking number in the unsigned comparison.
  if (Behavior->mSoundPlayingID <= 0 || DWORD(Behavior->mSoundPlayingID) != _PlayingID) return;
  Behavior->mSoundDone = 1;
  Behavior->mSoundPlayingID = NoPlayingID;
}

// An interrupted dialogue counts as done just like one played to its end. A dialogue that is not
// the slot's own is still removed and unhooked, but leaves the slot open.
void UGloamAIBehaviorDialogCapable::OnDialogueEnded(UGloamAudioDialogue* _Dialogue, UBOOL /*_bInterrupted*/) {
  if (!mDialogAction || !_Dialogue) return;
  if (_Dialogue == mTessitDialogue) {
    mTessitDone = 1;
    mTessitDialogue = nullptr;
    // Done before mCurrentDialogue is cleared below. If ReleaseCurrentDialogue has already emptied
    // it, the NPC's focus sound state is left alone.
    if (mCurrentDialogue) SetNPCFocusSoundIdle(mNPC);
  }
  // An ended dialogue stays active until its owner lets it go.
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->RemoveDialogue(_Dialogue);
  if (mCurrentDialogue == _Dialogue) mCurrentDialogue = nullptr;
  _Dialogue->RemoveListener(mDialogueListener);
}

void UGloamAIBehaviorDialogCapable::OnFocusReached(UObject* _Focus) {
  // The listener sits on the NPC and can report focuses started by others, so only the slot's own
  // focus may finish the look-at.
  if (!mDialogAction || !_Focus || _Focus != mLookAtFocus) return;
  mLookAtDone = 1;
  mLookAtFocus = nullptr;
}

// A look that was taken away is treated as reached; otherwise the line would go on waiting for it.
void UGloamAIBehaviorDialogCapable::OnFocusRemoved(UObject* _Focus) { OnFocusReached(_Focus); }

void UGloamAIBehaviorDialogCapable::OnFocusWillNotPlay(UObject* _Focus) { OnFocusReached(_Focus); }

void UGloamAIBehaviorDialogCapable::OnSOSubActionDone(AGloamPawn_NPC* /*_NPC*/, UBOOL /*_bSucceeded*/) {
  // Success and failure both finish the slot, so a failed sub-action cannot hold up the line.
  if (!mDialogAction || !(mSOAnimationFlags & SOANIMFLAG_Armed)) return;
  mSOAnimationFlags |= SOANIMFLAG_Done;
  DropSubActionListener();
}

// Flags the smart-object animations that follow from an interaction once it has ended. It first
// finds the role track whose sub-tracks contain the interaction, then walks that role's items in
// order and marks the first unbroken run linked to it. For linked A, linked B, foreign C, linked
// D, it marks A and B, stops at C and never reaches D.
void UGloamAIBehaviorDialogCapable::MarkLinkedSOAnimations(UWaypointDialog_InteractionItem* _Interaction) {
  AWaypointDialog* Dialog = GetDialogTrack();
  if (!Dialog || !_Interaction) return;
  // The role track whose sub-tracks hold the interaction item is its line.
  for (const FWaypointDialogTrackEntry& Entry : Dialog->Tracks) {
    for (UWaypointDialog_Track* Track : Entry.mRoles) {
      if (!Track) continue;
      UBOOL bHoldsItem = FALSE;
      for (UWaypointDialog_Item* Sub : Track->mItems) {
        auto* SubTrack = Cast<UWaypointDialog_Container>(Sub);
        if (SubTrack && SubTrack->mItems.ContainsItem(_Interaction)) bHoldsItem = TRUE;
      }
      if (!bHoldsItem) continue;
      // Kept across sub-tracks, so a run may continue from the end of one into the start of the
      // next.
      UBOOL bInRun = FALSE;
      for (UWaypointDialog_Item* Sub : Track->mItems) {
        auto* SubTrack = Cast<UWaypointDialog_Container>(Sub);
        if (!SubTrack) continue;
        for (UWaypointDialog_Item* Item : SubTrack->mItems) {
          auto* Linked = Cast<UWaypointDialog_SOAnimationItem>(Item);
          if (Linked && Linked->mLinkedInteraction == _Interaction) {
            bInRun = TRUE;
            // A skipped item is not marked, but it still belongs to the run and does not end it.
            if (!(Linked->mSOFlags & UWaypointDialog_SOAnimationItem::SOANIMFLAG_Skip))
              Linked->mSOFlags |= UWaypointDialog_SOAnimationItem::SOANIMFLAG_WaitForInteraction;
          } else if (bInRun) {
            return;
          }
        }
      }
      return;
    }
  }
}

// The manager reports behaviours to its listeners, so each slot compares pointers and ignores
// strangers. The end code plays no part: a failed child finishes its slot too.
void UGloamAIBehaviorDialogCapable::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  if (!mDialogAction || !_Behavior) return;
  if (_Behavior == mAnimationBehavior) {
    mAnimationDone = 1;
    mAnimationBehavior = nullptr;
  }
  if (_Behavior == mInteractionBehavior) {
    mInteractionDone = 1;
    mInteractionBehavior = nullptr;
    // mInteractionItem stays set after the end, because it is needed here and IsItemFinished still
    // compares against it.
    MarkLinkedSOAnimations(mInteractionItem);
  }
}

// -- Joining ---------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorDialogCapable::JoinDialogue(UWaypointAction_Dialog* _Action) {
  mLoopCount = 0;
  if ((!mDialogAction || !IsRunningLine()) && _Action) mDialogAction = _Action;

  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager()) {
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  }
  // Both listeners are made once and kept for later joins, with this behaviour as their outer.
  if (!mFocusListener) {
    mFocusListener = ConstructObject<UGloamPawn_NPCFocusListener>(this);
    mFocusListener->__OnFocusReached__Delegate = FScriptDelegate(this, FName(TEXT("OnFocusReached")));
    mFocusListener->__OnFocusRemoved__Delegate = FScriptDelegate(this, FName(TEXT("OnFocusRemoved")));
  }
  // A clean-up took it off the NPC; a later join puts it back once.
  if (mNPC && !mNPC->GetFocusManager()->mListeners.ContainsItem(mFocusListener)) mNPC->AddFocusListener(mFocusListener);
  if (!mDialogueListener) {
    mDialogueListener = ConstructObject<UGloamAudioDialogueListener>(this);
    mDialogueListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueEnded")));
  }

  mDialogFlags &= ~DIALOGFLAG_Running;
  AWaypointDialog* Dialog = GetDialogTrack();
  if (mNPC && Dialog) {
    // Emptied before Join, so that anything the dialog starts while joining is not wiped
    // afterwards.
    ResetSlots();
    if (Dialog->Join(this)) {
      // Joining alone is not enough: the line counts as running only if the dialog itself runs and
      // lists this behaviour as a participant.
      if ((Dialog->DialogFlags & AWaypointDialog::DIALOGFLAG_Running) && Dialog->IsParticipant(this))
        mDialogFlags |= DIALOGFLAG_Running;
    } else {
      Cleanup();
    }
  }
  return IsRunningLine();
}

void UGloamAIBehaviorDialogCapable::InitForDialog(AGloamAIController* _Controller, UWaypointAction_Dialog* _Action,
                                                  UActionPathExecutionContext* _Context) {
  mDialogFlags &= ~DIALOGFLAG_Running;
  // With no action set, events arriving during Init are ignored by the handlers. The context and
  // the new action are stored after Init, so nothing it resets can wipe them.
  mDialogAction = nullptr;
  Init(_Controller);
  mExecutionContext = _Context;
  mDialogAction = _Action;
}

void UGloamAIBehaviorDialogCapable::OnDialogueFinished(AWaypointDialog* _Dialogue, UWaypointAction_Dialog* _Action) {
  // The finished action is handed to the path execution through the shared context. Cleanup clears
  // that context, so this has to happen before it.
  if (_Dialogue && _Action && mExecutionContext) mExecutionContext->mDialogueAction = _Action;
}

// -- Item starters ---------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorDialogCapable::PlayAnimationItem(UWaypointDialog_AnimationItem* _Item) {
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (!mNPC || mAnimationBehavior || !_Item || !mNPC->mNPCDefinition || _Item->mAnimations.Num() == 0 ||
      !IsControllerAlive() || !Manager) {
    return FALSE;
  }
  auto* Animation = ConstructPooledObject<UGloamAIBehaviorCustomAnimation>(mNPC);
  if (!Animation) return FALSE;
  Animation->Setup(mController, _Item->mAnimations, 1, mNPC->mNPCDefinition, FALSE, FALSE);
  // The list must play once and then end, because the slot is finished only by the child's end.
  Animation->mFlags &= ~UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  Animation->mFlags |= UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd;
  // The slot is filled before the start, so that an end reported during the start already finds
  // its match in OnBehaviorEnded.
  mAnimationBehavior = Animation;
  mAnimationItem = _Item;
  mAnimationDone = 0;
  if (Manager->StartChildBehavior(this, Animation)) return TRUE;
  // Never started: the slot would wait for it forever.
  Animation->SetInUse(FALSE);
  mAnimationBehavior = nullptr;
  mAnimationItem = nullptr;
  return FALSE;
}

UBOOL UGloamAIBehaviorDialogCapable::PlayInteractionItem(UWaypointDialog_InteractionItem* _Item) {
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (!mNPC || !_Item || !_Item->IsPlayable() || !IsControllerAlive() || !Manager) return FALSE;
  auto* Interact = ConstructPooledObject<UGloamAIBehaviorInteract>(mNPC);
  if (!Interact) return FALSE;
  Interact->Init(mController);
  Interact->mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(_Item->mSmartObject);
  Interact->mInteractionName = _Item->mInteraction;
  mInteractionBehavior = Interact;
  mInteractionItem = _Item;
  // Its time counts from this start: a repeated line's item would otherwise be over at once.
  _Item->mElapsedTime = 0.f;
  mInteractionDone = 0;
  if (Manager->StartChildBehavior(this, Interact)) return TRUE;
  // Hands the unused object back to the pool; the slot is then emptied so that AreAllSlotsDone
  // does not wait for a child that never ran.
  Interact->SetInUse(FALSE);
  mInteractionBehavior = nullptr;
  mInteractionItem = nullptr;
  return FALSE;
}

UBOOL UGloamAIBehaviorDialogCapable::PlaySoundItem(UWaypointDialog_SoundItem* _Item) {
  if (!_Item || !IsControllerAlive()) return FALSE;
  AGloamPawn_NPC* NPC = mNPC ? mNPC : GetPawn();
  // AK_EndOfEvent asks for the end notice and the cookie identifies this behaviour. Without either
  // one, mSoundDone would never be set for this sound.
  const AkPlayingID PlayingID =
      UGloamAudioDevice::PostSoundEvent(NPC, _Item->mSoundEvent, NAME_None, AK_EndOfEvent, &SoundCallbackThunk, this);
  // A refused post returns before the slot is touched, so an earlier sound's state survives.
  if (PlayingID == AK_INVALID_PLAYING_ID) return FALSE;
  mSoundPlayingID = INT(PlayingID);
  mSoundItem = _Item;
  mSoundDone = 0;
  return TRUE;
}

// Turns the item's lines into notifications spoken by the NPC and starts them as one dialogue. The
// speaker is also written into the item's own entries.
UBOOL UGloamAIBehaviorDialogCapable::PlayTessitItem(UWaypointDialog_TessitItem* _Item) {
  if (!_Item || !_Item->IsPlayable() || !mNPC || !IsControllerAlive()) return FALSE;
  TArray<FGloamNotification> Lines;
  for (FWaypointDialogLine& Entry : _Item->mLines) {
    Entry.mSpeaker = mNPC;
    FGloamNotification Line;
    Line.mSpeaker = mNPC;
    Line.mValues[0] = Entry.mContentID;
    Line.mValues[1] = Entry.mSecondContentID;
    Lines.AddItem(Line);
  }
  // An old dialogue that no longer plays is let go now. One still playing keeps this listener and
  // is removed by OnDialogueEnded when it ends.
  if (mCurrentDialogue && !(mCurrentDialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_Playing)) {
    ReleaseCurrentDialogue();
  }
  UGloamAudioDialogue* Dialogue = ConstructObject<UGloamAudioDialogue>(this);
  if (!Dialogue) return FALSE;
  Dialogue->AppendLines(Lines);
  Dialogue->AddListener(mDialogueListener);
  if (_Item->mTessitFlags & UWaypointDialog_TessitItem::TESSITFLAG_PassOn)
    Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation;
  // Two references with different jobs: mCurrentDialogue is what must be released, mTessitDialogue
  // is what the slot waits for. Both are set before StartDialogue, so an early end is recognised.
  mCurrentDialogue = Dialogue;
  mTessitDialogue = Dialogue;
  mTessitItem = _Item;
  mTessitDone = 0;
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->StartDialogue(Dialogue);
  // If the dialogue did not begin to play, the NPC's sound state is unchanged, yet the slot stays
  // taken until OnDialogueEnded names this dialogue.
  if (Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_Playing) {
    SetNPCFocusSoundState(mNPC, FOCUSSOUNDSTATE_Speaking, NameHeadBone());
  }
  return TRUE;
}

UBOOL UGloamAIBehaviorDialogCapable::PlayLookAtItem(UWaypointDialog_LookAtItem* _Item) {
  if (!_Item || !_Item->mLookAt || !IsControllerAlive() || !mNPC) return FALSE;
  // Made as a look-at action makes its control, then put on the NPC under the item's name.
  auto* Focus = ConstructObject<UGloamFocusControlHead>(mNPC);
  Focus->InitFromLookAtSettings(NameLookAtFocus(), _Item->mLookAt);
  Focus->SetWeight(_Item->mLookAt->GetWeight());
  mNPC->ActivateFocus(Focus, _Item->GetFName());
  mLookAtFocus = Focus;
  mLookAtItem = _Item;
  // Update ends the look by this time, so a repeated item has to start again from zero.
  _Item->mElapsedTime = 0.f;
  mLookAtDone = 0;
  return TRUE;
}

// Asks the smart object of the linked interaction to play a sub-action for the current line. The
// slot is taken only after the request is accepted; a refusal leaves the slot alone, although the
// item's time has already been set back.
UBOOL UGloamAIBehaviorDialogCapable::PlaySOAnimationItem(UWaypointDialog_SOAnimationItem* _Item) {
  if (!_Item) return FALSE;
  _Item->mElapsedTime = 0.f;
  UWaypointDialog_InteractionItem* Interaction = _Item->mLinkedInteraction;
  if (!IsControllerAlive() || !mNPC || !Interaction || !Interaction->mSmartObject) return FALSE;
  IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Interaction->mSmartObject);
  if (!SmartObject || !mNPC->AllowsNPCDialogAnimation()) return FALSE;
  FGloamSmartObjectDialogueSubActionEvent Event;
  Event.InitSmartObjectAIEvent(FName(TEXT("Dialogue")), mNPC);
  Event.mParticipants.AddItem(mNPC);
  Event.mDialogueIndex = mLineIndex;
  const FGloamSORequestResult Answer = SmartObject->RequestSubActionEvent(Event);
  if (!Answer.ResultMatchesMode(0)) return FALSE;
  mSOAnimationItem = _Item;
  mSOAnimationFlags = SOANIMFLAG_Armed;
  // OnSOSubActionDone drops the listener, so usually each accepted request makes a new one. One
  // left from an unfinished request is used again and not registered twice.
  if (!mSubActionListener) {
    mSubActionListener = ConstructObject<UGloamPawn_NPCSOSubActionListener>(mNPC);
    mSubActionListener->__OnSOSubActionDone__Delegate = FScriptDelegate(this, FName(TEXT("OnSOSubActionDone")));
    mNPC->AddTrackedObject(mSubActionListener);
    mNPC->AddSOSubActionListener(mSubActionListener);
  }
  return TRUE;
}

// -- Queries ---------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorDialogCapable::IsItemPlaying(UWaypointDialog_TrackItem* _Item) const {
  if (!_Item) return FALSE;
  if (Cast<UWaypointDialog_AnimationItem>(_Item)) return _Item == mAnimationItem && mAnimationBehavior;
  if (Cast<UWaypointDialog_InteractionItem>(_Item)) return _Item == mInteractionItem && mInteractionBehavior;
  // An ended sound has the id -1: still running for the dialogue until the slot is reset.
  if (Cast<UWaypointDialog_SoundItem>(_Item)) return _Item == mSoundItem && mSoundPlayingID != 0;
  if (Cast<UWaypointDialog_TessitItem>(_Item)) return _Item == mTessitItem && mTessitDialogue;
  if (Cast<UWaypointDialog_LookAtItem>(_Item)) return _Item == mLookAtItem && mLookAtFocus;
  if (Cast<UWaypointDialog_SOAnimationItem>(_Item))
    return _Item == mSOAnimationItem && (mSOAnimationFlags & SOANIMFLAG_Armed);
  return FALSE;
}

UBOOL UGloamAIBehaviorDialogCapable::IsItemFinished(UWaypointDialog_TrackItem* _Item) const {
  if (!_Item) return FALSE;
  if (Cast<UWaypointDialog_AnimationItem>(_Item)) return _Item == mAnimationItem && mAnimationDone;
  if (Cast<UWaypointDialog_InteractionItem>(_Item))
    return _Item == mInteractionItem && (mInteractionDone || (mInteractionBehavior && mInteractionBehavior->IsEnded()));
  if (Cast<UWaypointDialog_SoundItem>(_Item)) return _Item == mSoundItem && mSoundDone;
  if (Cast<UWaypointDialog_TessitItem>(_Item)) return _Item == mTessitItem && mTessitDone;
  if (Cast<UWaypointDialog_LookAtItem>(_Item)) return _Item == mLookAtItem && mLookAtDone;
  if (Cast<UWaypointDialog_SOAnimationItem>(_Item))
    return _Item == mSOAnimationItem && (mSOAnimationFlags & (SOANIMFLAG_Armed | SOANIMFLAG_Done)) ==
                                            (SOANIMFLAG_Armed | SOANIMFLAG_Done);
  return FALSE;
}

// -- The dialogue action's behaviour ---------------------------------------------------------------

void UGloamAIBehaviorExecuteDialogAction::Start() { StartDialogAction(); }

// Joins the dialog through the base Start, which calls OnStartDialogue, and then adds an animation
// child that runs until the action's condition holder stops it. The action is read after that call
// because a refused join clears it.
INT UGloamAIBehaviorExecuteDialogAction::StartDialogAction() {
  UGloamAIBehaviorDialogCapable::Start();
  // Without the action or its holder nothing can tell when to stop: no child.
  UObject* HolderObject = mDialogAction ? mDialogAction->GetConditionHolder() : nullptr;
  IWaypointActionConditionHolder* Holder = InterfaceCast<IWaypointActionConditionHolder>(HolderObject);
  if (!Holder) return 0;
  const INT Ready = Holder->IsReady();
  // If the holder is ready already, its non-zero answer is passed on and no child is made.
  if (Ready) return Ready;
  if (mRecords.Num() == 0) return Ready;
  // Kept apart from mAnimationBehavior, so the end of this accompanying animation does not finish
  // the animation slot of the line.
  mOwnChild = mNPC ? mDialogAction->CreateCustomAnimationBehavior(mNPC) : nullptr;
  auto* Animation = Cast<UGloamAIBehaviorCustomAnimation>(mOwnChild);
  if (!Animation) {
    mOwnChild = nullptr;
    return 0;
  }
  auto* Condition = ConstructObject<UWaypointActionExternalCondition>(this);
  Condition->Bind(HolderObject);
  Animation->mStopCondition = Condition;
  // The bound condition decides when this child stops, not the end of its list, which is the
  // reverse of what PlayAnimationItem sets up.
  Animation->mFlags &= ~UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd;
  if (mDialogAction->AnimationFlags & UWaypointAction_AnimationBase::ANIMFLAG_LoopList)
    Animation->mFlags |= UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  else
    Animation->mFlags &= ~UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  return Manager ? Manager->StartChildBehavior(this, Animation) : 0;
}

void UGloamAIBehaviorExecuteDialogAction::End() {
  UGloamAIBehaviorDialogCapable::End();
  mOwnChild = nullptr;
  // The base End only cancels sound callbacks, so the dialog, listeners and slots are let go here.
  Cleanup();
}

void UGloamAIBehaviorExecuteDialogAction::Abort() {
  UGloamAIBehaviorDialogCapable::Abort();
  mOwnChild = nullptr;
  Cleanup();
}

void UGloamAIBehaviorExecuteDialogAction::OnDialogueFinished(AWaypointDialog* _Dialogue, UWaypointAction_Dialog* _Action) {
  // The base call needs mExecutionContext, which Cleanup would clear if completing led to End, so
  // the order must stay.
  UGloamAIBehaviorDialogCapable::OnDialogueFinished(_Dialogue, _Action);
  OnCompleted(0);
}

// Passes no action because InitForDialog has already stored it.
void UGloamAIBehaviorExecuteDialogAction::OnStartDialogue() { JoinDialogue(nullptr); }

void UGloamAIBehaviorExecuteDialogAction::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorDialogCapable::OnBehaviorEnded(_Behavior, _EndCode);
  // Runs even where the base handler returns early for want of an action, so no pointer to an
  // ended child is kept.
  if (_Behavior && _Behavior == mOwnChild) mOwnChild = nullptr;
}
