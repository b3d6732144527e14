// NPC barks: the requests of lines to speak, served as the speakers become free. The running game
// info holds the manager; the world's clean-up drops what is still asked for.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;

struct FGloamBarkRequest {
  AActor* mSpeaker = nullptr;
  FName mBark;
};
DECLARE_STRUCT(FGloamBarkRequest)

class UGloamBarkManager : public UObject {
  DECLARE_CLASS(UGloamBarkManager, UObject, 0, GloamGame)

public:
  TArray<FGloamBarkRequest> mRequests;

  void RequestBark(AActor* _Speaker, FName _Bark);
  void ClearRequests() { mRequests.Empty(); }
  // Drops every request of that speaker.
  void CancelRequestsOf(const AActor* _Speaker);
};
