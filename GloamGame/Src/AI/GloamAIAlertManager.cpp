#include "GloamAIAlertManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIEventStimulus.h"
#include "GloamAISTAGE.h"
#include "GloamKynapseRoom.h"
#include "GloamAIManager.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlertManager) {
  PROPERTY(mManager, CPF_Transient);
  PROPERTY_BOOL(mbDisabled);
  PROPERTY(mAlertLevel, CPF_Transient);
  PROPERTY(mAlertLocation, CPF_Transient);
  PROPERTY(mAlertStimulus, CPF_Transient);
}

void UGloamAIAlertManager::RaiseAlert(BYTE _Level, UGloamAIEventStimulus* _Stimulus, AActor* _Source) {
  if (mbDisabled) return;
  mAlertLevel = _Level;
  mAlertStimulus = _Stimulus;
  if (_Source) mAlertLocation = _Source->Location;
}

void UGloamAIAlertManager::MarkRoomGroupAlerted(AGloamKynapseRoom* _Room) {
  if (!_Room || !mManager) return;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(mManager->GetRoomLookup(), SplitRoomID((INT)_Room->mRoomId).GetGroup(), Rooms);
  if (Rooms.Num() == 0) return;
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Entry.Room->mIsAlerted = 1;
  }
  if (mManager->Stage) mManager->Stage->Notify(_Room);
  UBroadcastPublisher* Publisher = mManager->GetAwarenessPublisher();
  if (!Publisher || !Publisher->IsSubscribed()) return;
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Publisher->PublishInteger(BROADCAST_AlertZone, SplitRoomID((INT)Entry.Room->mRoomId).GetZone());
  }
}
