// The NPC's action requests: a queued request starts once every running one accepts it, the running
// ones are ticked last to first, and a request that stays refused does not spin the frame.
#include "GloamPawnActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

class UActionRequestsTestRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UActionRequestsTestRequest, UGloamPawnActionRequest, 0, PawnActionRequestsTest)

public:
  std::vector<std::string>* mLog = nullptr;
  std::string mTag;
  UBOOL mbRefusesOthers = FALSE;
  // Ticks until it has finished; 0 never finishes.
  INT mTicksLeft = 0;

  void Start() override { mLog->push_back("start " + mTag); }
  void Tick(FLOAT) override {
    mLog->push_back("tick " + mTag);
    if (mTicksLeft > 0 && --mTicksLeft == 0) mFinished = 1;
  }
  UBOOL AcceptsRequest(UGloamPawnActionRequest*) override { return !mbRefusesOthers; }
  void OnAIActivated() override { mLog->push_back("on " + mTag); }
  void OnAIDeactivated() override { mLog->push_back("off " + mTag); }
};

IMPLEMENT_CLASS(UActionRequestsTestRequest) {}

namespace {

class PawnActionRequestsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("PawnActionRequestsTest"), [](FNativePackageContents& P) { P.Class<UActionRequestsTestRequest>(); });
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
  }
  UActionRequestsTestRequest* Request(const char* _Tag, INT _Ticks, UBOOL _RefusesOthers = FALSE) {
    auto* Made = ConstructObject<UActionRequestsTestRequest>(NPC);
    Made->mLog = &Log;
    Made->mTag = _Tag;
    Made->mTicksLeft = _Ticks;
    Made->mbRefusesOthers = _RefusesOthers;
    return Made;
  }

  AGloamPawn_NPC* NPC = nullptr;
  std::vector<std::string> Log;
};

TEST_F(PawnActionRequestsTest, RunningRequestsAreTickedLastToFirstAndARefusedOneWaitsWithoutSpinning) {
  auto* A = Request("A", 0, TRUE);
  auto* B = Request("B", 0);
  NPC->mQueuedActionRequests.AddItem(A);
  NPC->mQueuedActionRequests.AddItem(B);
  NPC->UpdateActionRequests(0.1f);
  // A starts first and refuses B, which stays queued.
  EXPECT_EQ(Log, (std::vector<std::string>{"start A", "tick A"}));
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);

  A->mbRefusesOthers = FALSE;
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log, (std::vector<std::string>{"start B", "tick B", "tick A"}));
  Log.clear();
  NPC->ActivateActionRequests();
  NPC->DeactivateActionRequests();
  EXPECT_EQ(Log, (std::vector<std::string>{"on B", "on A", "off B", "off A"}));

  // Everything running has finished and the queue is refused for good: the frame ends anyway.
  NPC->mActiveActionRequests.Empty();
  auto* Done = Request("D", 1, TRUE);
  NPC->mActiveActionRequests.AddItem(Done);
  NPC->mQueuedActionRequests.Empty();
  NPC->mQueuedActionRequests.AddItem(Request("E", 0));
  Log.clear();
  NPC->UpdateActionRequests(0.1f);
  EXPECT_EQ(Log.front(), "tick D");
  EXPECT_EQ(NPC->mQueuedActionRequests.Num(), 1);
}

}  // namespace
