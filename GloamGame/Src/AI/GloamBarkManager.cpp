#include "GloamBarkManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamBarkRequest, GloamGame) {
  PROPERTY(mSpeaker);
  PROPERTY(mBark);
}

IMPLEMENT_CLASS(UGloamBarkManager) { PROPERTY(mRequests); }

void UGloamBarkManager::RequestBark(AActor* _Speaker, FName _Bark) {
  FGloamBarkRequest Request;
  Request.mSpeaker = _Speaker;
  Request.mBark = _Bark;
  mRequests.AddItem(Request);
}
