// The hero's held items on a small skeleton with sockets, its body sections for external views,
// smart objects' hold on its animation, pick-ups with their sounds and tutorials, and its proxy
// light, in a running game.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "ComponentAttachmentDeferral.h"
#include "Data/GSOConfigDataContainers.h"
#include "GSOPickUpObject.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamEquipment.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamInteractionComponent.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "ObjectiveTestSupport.h"
#include "GloamCheatMenuBase.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamUpgradeManager.h"
#include "HitsTestSupport.h"
#include "UnAnimSequence.h"
#include "UnParticleSystemComponent.h"
#include "UnAnimTree.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

// Counts the times the 3C is told to leave its special move.
class AHeldItemsTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(AHeldItemsTestHero, AGloamPawn_Hero, 0, HeroHeldItemsTest)

public:
  // It only goes up and nothing sets it back, so an expected value counts all calls since the hero
  // was spawned. A test that puts the blackjack to rest twice would therefore expect 2, not 1.
  INT SpecialMoveLeaves = 0;
  // The base version is not called, so the test hero records the request and the 3C itself is left
  // as it was. Checks on the counter therefore say that the call was made, not that a move ended.
  void LeaveSpecialMove() override { ++SpecialMoveLeaves; }
};
IMPLEMENT_CLASS(AHeldItemsTestHero) {}

// An actor with nothing of its own. It gives mVNRopeClass something concrete to spawn, so what the
// rope test sees on it (owner, base, visibility, place) comes from the hero.
class AHeldItemsTestRope : public AActor {
  DECLARE_CLASS(AHeldItemsTestRope, AActor, 0, HeroHeldItemsTest)
};
IMPLEMENT_CLASS(AHeldItemsTestRope) {}

// Keeps what the loot messages carried: the object and the items.
class UHeldItemsTestLootReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UHeldItemsTestLootReceiver, UObject, 0, HeroHeldItemsTest)

public:
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Both tests guard the reads below: GetValue(0) and GetValue(1) are reached only when the
    // message is on the loot channel and has exactly two values. Anything else leaves the three
    // records as they were.
    if (_Message.Channel != 0x2020005 || _Message.ValueCount != 2) return;
    Looted.push_back(_Message.GetValue(0)->GetObject());
    // The message carries the address of the sender's array, not the array. The count and the
    // first item are copied out here, while the message is being delivered, and the pointer is not
    // kept.
    const auto* Taken = static_cast<const TArray<FGloamSOItemHandle>*>(_Message.GetValue(1)->GetPointer());
    // A null array is recorded as -1, so Looted and Items grow together and index i in both
    // belongs to the same message. An empty array gives 0 and stays distinguishable from a missing
    // one.
    Items.push_back(Taken ? Taken->Num() : -1);
    if (Taken && Taken->Num() > 0) FirstItem = (*Taken)(0).mItem;
  }
  std::vector<UObject*> Looted;
  std::vector<INT> Items;
  UObject* FirstItem = nullptr;
};
IMPLEMENT_CLASS(UHeldItemsTestLootReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// A pick-up's loot list of one entry: its pick-up configuration data and the placement's instance.
void GiveLoot(AGSOPickUpObject* _Loot, UGloamInventoryItemSettings* _Item, INT _Count) {
  auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(_Loot);
  auto* PickUp = ConstructObject<UGSOConfigDataPickUp>(System);
  PickUp->mInstanceClass = UGSOConfigDataPickUpInstance::StaticClass();
  auto* Instance = ConstructObject<UGSOConfigDataPickUpInstance>(System);
  FGSOLootEntry Entry;
  Entry.mItem = _Item;
  Entry.mCount = _Count;
  // The item and its count live in the placement's instance data, not in the pick-up's
  // configuration data, which here only names the instance class. Both objects are needed for the
  // pick-up to have loot.
  Instance->mInventoryItems.AddItem(Entry);
  // The configuration and its instance go in together, each as the first entry of its own list, so
  // index 0 in one matches index 0 in the other. Adding a second entry to one list only would
  // break that pairing.
  System->mConfigDataList.AddItem(PickUp);
  System->mConfigDataInstances.AddItem(Instance);
  _Loot->mSystemComponent = System;
  // Set last, when the component and its two lists are in place, so the object is marked as
  // validly constructed only once its loot can be read.
  _Loot->mSmartObjectFlags |= SOF_ConstructionValid;
}

// Socket indices of the test skeleton: 1 the left hand (on "Bone-L-Prop"), 5 the hip, 6-8 the
// rest positions.
class HeroHeldItemsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // The registration comes before the spawn below, which asks for AHeldItemsTestHero by its
    // class. A new test class for this fixture has to be added to this list as well.
    UObject::StaticRegisterNativePackage(TEXT("HeroHeldItemsTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<AHeldItemsTestHero>();
                                           P.Class<AHeldItemsTestRope>();
                                           P.Class<UHeldItemsTestLootReceiver>();
                                         });
    // The hero gets a player controller along with it. The smart object test depends on that:
    // IsInteracting answers FALSE as soon as Hero->Controller is null.
    Hero = Cast<AHeldItemsTestHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                     AHeldItemsTestHero::StaticClass(),
                                                     AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Bone-L-Prop")), FName(TEXT("Root")), FVector(10, 0, 0));
    Skeleton->AddBone(FName(TEXT("Hip")), FName(TEXT("Root")), FVector(0, 0, -10));
    const TCHAR* Sockets[] = {TEXT("None"),      TEXT("HandL"),  TEXT("HandR"), TEXT("HandL2"), TEXT("HandR2"),
                              TEXT("Hip"),       TEXT("Back"),   TEXT("Belt"),  TEXT("Holster")};
    // The index is the socket number the tests pass to AttachHeldItem. Index 0 gets an empty name
    // and no socket on the skeleton, so the "None" text in the table is never read; number 5, for
    // example, becomes "Hip".
    for (INT i = 0; i < 9; ++i) {
      Hero->mSocketNames.AddItem(i == 0 ? FName() : FName(Sockets[i]));
      // Just socket 1 sits on the prop bone; all the others, the remaining hand sockets included,
      // share the hip bone. IsOn can thus tell 1 from 5 but not 5 from 6, which is why some tests
      // compare mHeldItemSocket instead.
      if (i > 0) Skeleton->AddSocket(FName(Sockets[i]), FName(i == 1 ? TEXT("Bone-L-Prop") : TEXT("Hip")));
    }
    // Two LODs with three sections each. The tests rely on these sizes: they look at LOD 1 to see
    // that a change reached more than the first LOD, and at sections 0 to 2.
    Skeleton->LODSectionCounts = {3, 3};
    Body = ConstructObject<USkeletalMeshComponent>(Hero);
    // Three empty slots make material indices 0 to 2 exist without any material asset. Visibility
    // is kept per slot, so the tests can hide slot 1 or 2 although nothing is assigned there.
    Body->Materials = {nullptr, nullptr, nullptr};
    Body->SetSkeletalMesh(Skeleton);
    Hero->Mesh = Body;
    Hero->AttachComponent(Body);
    // Kinds start at 1, so entry 0 gets no component here. The components are made but not
    // attached, and tests that expect an item to be still waiting count on that starting point.
    for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) {
      Hero->mHeldItems[Kind] = ConstructObject<UStaticMeshComponent>(Hero);
    }
  }

  UMeshComponent* Item(INT _Kind) const { return Hero->mHeldItems[_Kind]; }
  UBOOL IsOn(INT _Kind, const TCHAR* _Bone) const { return Body->IsComponentAttached(Item(_Kind), FName(_Bone)); }
  // Writes the float under the key made from the name, on the blackboard a pending attachment
  // reads its variable from. A test can so move a blend value up and down without playing an
  // animation.
  void SetOutput(const TCHAR* _Name, FLOAT _Value) {
    Hero->GetAnimationOutputBlackboard()->Write(GetAnimInputKey(FName(_Name)), &_Value, sizeof(_Value));
  }
  // Flags LOD 0 alone, which is enough for AttachHeldItem to treat the hands as hidden, as the
  // second case of the first test shows. ApplySectionFlag, by contrast, is expected to reach each
  // LOD.
  void HideHands(UBOOL _bHidden) { Body->SetSectionFlag(0, HEROSECTION_Hands, SKELSECTION_Hidden, _bHidden); }

  AHeldItemsTestHero* Hero = nullptr;
  USkeletalMeshComponent* Body = nullptr;
};

