// Minimap markers: plain markers show their icon from the start of play, once, with their icon
// bits; inventory-item markers wait for the hero and show while he holds their item, following
// the inventory's count changes and checkpoint loads.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMiniMapActor.h"
#include "GloamUIMapActorComponent.h"
#include "GloamPawn_Hero.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

// Shown means that all three hold: the marker has a component, the component is in its Components
// list, and it is attached. A hidden marker can still have its component, so a null check alone
// would not do.
UBOOL IsShown(const AGloamMiniMapActor* _Marker) {
  return _Marker->MiniMapComponent && _Marker->Components.ContainsItem(_Marker->MiniMapComponent) &&
         _Marker->MiniMapComponent->IsAttached();
}

// Counts the list entries instead of asking whether one exists, since a second registration could
// add the same component twice.
INT IconCount(const AGloamMiniMapActor* _Marker) {
  INT Count = 0;
  for (const UActorComponent* Component : _Marker->Components) Count += Component == _Marker->MiniMapComponent;
  return Count;
}

class MiniMapActorTest : public testing::Test {
protected:
  MiniMapActorTest() : Level(TEXT("MiniMapMap")) {}

  void SetUp() override {
    // Play has begun before any marker is spawned, so a spawned marker gets its begin-play step
    // without further calls.
    Level.BeginPlay();
    Map = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("MiniMap_Hollowdames")));
  }

  AGloamPawn_Hero* SpawnHero(INT _Maps) {
    auto* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
    if (!Hero) return nullptr;
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    if (_Maps > 0) Hero->mInventory->AddItem(Map, _Maps, FALSE);
    return Hero;
  }
  // The message refers to the caller's array, so the values must outlive its handling. Their order
  // is item name, new count, old count.
  static FBroadcastMessage CountChanged(const FBroadcastValue (&_Values)[3]) {
    return FBroadcastMessage{BROADCAST_ItemCountChanged, 3, _Values};
  }
  // Hands the message straight to the marker, so the tests using it do not depend on a
  // subscription; the last test covers the bus.
  static void SendCount(AGloamInventoryItemMiniMapActor* _Marker, FName _Item, INT _New, INT _Old) {
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeName(_Item), FBroadcastValue::MakeInteger(_New),
                                       FBroadcastValue::MakeInteger(_Old)};
    _Marker->OnMessage(CountChanged(Values));
  }
  static void SendLoadEnded(AGloamInventoryItemMiniMapActor* _Marker) {
    _Marker->OnMessage(FBroadcastMessage{BROADCAST_EngineCheckpointLoadEnded, 0, nullptr});
  }

  FTestLevelBuilder Level;
  UGloamInventoryItemSettings* Map = nullptr;
};

TEST_F(MiniMapActorTest, APlainMarkerShowsItsIconOnceFromTheStartWithItsBits) {
  auto* Hideout = Level.Spawn<AGloamHideoutMiniMapActor>(FVector(100, 0, 0));
  ASSERT_TRUE(Hideout);
  EXPECT_TRUE(IsShown(Hideout)) << "begin play registers it";
  Hideout->UnregisterFromMiniMap();
  EXPECT_FALSE(IsShown(Hideout));

  // All bits are set to expose any copied beyond 0 and 1. The component's own bit 4 must survive:
  // 0x10 | 0x3 = 0x13.
  Hideout->IconFlags = 0xFFFFFFFFu;
  Hideout->IconByte1 = 7;
  Hideout->IconByte2 = 2;
  Hideout->MiniMapComponent->mMarkerFlags = 0x10;
  Hideout->RegisterOnMiniMap();
  Hideout->RegisterOnMiniMap();
  EXPECT_TRUE(IsShown(Hideout));
  EXPECT_EQ(IconCount(Hideout), 1) << "registering twice attaches once";
  EXPECT_EQ(Hideout->MiniMapComponent->mMarkerFlags, 0x13u) << "only bits 0 and 1 are copied";
  EXPECT_EQ(Hideout->MiniMapComponent->mIconKind, 7);
  EXPECT_EQ(Hideout->MiniMapComponent->mObjectiveKind, 2);
}

TEST_F(MiniMapActorTest, AnItemMarkerWaitsForTheHeroAndShowsOnlyIfHeHoldsTheItem) {
  auto* Marker = Level.Spawn<AGloamHollowdameMiniMapActor>(FVector(200, 0, 0));
  ASSERT_TRUE(Marker);
  Marker->Item = Map;
  Marker->RegisterOnMiniMap();
  EXPECT_FALSE(IsShown(Marker)) << "no hero yet";
  Level.Tick();
  EXPECT_FALSE(Marker->IsActorInitialized()) << "the initialisation pass waits for the hero";

  // The hero comes after the marker. The next tick finishes the marker's initialisation and shows
  // the icon, with no further call to RegisterOnMiniMap from the test.
  ASSERT_TRUE(SpawnHero(1));
  Level.Tick();
  EXPECT_TRUE(Marker->IsActorInitialized());
  EXPECT_TRUE(IsShown(Marker));

  auto* Empty = Level.Spawn<AGloamStashMiniMapActor>(FVector(300, 0, 0));
  ASSERT_TRUE(Empty);
  Level.Tick();
  SendLoadEnded(Empty);
  SendCount(Empty, FName(), 1, 0);
  EXPECT_FALSE(IsShown(Empty)) << "a marker without an item never shows";

  auto* Other = Level.Spawn<AGloamStationMiniMapActor>(FVector(400, 0, 0));
  ASSERT_TRUE(Other);
  Other->Item = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("MiniMap_Station")));
  Level.Tick();
  EXPECT_FALSE(IsShown(Other)) << "the hero does not hold its item";
}

