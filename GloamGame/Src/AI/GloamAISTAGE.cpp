#include "GloamAISTAGE.h"

#include "GloamAIEventManager.h"
#include "GloamBarkParams.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISituation) {
  PROPERTY(mPendingTarget);
  PROPERTY(mState);
  PROPERTY_BOOL(mbFinished);
}

IMPLEMENT_CLASS(UGloamAISTAGE) {
  CONFIG(AI);
  PROPERTY(mActiveSituation);
  PROPERTY(mActivityMap);
  PROPERTY(mManager);
  PROPERTY_INT(mStageFlags);
  PROPERTY(mNPCs, CPF_Transient);
  PROPERTY(mAIEventListener, CPF_Transient);
  NATIVE(ReceiveStimulusEvent);
  NATIVE(ReceiveOverrideEvent);
}

void UGloamAISTAGE::Initialize(UGloamAIManager* _Manager) {
  mManager = _Manager;
  if (!mActivityMap) mActivityMap = ConstructObject<UGloamAIActivityRecognitionMap>(this);
  mActivityMap->mManager = _Manager;
  mActivityMap->mStage = this;
}

void UGloamAISTAGE::Update(FLOAT _DeltaSeconds) {
  if (mActivityMap) mActivityMap->Update(_DeltaSeconds);
}

void UGloamAISTAGE::Reset() {
  mActiveSituation = nullptr;
  mNPCs.Empty();
  if (mActivityMap) mActivityMap->Reset();
}

void UGloamAISTAGE::OnNPCLeft(APawn* _NPC) { UnregisterNPC(_NPC); }

void UGloamAISTAGE::RegisterNPC(APawn* _NPC) {
  if (!_NPC) return;
  mNPCs.AddUniqueItem(_NPC);
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  if (!NPC) return;
  if (!mAIEventListener) {
    mAIEventListener = ConstructObject<UGloamPawn_NPCAIEventListener>(this);
    mAIEventListener->__OnNewStimulus__Delegate.Bind(this, FName(TEXT("ReceiveStimulusEvent")));
    mAIEventListener->__OnNewOverride__Delegate.Bind(this, FName(TEXT("ReceiveOverrideEvent")));
  }
  // Once: an NPC set up again must not hand the STAGE each event twice.
  if (NPC->mAIEventListeners.FindItemIndex(mAIEventListener) == INDEX_NONE) NPC->AddAIEventListener(mAIEventListener);
}

void UGloamAISTAGE::UnregisterNPC(APawn* _NPC) {
  mNPCs.RemoveItem(_NPC);
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC); NPC && mAIEventListener) NPC->RemoveAIEventListener(mAIEventListener);
}

// No situation takes an event yet: each goes on to the NPC's own event manager.
void UGloamAISTAGE::ReceiveStimulusEvent(UObject* _Event, AGloamPawn_NPC* _NPC) {
  ReceiveStimulus(Cast<UGloamAIEventStimulus>(_Event), _NPC);
}

void UGloamAISTAGE::ReceiveOverrideEvent(UObject* _Event, AGloamPawn_NPC* _NPC) {
  ReceiveOverride(Cast<UGloamAIEventOverride>(_Event), _NPC);
}

void UGloamAISTAGE::AlertRoomGroup(AGloamKynapseRoom* _Room) {
  if (!_Room) return;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(mManager ? mManager->GetRoomLookup() : nullptr, SplitRoomID((INT)_Room->mRoomId).GetGroup(), Rooms);
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Entry.Room->mIsAlerted = 1;
  }
  _Room->mIsAlerted = 1;
  Notify(_Room);
}

void UGloamAISTAGE::ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, AGloamPawn_NPC* _NPC) {
  if (_Stimulus && mActivityMap) mActivityMap->ClassifyStimulus(_Stimulus);
  if (_Stimulus && _NPC && _NPC->mEventManager) _NPC->mEventManager->ReceiveStimulus(_Stimulus, _NPC);
}

void UGloamAISTAGE::ReceiveOverride(UGloamAIEventOverride* _Override, AGloamPawn_NPC* _NPC) {
  if (_Override && _NPC && _NPC->mEventManager) _NPC->mEventManager->ReceiveOverride(_Override, _NPC);
}

// == Disturbances ===================================================================================

void UGloamAISTAGE::OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, AGloamPawn_NPC* /*_NPC*/,
                                       UBOOL _bRaised) {
  if (_Disturbance && mActivityMap) mActivityMap->OnDisturbance(_Disturbance, _EventKind, 0, _bRaised ? 1 : 0);
}

// == Barks ===========================================================================================

INT UGloamAISTAGE::GetBarkFeedbackVerdict(const FGloamBarkParams& _Params, AGloamPawn_NPC* /*_NPC*/) {
  if (FGloamBarkParams::GetBarkCategory(_Params) == 5 || FGloamBarkParams::IsScriptedFeedback(_Params)) return 1;
  // No situation votes on barks yet: with none to ask, the bark may be spoken.
  return 1;
}
