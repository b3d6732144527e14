#include "Behaviors/GloamAIBehaviorDialogCapable.h"

#include "GloamAudioDialogue.h"
#include "GloamAIController.h"
#include "GloamFocusControlHead.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "Navigation/ActionPath.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDialogCapable) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY_FORWARD(mDialogAction, UWaypointAction_Dialog, CPF_Transient);
  PROPERTY(mDialogueListener, CPF_Transient);
  PROPERTY(mFocusListener, CPF_Transient);
  PROPERTY(mSubActionListener, CPF_Transient);
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mCurrentDialogue, CPF_Transient);
  PROPERTY(mLoopCount, CPF_Transient);
  PROPERTY(mLineIndex, CPF_Transient);
  PROPERTY(mExecutionContext, CPF_Transient);
  PROPERTY(mAnimationBehavior, CPF_Transient);
  PROPERTY_FORWARD(mAnimationItem, UWaypointDialog_AnimationItem, CPF_Transient);
  PROPERTY_BOOL(mAnimationDone, CPF_Transient);
  PROPERTY(mInteractionBehavior, CPF_Transient);
  PROPERTY_FORWARD(mInteractionItem, UWaypointDialog_InteractionItem, CPF_Transient);
  PROPERTY_BOOL(mInteractionDone, CPF_Transient);
  PROPERTY(mSoundPlayingID, CPF_Transient);
  PROPERTY_FORWARD(mSoundItem, UWaypointDialog_SoundItem, CPF_Transient);
  PROPERTY_BOOL(mSoundDone, CPF_Transient);
  PROPERTY(mTessitDialogue, CPF_Transient);
  PROPERTY_FORWARD(mTessitItem, UWaypointDialog_TessitItem, CPF_Transient);
  PROPERTY(mTessitReserved, CPF_Transient);
  PROPERTY_BOOL(mTessitDone, CPF_Transient);
  PROPERTY(mLookAtFocus, CPF_Transient);
  PROPERTY_FORWARD(mLookAtItem, UWaypointDialog_LookAtItem, CPF_Transient);
  PROPERTY_BOOL(mLookAtDone, CPF_Transient);
  PROPERTY_FORWARD(mSOAnimationItem, UWaypointDialog_SOAnimationItem, CPF_Transient);
  PROPERTY(mSOAnimationFlags, CPF_Transient);
  PROPERTY_INT(mDialogFlags, CPF_Transient);
  NATIVE(Update);
  NATIVE(OnDialogueEnded);
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
  NATIVE(OnFocusWillNotPlay);
  NATIVE(OnSOSubActionDone);
}

IMPLEMENT_CLASS(UGloamAIBehaviorExecuteDialogAction) {
  PROPERTY(mOwnChild, CPF_Transient);
}

UGloamAIBehaviorDialogCapable::~UGloamAIBehaviorDialogCapable() { mRecords.Empty(); }

