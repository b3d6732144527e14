#include "GloamNPCAnimComponent.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCAnimComponent) {
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mStage, CPF_Transient);
  PROPERTY(mLightSourcePosition, CPF_Transient);
  PROPERTY(mLightSourceNode, CPF_Transient);
  PROPERTY(mLightSourceBlend, CPF_Transient);
}

FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->mStanceRequest : nullptr;
}

void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply) {
  if (_Holder && _Holder->mNPC) _Holder->mNPC->SetStage(_Holder->mStanceRequest.mStance, _bApply);
}

void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCEarlyInterruptEvent Event;
  Event.mRecord = _Record;
  Event.mValue = _Value;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCFootPoseEvent Event;
  Event.mRecord = _Record;
  Event.mNotify = _Notify;
  _Holder->mStateMachine->DispatchEvent(Event);
}