TEST_F(HeroHeldItemsTest, AnItemTakesItsSocketLosesItsOffsetsAndHidesWithTheHandsOnlyOnAHand) {
  struct FCase {
    const char* Name;
    BYTE Socket;
    UBOOL bHandsHidden, bMeshHidden;
    UBOOL bHidden;
  } const Cases[] = {
      {"hand, hands shown", 1, FALSE, FALSE, FALSE},
      {"hand, hands hidden", 1, TRUE, FALSE, TRUE},
      {"hip, hands hidden", 5, TRUE, FALSE, FALSE},
      {"hip, mesh hidden", 5, FALSE, TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Both hidden states are written for each case because the body is shared by the loop. The
    // last case, for example, needs the hands shown again after the third one hid them, or it
    // would not test the mesh alone.
    HideHands(Case.bHandsHidden);
    Body->SetHiddenGame(Case.bMeshHidden);
    // The offset has to be given again each time, since the attachment below takes it away. The
    // check on the next line makes sure the flag was really set, so that finding it clear
    // afterwards means something.
    Hero->SetHeldItemOffset(2, FVector(1, 2, 3), FRotator(0, 100, 0));
    EXPECT_EQ(Item(2)->mMeshFlags & HELDITEMFLAG_CustomOffset, HELDITEMFLAG_CustomOffset);
    Hero->AttachHeldItem(2, Case.Socket, TRUE, TRUE);
    EXPECT_TRUE(IsOn(2, Case.Socket == 1 ? TEXT("Bone-L-Prop") : TEXT("Hip")));
    EXPECT_EQ(Hero->mHeldItemSocket[2], Case.Socket);
    EXPECT_EQ(Item(2)->HiddenGame, Case.bHidden);
    EXPECT_EQ(Item(2)->Translation, FVector());
    EXPECT_EQ(Item(2)->mMeshFlags & HELDITEMFLAG_CustomOffset, 0u);
  }
}

TEST_F(HeroHeldItemsTest, PuttingTheBlackjackAwayLeavesTheSpecialMoveEvenWithoutItsComponent) {
  // With no component there is nothing to attach, yet the rest socket must still end the special
  // move. That shows the move hangs on the kind and the socket asked for, not on a successful
  // attachment.
  Hero->mHeldItems[HELDITEM_Blackjack] = nullptr;
  Hero->AttachHeldItem(HELDITEM_Blackjack, 5, FALSE, FALSE);
  EXPECT_EQ(Hero->SpecialMoveLeaves, 0) << "another socket";
  Hero->AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, FALSE, FALSE);
  EXPECT_EQ(Hero->SpecialMoveLeaves, 1);
}

