#include "GloamAIEventStimulus.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamAIEventStimulus) {
  PROPERTY(Kind);
  PROPERTY(Receiver);
  PROPERTY(Source);
  PROPERTY(Instigator);
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY(RoomID);
  PROPERTY(Strength);
  PROPERTY(Attenuation);
  PROPERTY(mSeverity);
  PROPERTY(InvestigateLocation);
}

void UGloamAIEventStimulus::InitForNPC(AActor* _Receiver, BYTE _Kind, const FVector& _Location,
                                       const FRotator& _Rotation, INT _RoomID) {
  Receiver = _Receiver;
  Kind = _Kind;
  Location = _Location;
  Rotation = _Rotation;
  RoomID = _RoomID;
}
