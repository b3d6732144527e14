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

void UGloamBarkManager::CancelRequestsOf(const AActor* _Speaker) {
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    if (mRequests(Index).mSpeaker == _Speaker) mRequests.Remove(Index);
  }
}