TEST_F(HeroHeldItemsTest, RequestsDuringTheDeferralWaitForTheFirstTickAfterItInOrder) {
  {
    // The deferral lasts until the closing brace of this block. Within it, requests pile up and
    // even a direct UpdateAttachmentQueue leaves them alone: the count is still 2 after the call.
    FScopedComponentAttachmentDeferral Deferral;
    Hero->AttachHeldItem(2, 5, FALSE, FALSE);
    Hero->AttachHeldItem(2, 1, FALSE, FALSE);
    EXPECT_FALSE(Body->IsComponentAttached(Item(2)));
    Hero->UpdateAttachmentQueue();
    EXPECT_FALSE(Body->IsComponentAttached(Item(2))) << "still deferring";
    EXPECT_EQ(Hero->mAttachmentQueue.Queued.Num(), 2);
  }
  // The tick is used here instead of calling UpdateAttachmentQueue, so this also proves that the
  // hero's own tick empties the queue. Hip is carried out first and the hand second, which leaves
  // the item on the hand.
  Hero->TickSpecial(0.1f);
  EXPECT_TRUE(IsOn(2, TEXT("Bone-L-Prop"))) << "the later request wins";
  EXPECT_FALSE(IsOn(2, TEXT("Hip")));
  EXPECT_EQ(Hero->mAttachmentQueue.Queued.Num(), 0);
}

TEST_F(HeroHeldItemsTest, APendingAttachmentWaitsForItsVariableAndARequestOfItsKindCancelsIt) {
  SetOutput(TEXT("Blend_Bow"), 0.8f);
  // The attachment is tied to a blackboard variable: at 0.8 it stays pending, at 0.2 it is carried
  // out by the next queue update. The values lie well apart, so the exact threshold is not pinned
  // down here.
  Hero->SetPendingAttachment(FName(TEXT("Blend_Bow")), 4, 5, FALSE, FALSE);
  Hero->UpdateAttachmentQueue();
  EXPECT_FALSE(Body->IsComponentAttached(Item(4)));
  SetOutput(TEXT("Blend_Bow"), 0.2f);
  Hero->UpdateAttachmentQueue();
  EXPECT_TRUE(IsOn(4, TEXT("Hip")));
  EXPECT_FALSE(Hero->mAttachmentQueue.HasPending());

  // A direct request of the same kind drops the pending one.
  SetOutput(TEXT("Blend_Bow"), 0.8f);
  Hero->SetPendingAttachment(FName(TEXT("Blend_Bow")), 4, 1, FALSE, FALSE);
  // Kind 4 is pending for socket 1 when it is sent straight to 6. The variable then drops to 0,
  // which would let the pending request through and end on 1; staying on 6 proves it was dropped.
  Hero->AttachHeldItem(4, 6, FALSE, FALSE);
  SetOutput(TEXT("Blend_Bow"), 0.f);
  Hero->UpdateAttachmentQueue();
  EXPECT_EQ(Hero->mHeldItemSocket[4], 6);

  // A new pending attachment performs the earlier one first.
  SetOutput(TEXT("Blend_Bow"), 0.8f);
  Hero->SetPendingAttachment(FName(TEXT("Blend_Bow")), 5, 1, FALSE, FALSE);
  // There is room for one pending attachment. Kind 5 is therefore attached at once, although its
  // variable still reads 0.8, and kind 6 takes over the place and waits.
  Hero->SetPendingAttachment(FName(TEXT("Blend_Bow")), 6, 5, FALSE, FALSE);
  EXPECT_TRUE(IsOn(5, TEXT("Bone-L-Prop")));
  EXPECT_FALSE(Body->IsComponentAttached(Item(6)));

  // Begin play carries out a pending attachment whatever its variable says.
  Hero->PostBeginPlay();
  EXPECT_TRUE(IsOn(6, TEXT("Hip")));
  EXPECT_FALSE(Hero->mAttachmentQueue.HasPending());
}

TEST_F(HeroHeldItemsTest, HidingTheMeshOrTheHandsSectionHidesTheRightProps) {
  Hero->AttachHeldItem(2, 1, FALSE, FALSE);
  Hero->AttachHeldItem(5, 5, FALSE, FALSE);
  // Hiding the mesh takes both items with it, the one on the hand and the one on the hip. The
  // hands section further down hides only what sits on the prop bone, which is why the two items
  // are on different bones.
  Hero->SetMeshHidden(TRUE);
  EXPECT_TRUE(Item(2)->HiddenGame);
  EXPECT_TRUE(Item(5)->HiddenGame);
  Hero->SetMeshHidden(FALSE);
  EXPECT_FALSE(Item(2)->HiddenGame);

  TArray<INT> Hands;
  Hands.AddItem(HEROSECTION_Hands);
  Hero->ApplySectionFlag(Hands, TRUE);
  EXPECT_TRUE(Body->IsSectionFlagSet(1, HEROSECTION_Hands, SKELSECTION_Hidden)) << "every LOD";
  EXPECT_TRUE(Item(2)->HiddenGame) << "on the prop bone";
  EXPECT_FALSE(Item(5)->HiddenGame);
  Hero->ApplySectionFlag(Hands, FALSE);
  EXPECT_FALSE(Item(2)->HiddenGame);
}