UBOOL UGloamAIBehaviorDialogCapable::Update(FLOAT _DeltaTime) { return UGloamAIBehavior::Update(_DeltaTime); }
INT UGloamAIBehaviorDialogCapable::HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) { return 0; }
INT UGloamAIBehaviorDialogCapable::HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) { return 0; }
void UGloamAIBehaviorDialogCapable::Start() { UGloamAIBehavior::Start(); }
void UGloamAIBehaviorDialogCapable::Complete(INT _Result) { UGloamAIBehavior::Complete(_Result); }
void UGloamAIBehaviorDialogCapable::End() { UGloamAIBehavior::End(); }
void UGloamAIBehaviorDialogCapable::Abort() { UGloamAIBehavior::Abort(); }
void UGloamAIBehaviorDialogCapable::Cleanup() {}
void UGloamAIBehaviorDialogCapable::OnDialogueEnded(UGloamAudioDialogue* /*_Dialogue*/) {}
void UGloamAIBehaviorDialogCapable::OnFocusReached(UObject* /*_Focus*/) {}
void UGloamAIBehaviorDialogCapable::OnFocusRemoved(UObject* /*_Focus*/) {}
void UGloamAIBehaviorDialogCapable::OnFocusWillNotPlay(UObject* /*_Focus*/) {}
void UGloamAIBehaviorDialogCapable::OnSOSubActionDone() {}
void UGloamAIBehaviorDialogCapable::OnDialogueFinished(AWaypointDialog* /*_Dialogue*/, UWaypointAction_Dialog* /*_Action*/) {}
void UGloamAIBehaviorDialogCapable::StopAllItems() {}
void UGloamAIBehaviorDialogCapable::OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) {}
UBOOL UGloamAIBehaviorDialogCapable::JoinDialogue(UWaypointAction_Dialog* /*_Action*/) { return FALSE; }
void UGloamAIBehaviorDialogCapable::InitForDialogue(AGloamAIController* _Controller, UWaypointAction_Dialog* _Action,
                                                    UActionPathExecutionContext* _Context) {
  Init(_Controller);
  mExecutionContext = _Context;
  mDialogAction = _Action;
}
UBOOL UGloamAIBehaviorDialogCapable::StartAnimationItem(UWaypointDialog_AnimationItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::StartInteractionItem(UWaypointDialog_InteractionItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::StartSoundItem(UWaypointDialog_SoundItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::StartTessitItem(UWaypointDialog_TessitItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::StartLookAtItem(UWaypointDialog_LookAtItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::StartSOAnimationItem(UWaypointDialog_SOAnimationItem* /*_Item*/) { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::IsItemRunning(UWaypointDialog_TrackItem* /*_Item*/) const { return FALSE; }
UBOOL UGloamAIBehaviorDialogCapable::IsItemDone(UWaypointDialog_TrackItem* /*_Item*/) const { return FALSE; }
void UGloamAIBehaviorDialogCapable::OnSoundCallback(INT /*_Kind*/, DWORD /*_PlayingID*/, void* /*_Cookie*/) {}
AWaypointDialog* UGloamAIBehaviorDialogCapable::GetDialogTrack() const { return nullptr; }
void UGloamAIBehaviorDialogCapable::ResetSlots() {}
UBOOL UGloamAIBehaviorDialogCapable::AreAllSlotsDone() const { return TRUE; }
void UGloamAIBehaviorDialogCapable::AdvanceItemTimers(FLOAT /*_DeltaTime*/) {}
UBOOL UGloamAIBehaviorDialogCapable::AllowsRepeat() { return FALSE; }
UGloamAIBehaviorManager* UGloamAIBehaviorDialogCapable::GetBehaviorManager() const { return nullptr; }
void UGloamAIBehaviorDialogCapable::ReleaseCurrentDialogue() {}
void UGloamAIBehaviorDialogCapable::CancelSound() {}
void UGloamAIBehaviorDialogCapable::DropSubActionListener() {}

void UGloamAIBehaviorExecuteDialogAction::Start() { StartDialogAction(); }
INT UGloamAIBehaviorExecuteDialogAction::StartDialogAction() {
  UGloamAIBehaviorDialogCapable::Start();
  return 0;
}
void UGloamAIBehaviorExecuteDialogAction::End() { UGloamAIBehaviorDialogCapable::End(); }
void UGloamAIBehaviorExecuteDialogAction::Abort() { UGloamAIBehaviorDialogCapable::Abort(); }
void UGloamAIBehaviorExecuteDialogAction::OnDialogueFinished(AWaypointDialog* _Dialogue, UWaypointAction_Dialog* _Action) {
  UGloamAIBehaviorDialogCapable::OnDialogueFinished(_Dialogue, _Action);
}
void UGloamAIBehaviorExecuteDialogAction::OnStartDialogue() { JoinDialogue(nullptr); }
void UGloamAIBehaviorExecuteDialogAction::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorDialogCapable::OnBehaviorEnded(_Behavior, _EndCode);
}
