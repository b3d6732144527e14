// A level's animation loader lends the hero its sets once he is there and tells the bus; without
// sets, or when the hero is dead by the time it goes, it has nothing to lend or take back.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAnimLoader.h"
#include "GloamEngine.h"
#include "HeroAimTestSupport.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

// Listens on the loader's two channels while the tests drive it by hand. The fixture puts one
// recording receiver behind a subscriber and gives the process an engine for the length of a test.
// IsReadyForInitialization is the call that lends the sets, and ConditionalBeginDestroy the one
// that takes them back. After each, the tests compare the hero's group sets with the messages
// heard.
class UAnimLoaderTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UAnimLoaderTestReceiver, UObject, 0, AnimLoaderTest)

public:
  // Each message's channel and its number of values.
  std::vector<std::pair<INT, INT>> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { Heard.emplace_back(_Message.Channel, _Message.ValueCount); }
};
IMPLEMENT_CLASS(UAnimLoaderTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

class AnimLoaderTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    // SetUp runs before each test but the native package stays registered in the process, so only
    // the first run registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("AnimLoaderTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("AnimLoaderTest"), [](FNativePackageContents& P) { P.Class<UAnimLoaderTestReceiver>(); });
    }
    Receiver = ConstructObject<UAnimLoaderTestReceiver>(Level.GetPackage());
    Subscriber = ConstructObject<UBroadcastSubscriber>(Level.GetPackage());
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    // Both channels end at the same receiver, so Heard also keeps the order between adding and
    // removing.
    Subscriber->Subscribe(AGloamAnimLoader::ChannelAnimSetsAdded);
    Subscriber->Subscribe(AGloamAnimLoader::ChannelAnimSetsRemoved);
    // Sets are only taken back while the engine is there.
    SavedEngine = GEngine;
    GEngine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  }
  // The subscriptions end before the base fixture's TearDown, as the subscriber and the receiver
  // both live in the level's package.
  void TearDown() override {
    GEngine = SavedEngine;
    Subscriber->UnsubscribeAll();
    FHeroAimFixture::TearDown();
  }
  // The sets are new, empty objects: the tests count them and never play them. With 0 the loader's
  // list stays empty.
  AGloamAnimLoader* MakeLoader(INT _Sets) {
    AGloamAnimLoader* Loader = Level.Spawn<AGloamAnimLoader>(FVector(0, 0, 0));
    for (INT i = 0; i < _Sets; ++i) Loader->AnimSets.AddItem(ConstructObject<UAnimSet>(Level.GetPackage()));
    return Loader;
  }

  UAnimLoaderTestReceiver* Receiver = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UEngine* SavedEngine = nullptr;
};

TEST_F(AnimLoaderTest, ItLendsTheHeroItsSetsOnceAndTakesThemBackWhenItGoes) {
  AGloamAnimLoader* Loader = MakeLoader(2);
  ASSERT_TRUE(Loader->IsReadyForInitialization());
  EXPECT_EQ(Loader->Hero, Hero);
  EXPECT_NE(Loader->GroupHandle, -1);
  EXPECT_EQ(Hero->mAnimSetGroupSets.Num(), 2);
  // A second call still answers that it is ready, but the hero's count stays at 2 instead of
  // growing to 4, and no second message is heard.
  ASSERT_TRUE(Loader->IsReadyForInitialization());
  EXPECT_EQ(Hero->mAnimSetGroupSets.Num(), 2) << "lent once";
  ASSERT_EQ(Receiver->Heard.size(), 1u);
  EXPECT_EQ(Receiver->Heard[0], std::make_pair((INT)AGloamAnimLoader::ChannelAnimSetsAdded, 2));
  // Called directly, so the sets go back at this line and the test need not wait for a garbage
  // collection.
  Loader->ConditionalBeginDestroy();
  EXPECT_EQ(Hero->mAnimSetGroupSets.Num(), 0);
  ASSERT_EQ(Receiver->Heard.size(), 2u);
  EXPECT_EQ(Receiver->Heard[1], std::make_pair((INT)AGloamAnimLoader::ChannelAnimSetsRemoved, 2));
}

TEST_F(AnimLoaderTest, WithoutSetsOrAfterTheHeroDiedItNeitherPublishesNorRemoves) {
  AGloamAnimLoader* Empty = MakeLoader(0);
  ASSERT_TRUE(Empty->IsReadyForInitialization());
  EXPECT_EQ(Empty->GroupHandle, -1);
  EXPECT_TRUE(Receiver->Heard.empty()) << "nothing to lend";

  AGloamAnimLoader* Loader = MakeLoader(1);
  ASSERT_TRUE(Loader->IsReadyForInitialization());
  ASSERT_EQ(Hero->mAnimSetGroupSets.Num(), 1);
  // Drops the message from the lending, so that the empty list at the end speaks of the
  // destruction alone.
  Receiver->Heard.clear();
  Hero->Health = 0;
  Loader->ConditionalBeginDestroy();
  EXPECT_EQ(Hero->mAnimSetGroupSets.Num(), 1) << "a dead hero keeps what he had";
  EXPECT_TRUE(Receiver->Heard.empty());
}

}  // namespace