TEST_F(HeroHeldItemsTest, TheBodyHidesItsListedPartsForAnExternalViewAndComesBack) {
  Hero->mBodyVariation.mHiddenSections = {0, 2};
  Hero->mBodyVariation.mHiddenMaterials = {1};
  // Put on its rest socket first, so the check after hiding sees a real detachment and not an item
  // that was never attached.
  Hero->AttachHeldItem(HELDITEM_Kind4, HELDSOCKET_Kind4Rest, FALSE, FALSE);
  Hero->HideBodyForExternalView();
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_BodyHiddenForExternalView);
  for (INT LOD = 0; LOD < 2; ++LOD) {
    EXPECT_FALSE(Body->GetSection(LOD, 0)->bVisible);
    EXPECT_TRUE(Body->GetSection(LOD, 1)->bVisible);
    EXPECT_FALSE(Body->GetSection(LOD, 2)->bVisible);
  }
  EXPECT_FALSE(Body->IsMaterialVisible(1));
  EXPECT_TRUE(Body->IsMaterialVisible(0));
  EXPECT_FALSE(Body->IsComponentAttached(Item(HELDITEM_Kind4)));

  {
    // While the engine defers, the kind-4 item waits in the queue.
    FScopedComponentAttachmentDeferral Deferral;
    // The flag, sections and materials come back inside the deferral; just the item is held back.
    // The checks after the block confirm this before UpdateAttachmentQueue brings the item to its
    // rest socket.
    Hero->ShowBodyAfterExternalView();
    EXPECT_FALSE(Body->IsComponentAttached(Item(HELDITEM_Kind4)));
  }
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_BodyHiddenForExternalView);
  EXPECT_TRUE(Body->GetSection(1, 2)->bVisible);
  EXPECT_TRUE(Body->IsMaterialVisible(1));
  Hero->UpdateAttachmentQueue();
  EXPECT_EQ(Hero->mHeldItemSocket[HELDITEM_Kind4], HELDSOCKET_Kind4Rest);
  EXPECT_TRUE(Body->IsComponentAttached(Item(HELDITEM_Kind4)));

  // The engine's switch keeps every part shown.
  GNoHideBodyForExternalView = TRUE;
  // The switch is a global, so it is put back right after the one call that needs it; otherwise
  // later tests would find the body never hidden. With it on, the item stays attached too.
  Hero->HideBodyForExternalView();
  GNoHideBodyForExternalView = FALSE;
  EXPECT_TRUE(Body->GetSection(0, 0)->bVisible);
  EXPECT_TRUE(Body->IsComponentAttached(Item(HELDITEM_Kind4)));

  // ShowWholeBody clears the section flags too.
  Body->SetSectionVisible(0, 1, FALSE, FALSE, FALSE);
  HideHands(TRUE);
  Body->SetMaterialVisible(2, FALSE);
  // Three different kinds of hiding are in force at this point: a section's visibility, the hidden
  // flag on the hands and a material slot. One call has to undo all of them, whoever set them.
  Hero->ShowWholeBody();
  EXPECT_TRUE(Body->GetSection(0, 1)->bVisible);
  EXPECT_FALSE(Hero->IsHandsSectionHidden());
  EXPECT_TRUE(Body->IsMaterialVisible(2));
}

TEST_F(HeroHeldItemsTest, TheProxyLightFollowsTheSetUpsAndTheSwitchSoundPlaysOnAChange) {
  FGloamPostProcessEffectManager* Lights = Game->PostProcessManagerWrapper->mEffectManager;
  Hero->mSoundSettings = ConstructObject<UGloamHeroSoundSettings>(Level->GetPackage());
  Hero->mSoundSettings->mLightSwitchEvent = MakeEvent(TEXT("Play_LightSwitch"));
  UGloamProxyLightSettings* Alternate = ConstructObject<UGloamProxyLightSettings>(Level->GetPackage());
  Alternate->mFlags = UGloamProxyLightSettings::LIGHTFLAG_Enabled;
  Alternate->mParameters.Flags = 1;
  Alternate->mParameters.Value = 5.f;
  Hero->mLightSettingsAlternate = Alternate;
  // This set-up keeps its flags as constructed, without the enable bit, while the alternate one
  // has it. Going to the default state is thereby the way to have no light at all.
  Hero->mLightSettingsDefault = ConstructObject<UGloamProxyLightSettings>(Level->GetPackage());

  Hero->SetLightStateAlternate();
  EXPECT_EQ(Hero->mLightState, HEROLIGHTSTATE_Alternate);
  const FGloamPostProcessEffectEntry* Light = Lights->FindEffect(Hero->mProxyLightHandle);
  ASSERT_NE(Light, nullptr);
  EXPECT_EQ(Light->mContext, Hero);
  EXPECT_EQ(Light->mPriority, HEROLIGHT_Priority);
  EXPECT_STREQ(*Light->mName, "ProxyLight");
  const FGloamPostProcessProxyLightParams* Layer =
      Lights->FindLayerParams<FGloamPostProcessProxyLightParams>(Hero->mProxyLightHandle);
  ASSERT_NE(Layer, nullptr);
  EXPECT_EQ(Layer->Value, 5.f);
  const INT First = Hero->mProxyLightHandle;
  // The state is already Alternate. The light is still made anew under another handle, but the
  // sound belongs to a change of state, so the count of posted events stays at 1.
  Hero->SetLightStateAlternate();
  EXPECT_NE(Hero->mProxyLightHandle, First) << "made again";
  FPostProcessSettings View;
  // The replaced light is not removed on the spot; it turns inactive when the manager updates. A
  // step of 0 seconds is enough for that, and the same holds for the second light below.
  Lights->Update(0.f, Hero, View);
  EXPECT_TRUE(Lights->IsEffectInactive(First)) << "the old one fades out";
  EXPECT_EQ(CallsOf(AK::Headless::ECallKind::PostEvent).size(), 1u) << "one change of state, one sound";

  // A set-up without its enable bit leaves no light; the blackjack and the secondary mesh go back.
  const INT Second = Hero->mProxyLightHandle;
  Hero->SetLightStateDefault();
  EXPECT_EQ(Hero->mLightState, HEROLIGHTSTATE_Default);
  EXPECT_EQ(Hero->mProxyLightHandle, -1);
  Lights->Update(0.f, Hero, View);
  EXPECT_TRUE(Lights->IsEffectInactive(Second));
  EXPECT_EQ(CallsOf(AK::Headless::ECallKind::PostEvent).size(), 2u);
  EXPECT_EQ(Hero->SpecialMoveLeaves, 2) << "the light's own and the blackjack's";
  EXPECT_TRUE(IsOn(HELDITEM_Blackjack, TEXT("Hip")));
  EXPECT_EQ(Hero->mHeldItemSocket[HELDITEM_SecondaryMesh], HELDSOCKET_SecondaryRest);

  // A blinding light: a timed Blind layer at the value.
  Hero->AddBlindingLight(Hero, 0.75f);
  // The call hands back no handle here, so the effect is found through the manager's counter: the
  // last handle given out is one below the next. Nothing else may add an effect between the two
  // lines.
  const INT BlindHandle = Lights->mNextHandle - 1;
  const FGloamPostProcessEffectEntry* Blind = Lights->FindEffect(BlindHandle);
  ASSERT_NE(Blind, nullptr);
  EXPECT_EQ(Blind->mDuration, HEROLIGHT_BlindingDuration);
  EXPECT_STREQ(*Blind->mName, "Blind");
  const FGloamPostProcessBlindParams* BlindLayer = Lights->FindLayerParams<FGloamPostProcessBlindParams>(BlindHandle);
  ASSERT_NE(BlindLayer, nullptr);
  EXPECT_EQ(BlindLayer->Flags & 1u, 1u);
  EXPECT_EQ(BlindLayer->Amount, 0.75f);

  // Leaving the world lets go of the light at once.
  Hero->SetLightStateAlternate();
  const INT Last = Hero->mProxyLightHandle;
  Level->GetWorld()->DestroyActor(Hero);
  Hero->ConditionalBeginDestroy();
  // HasEffect is asked here, not IsEffectInactive as before. When the hero goes, its light must be
  // gone without a further Update, with no fading entry left that still names the hero as context.
  EXPECT_FALSE(Lights->HasEffect(Last));
}