TEST_F(MiniMapActorTest, CountChangesOfItsItemShowAndHideItCheckpointLoadsOnlyShow) {
  AGloamPawn_Hero* Hero = SpawnHero(0);
  ASSERT_TRUE(Hero);
  auto* Marker = Level.Spawn<AGloamQuestGiverMiniMapActor>(FVector(200, 0, 0));
  ASSERT_TRUE(Marker);
  Marker->Item = Map;
  Level.Tick();
  EXPECT_FALSE(IsShown(Marker));

  // Each step: the hero's count of the map, then the message of a count change.
  struct FStep {
    const char* What;
    INT Held;
    FName Item;
    INT New;
    UBOOL bShown;
  };
  const FName Gold(TEXT("Core_Gold"));
  // The steps build on one another, as each starts from the icon state the last one left. Showing
  // takes a positive count in the message and the item in the inventory; a message count of 0 or
  // less is enough to hide, as the last step shows with 2 held and -1 sent.
  const FStep Steps[] = {
      {"another item's change leaves it hidden", 1, Gold, 5, FALSE},
      {"its item gained", 1, Map->GetFName(), 1, TRUE},
      {"another item's drop leaves it shown", 0, Gold, 0, TRUE},
      {"its item gone", 0, Map->GetFName(), 0, FALSE},
      {"a positive count the inventory does not hold shows nothing", 0, Map->GetFName(), 2, FALSE},
      {"held again", 2, Map->GetFName(), 2, TRUE},
      {"a negative count hides it too", 2, Map->GetFName(), -1, FALSE},
  };
  for (const FStep& Step : Steps) {
    // Writing the map entry directly sends no message, so the marker learns of the change only
    // through SendCount.
    Hero->mInventory->mItemCounts.Set(Map->GetFName(), Step.Held);
    SendCount(Marker, Step.Item, Step.New, 0);
    EXPECT_EQ(IsShown(Marker), Step.bShown) << Step.What;
  }
  Hero->mInventory->mItemCounts.Set(Map->GetFName(), 0);

  // The item is held again but no message came (a load sets the counts quietly): the end of the
  // checkpoint load brings it back.
  Hero->mInventory->mItemCounts.Set(Map->GetFName(), 1);
  // The marker is still hidden from the table's last step, so this message alone must bring it
  // back.
  SendLoadEnded(Marker);
  EXPECT_TRUE(IsShown(Marker));
  // Lost without a message: a load does not hide it.
  Hero->mInventory->mItemCounts.Set(Map->GetFName(), 0);
  SendLoadEnded(Marker);
  EXPECT_TRUE(IsShown(Marker));
}

TEST_F(MiniMapActorTest, AnItemMarkerHearsTheBus) {
  ASSERT_TRUE(SpawnHero(0));
  auto* Marker = Level.Spawn<AGloamTolloMiniMapActor>(FVector(200, 0, 0));
  ASSERT_TRUE(Marker);
  Marker->Item = Map;
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Level.GetPackage());
  // The mask keeps the upper 16 bits of the message id, which give the channel, and drops the
  // lower ones.
  Publisher->SetChannel(BROADCAST_ItemCountChanged & (INT)0xFFFF0000);
  ASSERT_TRUE(Publisher->IsSubscribed());
  const FBroadcastValue Values[3] = {FBroadcastValue::MakeName(Map->GetFName()), FBroadcastValue::MakeInteger(0),
                                     FBroadcastValue::MakeInteger(1)};
  Marker->RegisterOnMiniMap();
  AGloamMiniMapActor* Base = Marker;
  // The qualified call skips the item marker's override and its check of the inventory. The hero
  // holds no map, so this is how the icon gets shown for the published count of 0 to hide.
  Base->AGloamMiniMapActor::RegisterOnMiniMap();
  ASSERT_TRUE(IsShown(Marker));
  Publisher->Publish(CountChanged(Values));
  EXPECT_FALSE(IsShown(Marker));

  Marker->Destroy();
  // Publishing after Destroy must not reach the marker; nothing is compared here, the step only
  // has to run through.
  Publisher->Publish(CountChanged(Values));
  Publisher->UnregisterPublisher();
}

}  // namespace
