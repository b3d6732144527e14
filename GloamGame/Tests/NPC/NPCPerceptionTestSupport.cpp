/*
 * Binds a recorder's two native handlers to an AI-event listener and adds that listener to the
 * pawn, so that events the pawn hands out end up in the recorder's vectors in order of arrival.
 * Tests read those vectors directly or filter them by type. A separate helper sets a pawn's
 * container number and its aware bit together, so that the two agree.
 */
#include "NPCPerceptionTestSupport.h"

#include "GloamAIContainerManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UNPCEventRecorder) {
  NATIVE(OnStimulus);
  NATIVE(OnOverride);
}

void UNPCEventRecorder::OnStimulus(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  mStimuli.push_back(Cast<UGloamAIEvent>(_Event));
}

void UNPCEventRecorder::OnOverride(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  mOverrides.push_back(Cast<UGloamAIEvent>(_Event));
}

UNPCEventRecorder* UNPCEventRecorder::ListenTo(AGloamPawn_NPC* _NPC) {
  UObject::StaticRegisterNativePackage(TEXT("NPCEventRecorderTest"),
                                       [](FNativePackageContents& P) { P.Class<UNPCEventRecorder>(); });
  auto* Recorder = ConstructObject<UNPCEventRecorder>(_NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(_NPC);
  Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("OnStimulus")));
  Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("OnOverride")));
  _NPC->AddAIEventListener(Listener);
  return Recorder;
}

std::vector<UGloamAIEvent*> UNPCEventRecorder::StimuliOfType(BYTE _Type) const {
  std::vector<UGloamAIEvent*> Found;
  for (UGloamAIEvent* Event : mStimuli) {
    // Null entries are recorded too, so the type is read only behind the null check.
    if (Event && Event->mType == _Type) Found.push_back(Event);
  }
  return Found;
}

void SetNPCAware(AGloamPawn_NPC* _NPC, UBOOL _bAware) {
  if (!_NPC->mContainerManager) _NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(_NPC);
  _NPC->mContainerManager->mCurrentContainer = _bAware ? 5 : 1;
  // Only the aware bit changes; the word's other flags stay as they were.
  if (_bAware) _NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_Aware;
  else _NPC->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_Aware;
}