TEST_F(HeroHeldItemsTest, APickUpSoundsOfItsOwnItemOrCollectionElseOfItsHeaviestClass) {
  Hero->mSoundSettings = ConstructObject<UGloamHeroSoundSettings>(Level->GetPackage());
  UAkEvent* Collection = MakeEvent(TEXT("Collection"));
  UAkEvent* Classes[3] = {MakeEvent(TEXT("Light")), MakeEvent(TEXT("Medium")), MakeEvent(TEXT("Heavy"))};
  UAkEvent* Own = MakeEvent(TEXT("Own"));
  Hero->mSoundSettings->mPickUpCollectionEvent = Collection;
  for (INT i = 0; i < 3; ++i) Hero->mSoundSettings->mPickUpWeightEvents[i] = Classes[i];
  auto MakeItem = [&](BYTE _Weight, UAkEvent* _Event) {
    UGloamInventoryItemSettings* Item = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage());
    Item->mWeightClass = _Weight;
    Item->mPickUpEvent = _Event;
    return Item;
  };
  UGloamInventoryItemSettings* Light = MakeItem(0, nullptr);
  UGloamInventoryItemSettings* Heavy = MakeItem(2, nullptr);
  UGloamInventoryItemSettings* Heavier = MakeItem(3, nullptr);
  UGloamInventoryItemSettings* Voiced = MakeItem(0, Own);
  UGloamInventoryItemSettings* Special = MakeItem(0, nullptr);
  Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Level->GetPackage());
  UGSOCollection* Set = ConstructObject<UGSOCollection>(Level->GetPackage());
  // The item itself says nothing about being special; it counts as a collection item because it is
  // in this set, which the game's item database lists. The lookup needs both links.
  Set->mItems.AddItem(Special);
  Game->ItemDatabase->mCollections.AddItem(Set);

  struct FCase {
    const char* Name;
    std::vector<UGloamInventoryItemSettings*> Items;
    UAkEvent* Expected;
  } const Cases[] = {
      {"classes 0 and 2", {Light, Heavy}, Classes[2]},
      {"own event wins", {Light, Heavy, Voiced}, Own},
      {"collection wins over weight", {Heavy, Special}, Collection},
      {"heavier than 2 is silent", {Heavier}, nullptr},
      {"nothing", {}, nullptr},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TArray<FGloamSOItemHandle> Handles;
    for (UGloamInventoryItemSettings* Item : Case.Items) Handles.AddItem(FGloamSOItemHandle{Item, 1});
    EXPECT_EQ(Hero->GetPickUpSound(Handles), Case.Expected);
  }
  Hero->mSoundSettings = nullptr;
  TArray<FGloamSOItemHandle> Handles;
  Handles.AddItem(FGloamSOItemHandle{Voiced, 1});
  EXPECT_EQ(Hero->GetPickUpSound(Handles), nullptr) << "no sound settings, no sound";
}

// The hero's focus upgrade manager finds its focus upgrade in the hero's inventory.
void OwnFocusUpgrade(AGloamPawn_Hero* _Hero) {
  auto* Focus = Cast<UGloamFocusUpgradeManager>(_Hero->mUpgradeManagers[HEROUPGRADES_Second]);
  // An ASSERT returns from the function it stands in and needs that function to return void, so
  // the helper reports its failure through gtest and not through a result.
  ASSERT_TRUE(Focus && _Hero->mInventory);
  Focus->mUpgrades = ConstructObject<UGloamUpgrades>(_Hero, FName(TEXT("FocusTestUpgrades")));
  Focus->mUpgrades->mFocusUpgrade = ConstructObject<UGloamInventoryItemSettings>(_Hero, FName(TEXT("Upgrade_Focus")));
  // The manager compares its own focus upgrade with what the inventory holds, so the same item
  // object goes to both. Setting only mFocusUpgrade would leave the upgrade known but not owned.
  _Hero->mInventory->AddItem(Focus->mUpgrades->mFocusUpgrade, 1, FALSE);
}

