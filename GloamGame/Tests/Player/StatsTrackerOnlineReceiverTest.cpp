// The online statistics receiver: which objective and checkpoint messages upload which record,
// the keys a goal's record and the game's record carry, the inventory as a profile field, and
// nothing at all while the service is not ready.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameFlow.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamStatsTracker.h"
#include "NimbrelStatsRecord.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An online layer that keeps what it was asked to upload: "stats <name> <object>", "profile <field> <value>".
class FUploadsOnline : public IPlatformOnlineService {
public:
  // Kept in call order, since the tests check both the text of an upload and its place in the
  // list.
  std::vector<std::string> Uploads;
  // The tests use 1 for a ready service and 0 for one that is not; CheckServiceState returns it
  // whatever its argument.
  INT ServiceState = 1;

  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override { return ServiceState; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return TEXT("Player"); }
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return TRUE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
  void UpdatePlayerStats(FNimbrelStatsRecord& _Record) override {
    // Close() yields the finished object as text, so the log holds its own string and does not
    // depend on the record after this call.
    Uploads.push_back("stats " + _Record.GetName() + " " + *_Record.Close());
  }
  void UpdatePlayerProfile(const ANSICHAR* _Field, const ANSICHAR* _Value) override {
    Uploads.push_back(std::string("profile ") + _Field + " " + _Value);
  }
};

// Puts the recording online layer into the platform and a spawned game into the world info and the
// global pointer, then hands messages straight to the receiver. The platform and the global
// outlive a test, so TearDown must undo both.
class StatsTrackerOnlineReceiverTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Points the platform at a member of this fixture, so the pointer must be cleared before the
    // fixture is destroyed.
    Platform->mOnline = &Online;
    Receiver = ConstructObject<UGloamStatsTrackerOnlineReceiver>();
    Tracker = GetStatsTracker();
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level->GetWorldInfo()->Game = Game;
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Game->mGameFlow = ConstructObject<UGloamGameFlow>(Game);
    if (!Game->mObjectiveManager) Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
    // A goal of quest data of no listed kind: its statistics are the hub's.
    Goal = ConstructObject<UGloamObjectiveGoal>(ConstructObject<UGloamJobData>(Game));
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    // Cleared before the base TearDown, so that nothing run there can still upload into this
    // fixture's log.
    Platform->mOnline = nullptr;
    FWorldLifeTest::TearDown();
  }
  void Send(INT _Channel, DWORD _States) {
    // The states travel as a pointer to this call's parameter, valid only until Send returns, so
    // the receiver has to read them within OnMessage.
    const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(Goal), FBroadcastValue::MakePointer(&_States)};
    Receiver->OnMessage(FBroadcastMessage{_Channel, 2, Values});
  }
  // The keys of an upload's object, in order.
  static std::vector<std::string> Keys(const std::string& _Upload) {
    std::vector<std::string> Found;
    // Takes the text between two quotes, then moves on to the quote after the closing one:
    // {"a":1,"b":true} gives a and b. This holds only while values carry no quotes, since a quoted
    // value would be listed as a key.
    for (size_t At = _Upload.find('"'); At != std::string::npos; At = _Upload.find('"', _Upload.find('"', At + 1) + 1))
      Found.push_back(_Upload.substr(At + 1, _Upload.find('"', At + 1) - At - 1));
    return Found;
  }

  FUploadsOnline Online;
  UGloamStatsTrackerOnlineReceiver* Receiver = nullptr;
  UGloamStatsTracker* Tracker = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
};

}  // namespace

