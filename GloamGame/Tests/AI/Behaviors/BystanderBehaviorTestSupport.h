// A pawn under a real behaviour manager, a controller whose container the test sets, a knowledge
// holder, a game info with its AI manager and a hero: what the bystander behaviours look at.
#pragma once

#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamCustomAction.h"
#include "HeldAnimationTestSupport.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class ABystanderTestController : public AGloamAIPuppetController {
  DECLARE_CLASS(ABystanderTestController, AGloamAIPuppetController, 0, BystanderBehaviorTest)

public:
  BYTE mReportedContainer = 1;
  BYTE GetCurrentContainerID() override { return mReportedContainer; }
};

// Hears every behaviour end.
class UBystanderEnds : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UBystanderEnds, UObject, 0, BystanderBehaviorTest)

public:
  std::vector<std::pair<UGloamAIBehavior*, INT>> Ends;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override { Ends.push_back({_Behavior, _EndCode}); }
};

class FBystanderFixture : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  template <class T> T* Take() {
    T* Behavior = static_cast<T*>(ConstructPooledObject(Pawn, T::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  // The code the manager ended the behaviour with; -1 while it runs.
  INT EndCodeOf(UGloamAIBehavior* _Behavior) const;
  template <class T> T* File(const TCHAR* _Key) {
    T* Entry = ConstructObject<T>(Pawn);
    Pawn->mKnowledgeHolder->AddKnowledge(FName(_Key), Entry);
    return Entry;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  ABystanderTestController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UBystanderEnds* Ends = nullptr;
};