TEST_F(HeroHeldItemsTest, TrackedItemsStartTheirTutorialListsOnceUnlessTheOptionKeepsThemOff) {
  Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
  UGloamObjectiveManager* Objectives = ConstructObject<UGloamObjectiveManager>(Level->GetPackage());
  Game->mObjectiveManager = Objectives;
  Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Level->GetPackage());
  UGloamObjectiveGoal* Lists[2];
  UGloamObjectiveStep* Goal = ConstructObject<UGloamObjectiveStep>(Level->GetPackage());
  for (INT k = 0; k < 2; ++k) {
    Lists[k] = ConstructObject<UGloamObjectiveGoal>(Level->GetPackage());
    Lists[k]->mChildren.AddItem(ConstructObject<UGloamObjective>(Level->GetPackage()));
    Hero->mHeroSettings->mTutorialLists[k] = Lists[k];
  }
  // The step is placed two levels below list 0, under its first child. Its record becoming active
  // later shows that starting a list goes down through the entries, not just to the first level.
  Lists[0]->mChildren(0)->mChildren.AddItem(Goal);
  UGloamInventoryItemSettings* Tracked[2] = {ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage()),
                                             ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage())};
  Hero->mEquipment->mTrackedItems[0] = Tracked[0];
  Hero->mEquipment->mTrackedItems[1] = Tracked[1];
  AGSOPickUpObject* Loot[2];
  for (INT k = 0; k < 2; ++k) {
    Loot[k] = Cast<AGSOPickUpObject>(Level->Spawn(AGSOPickUpObject::StaticClass(), FVector(100, 0, 0)));
    ASSERT_NE(Loot[k], nullptr);
    GiveLoot(Loot[k], Tracked[k], 1);
  }

  EXPECT_FALSE(Hero->IsTutorialListDone(0));
  EXPECT_FALSE(Hero->IsTutorialListActive(0));
  // Custom option 5 keeps the tutorials off.
  Game->CustomHardestModeManager->SetSwitch(CHM_NoRessource, TRUE);
  // Keeping the tutorials off does not stop the pick-up itself: the object still loses its
  // interactive flag. The same object can be handed in again below, because the call does not ask
  // for that flag.
  Hero->OnPickUpObject(Loot[0]);
  EXPECT_FALSE(Hero->IsTutorialListActive(0));
  EXPECT_EQ(Loot[0]->mInteractionFlags & AGSOPickUpObject::PICKUPFLAG_Interactive, 0u) << "no longer interactive";
  Game->CustomHardestModeManager->SetSwitch(CHM_NoRessource, FALSE);
  Hero->OnPickUpObject(Loot[0]);
  EXPECT_TRUE(Hero->IsTutorialListActive(0));
  EXPECT_EQ(Objectives->GetObjectiveRecordOf(Goal)->mState, GLOAMOBJ_Active) << "sub-entries too";

  // The focus list waits for focus to be available: the hero owns its upgrade and the custom mode
  // leaves it.
  Hero->OnPickUpObject(Loot[1]);
  EXPECT_FALSE(Hero->IsTutorialListActive(1)) << "without the focus upgrade";
  OwnFocusUpgrade(Hero);
  Game->CustomHardestModeManager->SetSwitch(CHM_NoFocus, TRUE);
  Hero->OnPickUpObject(Loot[1]);
  EXPECT_FALSE(Hero->IsTutorialListActive(1)) << "custom switch 4";
  Game->CustomHardestModeManager->SetSwitch(CHM_NoFocus, FALSE);
  Hero->OnPickUpObject(Loot[1]);
  EXPECT_TRUE(Hero->IsTutorialListActive(1));

  // A list with a completed entry is done and not started again; a missing list is done.
  Lists[0]->mChildren(0)->SetState(GLOAMOBJ_Completed, FALSE);
  EXPECT_TRUE(Hero->IsTutorialListDone(0));
  // The tracked item is picked up again with the list done. If the list were started a second
  // time, the entry would go back to active; it has to stay completed.
  Hero->OnPickUpObject(Loot[0]);
  EXPECT_EQ(Objectives->GetObjectiveRecordOf(Lists[0]->mChildren(0))->mState, GLOAMOBJ_Completed);
  // Without a list there is nothing to show, so it counts as done and as not active. A caller that
  // starts lists which are not done therefore never gets to use the null pointer.
  Hero->mHeroSettings->mTutorialLists[1] = nullptr;
  EXPECT_TRUE(Hero->IsTutorialListDone(1));
  EXPECT_FALSE(Hero->IsTutorialListActive(1));
}

TEST_F(HeroHeldItemsTest, APickUpTellsTheBusWhatWasTakenFromWhatWhileThePublisherIsOn) {
  UGloamInventoryItemSettings* Key = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage());
  AGSOPickUpObject* Loot = Cast<AGSOPickUpObject>(Level->Spawn(AGSOPickUpObject::StaticClass(), FVector(80, 0, 0)));
  ASSERT_NE(Loot, nullptr);
  GiveLoot(Loot, Key, 2);
  UHeldItemsTestLootReceiver* Receiver = ConstructObject<UHeldItemsTestLootReceiver>(Level->GetPackage());
  UBroadcastSubscriber* Subscriber = ConstructObject<UBroadcastSubscriber>(Level->GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Level->GetPackage());
  Hero->mBroadcastPublisher->SetChannel(0x2020000);

  // The first pick-up happens before the subscription, so the receiver must record nothing, and
  // the message must not be kept for later: after the second pick-up there is one record, not two.
  Hero->OnPickUpObject(Loot);
  EXPECT_TRUE(Receiver->Looted.empty()) << "nobody listens yet";
  Subscriber->Subscribe(0x2020005);
  Hero->OnPickUpObject(Loot);
  ASSERT_EQ(Receiver->Looted.size(), 1u);
  EXPECT_EQ(Receiver->Looted[0], Loot);
  // This is the number of entries in the list, not the number of items. The loot is one entry with
  // a count of 2, so 1 is right.
  EXPECT_EQ(Receiver->Items[0], 1);
  EXPECT_EQ(Receiver->FirstItem, Key);
  // Both ends are taken off the bus before the test ends, so that messages from later tests do not
  // reach this receiver.
  Subscriber->UnsubscribeAll();
  Hero->mBroadcastPublisher->UnregisterPublisher();
}

