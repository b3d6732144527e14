#include "GFxMovie.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamUINotifierSystem.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnStringConv.h"

#include <gtest/gtest.h>

namespace {

class UINotifierTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
    Player->Start(TEXT("Test.Movie"));
    Notifier = ConstructObject<UGloamUINotifierSystem>(UObject::GetTransientPackage());
    for (const TCHAR* Name : {TEXT("PickupNotifiers_mc"), TEXT("MenuNotifiers_mc"), TEXT("FocusPointNotifiers_mc")})
      ASSERT_TRUE(Notifier->OnContentLoaded(FName(Name), Player->CreateObject(TEXT("MovieClip"))));
    Queuer = ConstructObject<UGloamNotifierQueuerComponent>(UObject::GetTransientPackage());
    Queuer->NotifierSystem = Notifier;
  }

  UGloamInventoryItemSettings* Item(const TCHAR* _Name, BYTE _Rarity = 0) {
    auto* Made = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(_Name));
    Made->mRarity = _Rarity;
    return Made;
  }
  static void Finish(UGFxObject* _Clip, const TCHAR* _Callback) { _Clip->Invoke(_Callback); }
  INT Children(UGFxObject* _Container) const { return _Container->GetValue()->NumChildren(); }

  UGFxMoviePlayer* Player = nullptr;
  UGloamUINotifierSystem* Notifier = nullptr;
  UGloamNotifierQueuerComponent* Queuer = nullptr;
};

}  // namespace

TEST_F(UINotifierTest, PickupsInOneFrameAllShowAtOnceEachWithItsDataAndLeaveAfterTheirOutros) {
  Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(100, 0, 0), 3);
  Queuer->NotifyPickup(Item(TEXT("Loot_Cup"), 2), FVector(200, 0, 0), 1);
  ASSERT_EQ(Notifier->PickupQueue.Num(), 2);
  UGFxObject* First = Notifier->PickupQueue(0).Clip;
  UGFxObject* Second = Notifier->PickupQueue(1).Clip;
  ASSERT_TRUE(First && Second);
  EXPECT_EQ(First->GetValue()->GetClassName(), L"ConsumablePickup");
  EXPECT_EQ(Second->GetValue()->GetClassName(), L"RarePickup");
  EXPECT_EQ(First->GetFloat(TEXT("type")), 0.f);
  EXPECT_EQ(First->GetObject(TEXT("data"))->GetFloat(TEXT("Quantity")), 3.f);
  EXPECT_EQ(First->GetObject(TEXT("data"))->GetString(TEXT("PickUpId")), FString(TEXT("Consumables_Arrow")));
  EXPECT_EQ(First->GetValue()->GetName(), appToWide(NotifierGuidText(Notifier->PickupQueue(0).Id)));
  EXPECT_TRUE(Notifier->PickupQueue(0).bSoundStarted && Notifier->PickupQueue(1).bSoundStarted);

  Finish(First, TEXT("onOutroFinished_CPP"));
  ASSERT_EQ(Notifier->PickupQueue.Num(), 1);
  EXPECT_EQ(Notifier->PickupQueue(0).Clip, Second);
  Finish(Second, TEXT("onOutroFinished_CPP"));
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
}

TEST_F(UINotifierTest, PickupKindsFollowTheNameAndRarityAndRarityThreeShowsNothing) {
  struct Case {
    const TCHAR* Name;
    BYTE Rarity;
    const wchar_t* Symbol;
  } const Cases[] = {{TEXT("Loot_Coin"), 0, L"CommonPickup"},        {TEXT("Loot_Ring"), 1, L"UncommonPickup"},
                     {TEXT("MissionLoot_Key"), 2, L"MissionLoot"}, {TEXT("Loot_Crown"), 3, nullptr}};
  for (const Case& C : Cases) {
    Notifier->Clean();
    Queuer->NotifyPickup(Item(C.Name, C.Rarity), FVector(0, 0, 0), 1);
    if (!C.Symbol) {
      EXPECT_EQ(Notifier->PickupQueue.Num(), 0) << C.Name;
      continue;
    }
    ASSERT_EQ(Notifier->PickupQueue.Num(), 1) << C.Name;
    EXPECT_EQ(Notifier->PickupQueue(0).Clip->GetValue()->GetClassName(), C.Symbol);
  }
  Notifier->Clean();
  Queuer->NotifyPickup(Item(TEXT("Core_FocusPoint")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
}

TEST_F(UINotifierTest, MenuNotificationsQueueWithOneOnScreenAndAHiddenNotifierDropsNewOnes) {
  Queuer->NotifyDocument(Item(TEXT("Docs_Letter")));
  Queuer->NotifyNewJobs();
  ASSERT_EQ(Notifier->MenuQueue.Num(), 2);
  UGFxObject* Head = Notifier->MenuQueue(0).Clip;
  ASSERT_NE(Head, nullptr);
  EXPECT_EQ(Notifier->MenuQueue(0).State, FNotifierEntry::STATE_Intro);
  EXPECT_EQ(Notifier->MenuQueue(1).Clip, nullptr) << "the second waits";
  EXPECT_EQ(Head->GetObject(TEXT("data"))->GetString(TEXT("iconFrame")), FString(TEXT("Document")));
  EXPECT_EQ(Head->GetObject(TEXT("data"))->GetString(TEXT("titleText")), FString(TEXT("HUD_DocumentNotifier_Title")))
      << "the key itself without a HUD";

  Finish(Head, TEXT("onIntroFinished_CPP"));
  EXPECT_EQ(Notifier->MenuQueue(0).State, FNotifierEntry::STATE_Shown);
  Finish(Head, TEXT("onOutroFinished_CPP"));
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  ASSERT_NE(Notifier->MenuQueue(0).Clip, nullptr);
  EXPECT_EQ(Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"))->GetString(TEXT("iconFrame")), FString(TEXT("Jobs")));

  Notifier->OnHide();
  Queuer->NotifyNewMapData(nullptr);
  Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Notifier->MenuQueue.Num(), 1) << "lost, not deferred";
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
  Notifier->OnShow();
  EXPECT_EQ(Notifier->MenuQueue.Num(), 1);
}

TEST_F(UINotifierTest, ASpecialLootHeadIsSkippedOnlyOnceItsIntroEndedAndUnknownKindsQueueNothing) {
  Notifier->AddNotification(NOTIFIER_SpecialLoot, FUIDataMap(), FVector(0, 0, 0), nullptr);
  Notifier->AddNotification(NOTIFIER_None, FUIDataMap(), FVector(0, 0, 0), nullptr);
  Notifier->AddNotification(12, FUIDataMap(), FVector(0, 0, 0), nullptr);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  UGFxObject* Clip = Notifier->MenuQueue(0).Clip;
  ASSERT_NE(Clip, nullptr);
  EXPECT_EQ(Clip->GetObject(TEXT("data")), nullptr) << "an empty map gives no data object";
  EXPECT_EQ(Clip->GetValue()->GetParent(), Notifier->PickupNotifiersClip->GetValue());

  Notifier->SkipSpecialLootNotification();
  EXPECT_TRUE(Clip->GetVisible()) << "not skipped during its intro";
  Finish(Clip, TEXT("onIntroFinished_CPP"));
  Notifier->SkipSpecialLootNotification();
  EXPECT_FALSE(Clip->GetVisible());
}
