// The built-in map's regions in a plain run: the hero starts in the west half's volume, so West is
// current (and discovered); the HUD's minimap loads the map's movie through the game's map viewer,
// which tells the bus and follows the hero; the teleport behind the pillar makes East current and
// puts him in front of the pillar's sphere trigger, whose events log the entry and, 27 s later,
// the pass's completion.
#include "Broadcast/BroadcastChannelRegistry.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamHUD.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamNames.h"
#include "GloamSubscriberManager.h"
#include "GloamUIMiniMap.h"
#include "TestMapScriptRun.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

class UTestMapMapReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UTestMapMapReceiver, UObject, 0, TestMapMapTest)

public:
  std::vector<std::pair<INT, UObject*>> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    const FBroadcastValue* First = _Message.GetValue(0);
    Heard.push_back({_Message.Channel, First ? First->GetObject() : nullptr});
  }
};
IMPLEMENT_CLASS(UTestMapMapReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

// The sphere-trigger events' subscriber hears the channels the game's bus configuration gives it.
void SubscribeShippedSphereTriggerChannels(AGloamGameInfo* _Game) {
  const char* Root = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Root);
  std::ifstream File(std::string(Root) + "/GloamGame/Config/DefaultBroadcast.ini");
  std::stringstream Text;
  Text << File.rdbuf();
  const std::string Ini = Text.str();
  const size_t Section = Ini.find("[GloamSeqEvt_SphereTriggerSubscriber BroadcastSubscriber]");
  ASSERT_NE(Section, std::string::npos);
  UBroadcastSubscriber* Subscriber = _Game->SubscriberManager->FindSubscriber(FName(NAME_GloamSeqEvt_SphereTriggerSubscriber));
  ASSERT_TRUE(Subscriber) << "the level script's sphere-trigger events joined it";
  std::istringstream Lines(Ini.substr(Section));
  std::string Line;
  std::getline(Lines, Line);
  INT Subscribed = 0;
  while (std::getline(Lines, Line) && !Line.empty() && Line[0] != '[') {
    if (Line.rfind("Channels=", 0) != 0) continue;
    INT Channel = 0;
    ASSERT_TRUE(UBroadcastChannelRegistry::ParseChannel(FString(Line.substr(9).c_str()), Channel)) << Line;
    Subscriber->Subscribe(Channel);
    ++Subscribed;
  }
  EXPECT_EQ(Subscribed, 4);
}

TEST(TestMapMapTest, TheHeroStartsInTheWestAndTheMinimapShowsTheMapAndFollowsHim) {
  if (!UObject::IsNativePackageRegistered(TEXT("TestMapMapTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("TestMapMapTest"), [](FNativePackageContents& P) { P.Class<UTestMapMapReceiver>(); });
  }
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, Frame);
  UGloamMapManager* Manager = Map.Game->MapManager;
  ASSERT_TRUE(Manager && Map.Game->UIComponentManager);
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  // The shipped HUD: the HUD components load their sub-movies into its movie.
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  Player->ClientSetHUD(Map.Game->HUDType);
  ASSERT_TRUE(Cast<AGloamHUD>(Player->myHUD));
  UGloamMapViewer* Viewer = Map.Game->UIComponentManager->GetMapViewer();
  ASSERT_TRUE(Viewer);
  auto* Receiver = ConstructObject<UTestMapMapReceiver>(Map.Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Map.Game);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_MapViewerMapLoaded);
  // The teleports collect garbage.
  Receiver->AddToRoot();
  Subscriber->AddToRoot();
  struct FUnroot {
    UObject* A;
    UObject* B;
    ~FUnroot() {
      A->RemoveFromRoot();
      B->RemoveFromRoot();
    }
  } Unroot{Receiver, Subscriber};

  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  SubscribeShippedSphereTriggerChannels(Map.Game);
  ASSERT_TRUE(Manager->mCurrentRegion) << "the hero stands in the west half's volume from the start";
  EXPECT_EQ(Manager->mCurrentRegion->mName, FString(TEXT("West")));
  EXPECT_TRUE(Manager->mCurrentRegion->bDiscovered);
  UGloamMapRegionDataRoot* Root = Manager->GetCurrentRootRegion();
  ASSERT_TRUE(Root);
  EXPECT_EQ(Root->GetName(), FString(TEXT("TestMapRegion")));
  EXPECT_EQ(Manager->mNorth, FVector(1, 0, 0)) << "the compass faces east";

  FLOAT Now = 0.f;
  for (; Now < 0.3f; Now += Frame) Run.Tick();
  auto* MiniMap = Map.Game->UIComponentManager->GetComponent<UGloamUIMiniMap>(GLOAMUI_MiniMap);
  ASSERT_TRUE(MiniMap && MiniMap->bMiniMapActive) << "the minimap came up with the region";
  EXPECT_EQ(Viewer->GetMode(), GLOAMMAP_MinimapTurning);
  ASSERT_TRUE(Viewer->HasBoundMap()) << "the map's movie loaded";
  EXPECT_EQ(Viewer->mMapRegion, Root);
  ASSERT_FALSE(Receiver->Heard.empty());
  EXPECT_EQ(Receiver->Heard[0], (std::pair<INT, UObject*>{BROADCAST_MapViewerMapLoaded, Root}));
  EXPECT_EQ(Manager->mCurrentRegion->mName, FString(TEXT("East"))) << "behind the pillar";
  EXPECT_EQ(Viewer->mFocusRegion, Manager->mCurrentRegion);

  EXPECT_TRUE(Log.Contains(TEXT("Entered in front")));
  for (; Now < 2.0f; Now += Frame) Run.Tick();
  // At the ledge: the map is centred on him.
  EXPECT_NEAR(Viewer->mPan.X, -Map.Hero->Location.Y, 1.f);
  EXPECT_NEAR(Viewer->mPan.Y, Map.Hero->Location.X, 1.f);
  // The pass goes on after he has gone; bigger frames to its end.
  for (; Now < 26.5f; Now += 0.1f) Map.Level.Tick(0.1f);
  EXPECT_FALSE(Log.Contains(TEXT("Entered in front completed")));
  for (; Now < 27.5f; Now += Frame) Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Entered in front completed")));
  EXPECT_FALSE(Log.Contains(TEXT("Entered behind")));
}

}  // namespace