TEST_F(HeroHeldItemsTest, SmartObjectsHoldTheAnimationUntilTheCleanUp) {
  UGloamAnimationSubTreesComponent* Owner = Hero->mAnimationSubTrees;
  ASSERT_NE(Owner, nullptr);
  UAnimSet* Set = ConstructObject<UAnimSet>(Level->GetPackage());
  UAnimTree* Tree = ConstructObject<UAnimTree>(Level->GetPackage());
  Owner->mSlotKeys[2] = FName(TEXT("SO_Upper"));
  EXPECT_FALSE(Hero->IsInteracting());

  Hero->AddSubAnimTreeAnimSet(Set);
  // The same set is added twice on purpose. It may appear once on the body and once in the
  // component's own list, so that the clean-up removes it completely.
  Hero->AddSubAnimTreeAnimSet(Set);
  EXPECT_EQ(Body->AnimSets.Num(), 1) << "no duplicates";
  EXPECT_EQ(Owner->mAnimSets.Num(), 1);
  Hero->SetSubAnimTree(Tree, 2, TRUE);
  EXPECT_EQ(Hero->GetSOSubtreeBlackboardKey(2), FName(TEXT("SO_Upper")));
  EXPECT_TRUE(Hero->IsInteracting());
  Hero->SetAnimationControlMode(3);

  // Without the player controller only the non-virtual form answers.
  AController* Player = Hero->Controller;
  // The controller is taken away while the sub-tree is still set. IsInteracting needs both,
  // IsInteractingWithSubTrees just the sub-tree. The pointer is put back before the clean-up,
  // which runs on a complete hero.
  Hero->Controller = nullptr;
  EXPECT_FALSE(Hero->IsInteracting());
  EXPECT_TRUE(Hero->IsInteractingWithSubTrees());
  Hero->Controller = Player;

  // Undoes all three holds at once: control mode 3 goes to 1, slot 2 loses its tree, and the set
  // leaves both the body and the component's list. IsInteracting turns FALSE as a result.
  Hero->ForceSOAnimationCleanUp();
  EXPECT_EQ(Owner->mControlMode, 1);
  EXPECT_EQ(Owner->mSubTrees[2], nullptr);
  EXPECT_EQ(Body->AnimSets.Num(), 0);
  EXPECT_EQ(Owner->mAnimSets.Num(), 0);
  EXPECT_FALSE(Hero->IsInteracting());

  // The interaction component's smart object, while it is active.
  AGSOPickUpObject* Object = Cast<AGSOPickUpObject>(Level->Spawn(AGSOPickUpObject::StaticClass(), FVector(50, 0, 0)));
  // Having a current object is not enough; it is reported only while the query is active. That is
  // checked by setting the two fields one after the other, with a question in between.
  Hero->mInteractionComponent->mCurrentObject = Object;
  EXPECT_EQ(Hero->GetInteractingSmartObject(), nullptr);
  Hero->mInteractionComponent->mbActiveQuery = 1;
  EXPECT_EQ(Hero->GetInteractingSmartObject(), Object);
  EXPECT_TRUE(Hero->IsInteracting());
}

TEST_F(HeroHeldItemsTest, TheDetachBlackjackNotifyPutsTheBlackjackAwayUnlessThe3CTakesIt) {
  Hero->AttachHeldItem(HELDITEM_Blackjack, 1, FALSE, FALSE);
  FAnimNotifyEventRecord Event;
  Event.EventName = FName(TEXT("DetachBlackjack"));
  // Nothing in this test takes the event, so the hero handles it. The blackjack started on the
  // hand, and only reaching its rest socket counts as leaving the special move, hence exactly 1.
  Hero->OnAnimationEvent(Event, nullptr);
  EXPECT_EQ(Hero->mHeldItemSocket[HELDITEM_Blackjack], HELDSOCKET_BlackjackRest);
  EXPECT_TRUE(IsOn(HELDITEM_Blackjack, TEXT("Hip")));
  EXPECT_EQ(Hero->SpecialMoveLeaves, 1);
}

TEST_F(HeroHeldItemsTest, ANewBodyMeshGoesOnTheSameComponent) {
  USkeletalMesh* Other = ConstructObject<USkeletalMesh>(Level->GetPackage());
  Other->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // One LOD with four sections differs from the fixture's two with three, so the section count
  // read later proves that the component took over the new mesh's data and not just its pointer.
  Other->LODSectionCounts = {4};
  Hero->SetBodyMesh(Other);
  EXPECT_EQ(Hero->Mesh, Body);
  EXPECT_EQ(Body->SkeletalMesh, Other);
  EXPECT_TRUE(Body->IsAttached());
  EXPECT_EQ(Body->GetNumSections(0), 4);

  // None, or an asset on its way out, changes nothing.
  Hero->SetBodyMesh(nullptr);
  USkeletalMesh* Dying = ConstructObject<USkeletalMesh>(Level->GetPackage());
  Dying->MarkPendingKill();
  Hero->SetBodyMesh(Dying);
  EXPECT_EQ(Body->SkeletalMesh, Other);
}