TEST_F(StatsTrackerOnlineReceiverTest, GoalStatesOutsideTheMaskAndObjectsThatAreNoGoalUploadNothing) {
  Tracker->HubRecord.Completions = 2;
  // Bits 0 and 2 are set, which is why the first three play style fields below read true, false,
  // true.
  Tracker->HubRecord.PlayStyleMask = 0x5;
  // The service is ready here, so an empty log shows that the state mask turned these messages
  // down.
  for (const DWORD States : {0x01u, 0x08u}) Send(BROADCAST_ObjectiveSummary, States);
  // A completion message would normally upload, but its object is the game and not a goal.
  const FBroadcastValue NotAGoal[] = {FBroadcastValue::MakeObject(Game)};
  Receiver->OnMessage(FBroadcastMessage{BROADCAST_ObjectiveCompleted, 1, NotAGoal});
  EXPECT_TRUE(Online.Uploads.empty());

  for (const DWORD States : {0x04u, 0x10u, 0x40u}) Send(BROADCAST_ObjectiveSummary, States);
  // Completion counts even with no state bits set, which makes the fourth upload after the three
  // summaries.
  Send(BROADCAST_ObjectiveCompleted, 0);
  ASSERT_EQ(Online.Uploads.size(), 4u) << "each counting message sends the goal's record";
  const std::vector<std::string> Sent = Keys(Online.Uploads[0]);
  ASSERT_GE(Sent.size(), 14u);
  // rfind with position 0 can match only at the start, so this compares the beginning of the
  // upload and leaves the later keys free.
  EXPECT_EQ(Online.Uploads[0].rfind("stats CityHub {\"i32_GoalCompleted\":2,\"i32_GoalTries\":0,"
                                    "\"b_PlayStylesAll_ClassicGloam\":true,\"b_PlayStylesAll_Opportunist\":false,"
                                    "\"b_PlayStylesAll_Predator\":true,", 0), 0u)
      << Online.Uploads[0];
  EXPECT_EQ(Sent[13], "b_GloamingObjectivesLast_Hybrid");
  EXPECT_EQ(Sent[14], "i32_AirRecoveries");
  EXPECT_EQ(Sent.back(), "i32_BlackJackUsed");
  // This key opens the game's own record and must not appear in a record sent for a goal message.
  EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "i32_ConsecutiveUndamagedMissions"), 0);
}

TEST_F(StatsTrackerOnlineReceiverTest, ACheckpointSendsTheGamesRecordAndTheInventoryOnlyWhileReady) {
  Online.ServiceState = 0;
  Receiver->OnMessage(FBroadcastMessage{BROADCAST_CheckpointSaved, 0, nullptr});
  // The direct call has to check the service as well, not only the message path.
  Receiver->SendAllStats();
  EXPECT_TRUE(Online.Uploads.empty()) << "not ready: nothing sent, nothing kept";

  Online.ServiceState = 1;
  AGloamPawn_Hero* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero);
  if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  Hero->mInventory->mItemCounts.Empty();
  Receiver->OnMessage(FBroadcastMessage{BROADCAST_CheckpointLoaded, 0, nullptr});
  // Exactly two uploads, the game's record and the inventory; anything held back from the calls
  // made while not ready would raise the count.
  ASSERT_EQ(Online.Uploads.size(), 2u);
  const std::vector<std::string> Sent = Keys(Online.Uploads[0]);
  ASSERT_FALSE(Sent.empty());
  EXPECT_EQ(Sent[0], "i32_ConsecutiveUndamagedMissions");
  EXPECT_EQ(std::count(Sent.begin(), Sent.end(), "i32_GoalCompleted"), 0);
  EXPECT_EQ(Online.Uploads[1], "profile save0_Inventory {}") << "an empty inventory is an empty object";

  // After a checkpoint load: the game's, the hub's, the inventory.
  Hero->mInventory->mItemCounts.Set(FName(TEXT("Arrow")), 3);
  // Emptied so that the indices below count only what SendAllStats uploads.
  Online.Uploads.clear();
  Receiver->SendAllStats();
  ASSERT_EQ(Online.Uploads.size(), 3u);
  // Sent this way, the hub's record begins with the undamaged missions key, unlike the hub record
  // a goal message uploads, which lacks it.
  EXPECT_EQ(Online.Uploads[1].rfind("stats CityHub {\"i32_ConsecutiveUndamagedMissions\"", 0), 0u) << Online.Uploads[1];
  EXPECT_EQ(Online.Uploads[2], "profile save0_Inventory {\"Arrow\":3}");
}