TEST_F(HeroHeldItemsTest, TheRopeFollowsTheHeroAndTheEffectChangesOnlyWithItsTemplate) {
  // Showing a rope that does not exist must simply do nothing, and so must spawning without a
  // class. Both calls come before the class is set to cover that.
  Hero->ShowVNRope(TRUE);
  Hero->SpawnVNRope();
  EXPECT_EQ(Hero->mVNRope, nullptr) << "no rope class";
  Hero->mVNRopeClass = AHeldItemsTestRope::StaticClass();
  Hero->SpawnVNRope();
  ASSERT_NE(Hero->mVNRope, nullptr);
  EXPECT_EQ(Hero->mVNRope->Owner, Hero);
  EXPECT_EQ(Hero->mVNRope->Instigator, Hero);
  EXPECT_EQ(Hero->mVNRope->Base, Hero);
  Hero->ShowVNRope(FALSE);
  EXPECT_TRUE(Hero->mVNRope->bHidden);
  Hero->ShowVNRope(TRUE);
  EXPECT_FALSE(Hero->mVNRope->bHidden);
  EXPECT_EQ(Hero->mVNRope->Location, Hero->Location);

  UParticleSystem* Sparks = ConstructObject<UParticleSystem>(Level->GetPackage());
  TArray<FParticleSysParam> Parameters(1);
  Parameters(0).Name = FName(TEXT("Size"));
  Hero->PlayEffect(Sparks, Parameters);
  UParticleSystemComponent* Effect = Hero->mEffectComponent;
  ASSERT_NE(Effect, nullptr);
  EXPECT_TRUE(Hero->Components.ContainsItem(Effect));
  EXPECT_EQ(Effect->Template, Sparks);
  EXPECT_TRUE(Effect->bIsActive);
  EXPECT_EQ(Effect->InstanceParameters.Num(), 1);
  // A null template stops the effect but keeps the component for the next one. The pointer
  // comparison below would fail if the component were thrown away and made again.
  Hero->PlayEffect(nullptr, TArray<FParticleSysParam>());
  EXPECT_EQ(Hero->mEffectComponent, Effect) << "made once";
  EXPECT_EQ(Effect->Template, nullptr);
  EXPECT_FALSE(Effect->bIsActive);
}

TEST_F(HeroHeldItemsTest, TheFirstPersonSetHidesItsSectionsUnlessTheDebugOptionShowsThem) {
  Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
  // The fixture's hero was spawned before this menu existed, so two more are spawned now that it
  // does. Each could add the option, and the count below must still come out as 1.
  for (INT Spawned = 0; Spawned < 2; ++Spawned) {
    ASSERT_TRUE(Level->SpawnPawn(FVector(300.f * (Spawned + 1), 0, 100), 30.f, 80.f, NAME_None, AHeldItemsTestHero::StaticClass(),
                                 AGloamPlayerController::StaticClass()));
  }
  INT Options = 0;
  if (const FCheatMenuCategory* Animation = Game->CheatMenu->FindCategory(TEXT("Animation"))) {
    for (const FCheatMenuParameter* Parameter : Animation->Parameters) Options += Parameter->Name == TEXT("Show hidden first person materials") ? 1 : 0;
  }
  EXPECT_EQ(Options, 1) << "one option whatever the number of heroes";
  const FCheatMenuParameter* Option = Game->CheatMenu->FindParameter(TEXT("Animation"), TEXT("Show hidden first person materials"));
  ASSERT_NE(Option, nullptr);
  // The menu entry holds the address of the global, not a copy. That is how SetBoolValue further
  // down changes what ApplyMaterialSlotParams reads.
  EXPECT_EQ(Option->BoolValue, &GGloamShowHiddenFirstPersonMaterials);

  FGloamBodyVariation Set;
  Set.mMaterialSlotParams = {2};
  ASSERT_TRUE(Hero->mbFirstPersonMode);
  Hero->SetMaterialSlotParams(Set);
  EXPECT_TRUE(Body->IsSectionFlagSet(0, 2, SKELSECTION_Hidden));
  EXPECT_FALSE(Body->IsSectionFlagSet(0, 1, SKELSECTION_Hidden));
  Game->CheatMenu->SetBoolValue(TEXT("Animation"), TEXT("Show hidden first person materials"), TRUE);
  ASSERT_TRUE(GGloamShowHiddenFirstPersonMaterials);
  Hero->ApplyMaterialSlotParams(TRUE);
  EXPECT_FALSE(Body->IsSectionFlagSet(1, 2, SKELSECTION_Hidden));
  // The global outlives the test, so it is cleared by hand. It is also needed right here, since
  // the next call has to hide section 2 again.
  GGloamShowHiddenFirstPersonMaterials = FALSE;

  // Seen from outside, the same set leaves the whole body drawn; back in first person it hides again.
  Hero->ApplyMaterialSlotParams(TRUE);
  ASSERT_TRUE(Body->IsSectionFlagSet(0, 2, SKELSECTION_Hidden));
  // The mode is changed without telling the body, so section 2 stays flagged until the set is
  // applied. SetMaterialSlotParams must therefore clear flags as well as set them, on both LODs.
  Hero->mbFirstPersonMode = 0;
  Hero->SetMaterialSlotParams(Set);
  EXPECT_FALSE(Body->IsSectionFlagSet(0, 2, SKELSECTION_Hidden));
  EXPECT_FALSE(Body->IsSectionFlagSet(1, 2, SKELSECTION_Hidden));
  Hero->mbFirstPersonMode = 1;
  Hero->SetMaterialSlotParams(Set);
  EXPECT_TRUE(Body->IsSectionFlagSet(1, 2, SKELSECTION_Hidden));
}

}  // namespace
