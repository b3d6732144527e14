// The hero's reactions: bus messages and XP rewards, hits, elements, barks, being caught and the
// pushes of what it runs into.
#include "BarkTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "GSOPickUpObject.h"
#include "Gloam3CSettingsEvasion.h"
#include "GloamBarkManager.h"
#include "GloamCommandManager.h"
#include "GloamElements.h"
#include "GloamEquipment.h"
#include "GloamHurtReaction.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamUIGem.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamUINotifierSystem.h"
#include "GloamCritterBase.h"
#include "GloamPawn_Hero.h"
#include "UnSkeletalMeshComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSurfaceTypes.h"
#include "GloamUpgradeManager.h"
#include "UpgradeTestSupport.h"
#include "GloamVerozada.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include "GloamUpgradeManager.h"
#include "UpgradeTestSupport.h"

#include "FocusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A hero whose dodge and combat-defence settings the test sets.
class ATestEvadingHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestEvadingHero, AGloamPawn_Hero, 0, HeroMessagesHitsTest)

public:
  // Null means that no such settings are active. A test switches evasion on by pointing one of
  // these two at a settings object, without having to bring the 3C into a real dodge or defence.
  UObject* Dodge = nullptr;
  UObject* Defence = nullptr;
  INT StateKind = -1;
  // Replaces the real state check with a comparison against one number. It starts at -1, a kind no
  // test asks for, so the hero is in no special movement state until a test says so.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return _Kind == StateKind; }
  const UObject* GetActiveDodgeSettings() const override { return Dodge; }
  const UObject* GetActiveCombatDefenceSettings() const override { return Defence; }
};
IMPLEMENT_CLASS(ATestEvadingHero) {}

// Takes the hero's hit events; consumes the received one or marks it handled when asked.
class UTestHitEventHandler : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestHitEventHandler, UObject, 0, HeroMessagesHitsTest)

public:
  UBOOL bConsume = FALSE;
  UBOOL bMarkHandled = FALSE;
  UBOOL ConsumedResult = FALSE;
  INT Received = 0;
  INT Applied = 0;
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (_Event.IsType(FGloam3CEvent_HitReceived::StaticType())) {
      ++Received;
      auto& Event = static_cast<FGloam3CEvent_HitReceived&>(_Event);
      // The three settings act separately: the return value decides whether the hit ends here,
      // mResult is the answer the hero then gives, and mbHandled lets the hit go on but holds back
      // the hurt reaction.
      Event.mbHandled = bMarkHandled;
      Event.mResult = ConsumedResult;
      return bConsume;
    }
    // Counted but never consumed, whatever bConsume says. The count tells a test whether the hit
    // got as far as its last stage.
    if (_Event.IsType(FGloam3CEvent_HitApplied::StaticType())) ++Applied;
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestHitEventHandler) { IMPLEMENTS(IGloam3CEventHandler); }

// Counts the hits it gets.
class ATestHitTarget : public AActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(ATestHitTarget, AActor, 0, HeroMessagesHitsTest)

public:
  std::vector<FGloamHitDescription> Hits;
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    // Kept as a copy, because the description belongs to the caller and may be gone when the test
    // looks at it.
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestHitTarget) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

// Counts the hit events it is told of.
class UTestHitEvent : public UGloamSeqEvt_Hit {
  // The class adds nothing of its own; the count the test reads, mHitCount, comes from the base
  // class.
  DECLARE_CLASS(UTestHitEvent, UGloamSeqEvt_Hit, 0, HeroMessagesHitsTest)
};
IMPLEMENT_CLASS(UTestHitEvent) {}

// An NPC whose catch test the test sets.
class ATestCatchingNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ATestCatchingNPC, AGloamPawn_NPC, 0, HeroMessagesHitsTest)

public:
  UBOOL bAccepts = TRUE;
  // Ignores where the catch takes place, so OnCaughtByNPC can be tried both ways without arranging
  // positions.
  UBOOL AcceptsCatch(const FVector&, const FVector&) override { return bAccepts; }
};
IMPLEMENT_CLASS(ATestCatchingNPC) {}

namespace {

// Distinct amounts, so a wrong field shows.
void FillXP(UGloamXPSettings* _XP) {
  _XP->BarricadeShieldKilled = 11;
  _XP->HeadShotKill = 12;
  _XP->HeadShotStun = 13;
  _XP->CritterKilled = 14;
  _XP->LootPickPocketed = 15;
  _XP->PickLockCompleted = 16;
  _XP->FrameSearchSuccess = 17;
  _XP->BookSearchSuccess = 18;
  _XP->TrapDeactivated = 19;
}

// Writes each notice as reason=count, with blanks between, in the order they came. A killed shield
// with a head shot gives "HUD_XP_BarricadeShieldKilled=11 HUD_XP_HeadShotKill=12"; no notice gives
// an empty string, so one comparison also rules out extra rewards.
std::string Rewards(const UGloamInventorySystem* _Inventory) {
  std::string Out;
  for (const FGloamInventoryNotice& Notice : _Inventory->mNotices) {
    if (!Out.empty()) Out += " ";
    Out += std::string(*Notice.mReason.ToString()) + "=" + std::to_string(Notice.mCount);
  }
  return Out;
}

FBroadcastMessage MakeMessage(INT _Channel, const std::vector<FBroadcastValue>& _Values) {
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  Message.ValueCount = (INT)_Values.size();
  // The message points into the caller's vector and owns nothing. A list written inside the call
  // to OnMessage lives until that full statement ends, which is long enough; a message kept in a
  // variable would need its own vector.
  Message.Values = _Values.empty() ? nullptr : _Values.data();
  return Message;
}

class HeroMessagesHitsTest : public testing::Test {
protected:
  void SetUp() override {
    GDeltaTime = Frame30Hz;
    // SetUp runs for each test, but the package stays registered for the whole process. The check
    // keeps the classes from being registered twice.
    if (!UObject::IsNativePackageRegistered(TEXT("HeroMessagesHitsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HeroMessagesHitsTest"), [](FNativePackageContents& P) {
        P.Class<ATestEvadingHero>();
        P.Class<UTestHitEventHandler>();
        P.Class<ATestHitTarget>();
        P.Class<UTestHitEvent>();
        P.Class<ATestCatchingNPC>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    // The world must know its game before Init runs and before the hero is spawned, since both may
    // look the game up through the world info.
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    Hero = Cast<ATestEvadingHero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                  ATestEvadingHero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Hero->mXPSettings = ConstructObject<UGloamXPSettings>(Level.GetPackage());
    FillXP(Hero->mXPSettings);
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    // Rewards come in as the item "Core_XP", which the game's database must know.
    auto* XP = ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(NAME_Core_XP));
    Game->ItemDatabase->mItemsByName.Set(XP->GetFName(), XP);
    Handler = ConstructObject<UTestHitEventHandler>();
    // The handler is hung into the hero's 3C for all tests. With its default settings it just
    // counts and lets each hit pass, so tests that do not care about it are not affected.
    Hero->m3CComponentManager->AddEventHandler(Handler);
  }

  // A hit on the victim's component, with the material's body part.
  FGloamHitDescription HitOn(AActor* _Victim, UObject* _Source, BYTE _BodyPart, DWORD _HitFlags, UBOOL _bProperty = TRUE) {
    FGloamHitDescription Hit;
    Hit.Source = _Source;
    // A null victim gives a null component, which is how a test makes a hit that struck nobody.
    // The victim is carried through its collision component, so it must have one to be found.
    Hit.HitComponent = _Victim ? _Victim->CollisionComponent : nullptr;
    Hit.mHitFlags = _HitFlags;
    UPhysicalMaterial* Material = ConstructObject<UPhysicalMaterial>(Level.GetPackage());
    // Without the property the hit still has a material but no body part, and then nothing can be
    // recognised as a head, whatever number was passed in.
    if (_bProperty) {
      auto* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Material);
      Property->mImpactKind = _BodyPart;
      Material->PhysicalMaterialProperty = Property;
    }
    Hit.PhysMaterial = Material;
    return Hit;
  }

  // A critter is struck through its body.
  AActor* SpawnCritter(const FVector& _Location) {
    AGloamDog* Dog = Level.Spawn<AGloamDog>(_Location);
    if (!Dog) return nullptr;
    Dog->mMesh = ConstructObject<USkeletalMeshComponent>(Dog);
    Dog->AttachComponent(Dog->mMesh);
    // HitOn takes the victim's CollisionComponent, so the mesh has to be made the collision
    // component too. Attaching it alone would leave the hit without a victim.
    Dog->CollisionComponent = Dog->mMesh;
    return Dog;
  }

  void SendHitResult(const FGloamHitDescription& _Hit, FLOAT _Before, FLOAT _After) {
    // The hit travels as a bare address, and the cast is there because MakePointer takes a
    // non-const pointer. The message is handled within the call below, so the caller's hit need
    // not live any longer.
    const std::vector<FBroadcastValue> Values = {FBroadcastValue::MakePointer(const_cast<FGloamHitDescription*>(&_Hit)),
                                                 FBroadcastValue::MakeFloat(_Before), FBroadcastValue::MakeFloat(_After)};
    Hero->OnMessage(MakeMessage(BROADCAST_HitResult, Values));
  }

  AGloamPawn_NPC* SpawnNPC(UClass* _Class = AGloamPawn_NPC::StaticClass()) {
    return Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(300, 0, 80.5f), 30.f, 80.f, NAME_None, _Class));
  }

  // Damage words: the value, multiplier 1 and the flags.
  static FGloamHitDescription DamageHit(FLOAT _Damage, DWORD _DamageFlags) {
    FGloamHitDescription Hit;
    // The multiplier is 1, so the damage a test passes in is the amount before any upgrade. The
    // flags are what later decides about evasion, focus and reaction.
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_Damage, 1.f, _DamageFlags);
    return Hit;
  }

  FTestLevelBuilder Level{TEXT("HeroMessagesMap")};
  AGloamGameInfo* Game = nullptr;
  ATestEvadingHero* Hero = nullptr;
  UTestHitEventHandler* Handler = nullptr;
};

TEST_F(HeroMessagesHitsTest, PlainMessagesGrantTheirRewardOnlyUnderTheirConditions) {
  AGloamSmartObject* Lever = Level.Spawn<AGloamSmartObject>(FVector(100, 0, 50));
  ASSERT_TRUE(Lever);
  Lever->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Lever);
  // The switches are found by their groups.
  auto* Trap = ConstructObject<UGSOConfigDataToggleSwitch>(Lever);
  Trap->mGroupName = FName(TEXT("TrapSwitch"));
  Trap->mSwitchFlags = UGSOConfigDataToggleSwitch::TOGGLESWITCH_Trap;
  auto* Plain = ConstructObject<UGSOConfigDataToggleSwitch>(Lever);
  Plain->mGroupName = FName(TEXT("PlainSwitch"));
  // The plain switch is put first on purpose. A search that took the first switch instead of
  // matching the group name would find it and miss the trap.
  Lever->mSystemComponent->mConfigDataList.AddItem(Plain);
  Lever->mSystemComponent->mConfigDataList.AddItem(Trap);

  struct FCase {
    const char* Name;
    INT Channel;
    std::vector<FBroadcastValue> Values;
    std::string Expected;
  } const Cases[] = {
      {"frame search", BROADCAST_SearchCompleted, {FBroadcastValue::MakeInteger(0), FBroadcastValue::MakeInteger(0)},
       "HUD_XP_FrameSearchSuccess=17"},
      {"book search", BROADCAST_SearchCompleted, {FBroadcastValue::MakeInteger(0), FBroadcastValue::MakeInteger(1)},
       "HUD_XP_BookSearchSuccess=18"},
      {"another search kind", BROADCAST_SearchCompleted,
       {FBroadcastValue::MakeInteger(0), FBroadcastValue::MakeInteger(2)}, ""},
      {"lock picked", BROADCAST_LockPicked, {}, "HUD_XP_PickLockCompleted=16"},
      {"trap switch off", BROADCAST_SwitchToggled,
       {FBroadcastValue::MakeObject(Lever), FBroadcastValue::MakeName(FName(TEXT("TrapSwitch"))),
        FBroadcastValue::MakeInteger(0)},
       "HUD_XP_TrapDeactivated=19"},
      {"trap switch on", BROADCAST_SwitchToggled,
       {FBroadcastValue::MakeObject(Lever), FBroadcastValue::MakeName(FName(TEXT("TrapSwitch"))),
        FBroadcastValue::MakeInteger(1)},
       ""},
      {"a switch that is no trap", BROADCAST_SwitchToggled,
       {FBroadcastValue::MakeObject(Lever), FBroadcastValue::MakeName(FName(TEXT("PlainSwitch"))),
        FBroadcastValue::MakeInteger(0)},
       ""},
      {"an unknown switch", BROADCAST_SwitchToggled,
       {FBroadcastValue::MakeObject(Lever), FBroadcastValue::MakeName(FName(TEXT("Nothing"))),
        FBroadcastValue::MakeInteger(0)},
       ""},
      {"an unknown channel", 0x020A0003, {}, ""},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Notices and counts are both emptied, since the hero is shared by all cases. Each case can
    // then compare with its own amount and not with a running total.
    Hero->mInventory->mNotices.Empty();
    Hero->mInventory->mItemCounts.Empty();
    Hero->OnMessage(MakeMessage(Case.Channel, Case.Values));
    EXPECT_EQ(Rewards(Hero->mInventory), Case.Expected);
    // The amount is read out of the expected text: everything after '=' becomes the number, so
    // "HUD_XP_FrameSearchSuccess=17" gives 17. An empty text means 0, which checks that nothing
    // was granted silently.
    const INT Expected = Case.Expected.empty() ? 0 : std::stoi(Case.Expected.substr(Case.Expected.find('=') + 1));
    EXPECT_EQ(Hero->mInventory->GetItemCount(NAME_Core_XP), Expected);
  }

  // An amount of 0 grants and shows nothing.
  Hero->mInventory->mNotices.Empty();
  Hero->mXPSettings->PickLockCompleted = 0;
  // Shows that an amount of 0 suppresses the notice as well: the same message gave a reward of 16
  // in the table above.
  Hero->OnMessage(MakeMessage(BROADCAST_LockPicked, {}));
  EXPECT_EQ(Rewards(Hero->mInventory), "");
}

TEST_F(HeroMessagesHitsTest, HitResultsRewardKillsHeadShotsAndStunsByTheTable) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  AGloamPawn_NPC* Shield = SpawnNPC();
  Shield->mNPCKind = AGloamPawn_NPC::NPCKIND_BarricadeShield;
  AGloamPawn_NPC* Exempt = SpawnNPC();
  Exempt->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_NoReward;
  AActor* Critter = SpawnCritter(FVector(-300, 0, 80.5f));
  // A plain pawn, neither critter nor NPC. Its case has the same health values as the killed
  // critter, so only the kind of victim can make the difference.
  AActor* Crate = Level.SpawnPawn(FVector(-300, 300, 80.5f), 10.f, 10.f, NAME_None, AGloamPawn::StaticClass());
  AGloamProjectile* Arrow = Level.Spawn<AGloamProjectile>(FVector(0, 100, 100));
  AGloamProjectile* SharpArrow = Level.Spawn<AGloamProjectile>(FVector(0, 100, 100));
  SharpArrow->mProjectileFlags = AGloamProjectile::PROJECTILEFLAG_BodyPart10IsHead;
  ASSERT_TRUE(Guard && Shield && Exempt && Critter && Crate && Arrow && SharpArrow);

  const DWORD Head = HITFLAG_HeadHit;
  const DWORD NonLethal = HITFLAG_NonLethal;
  struct FCase {
    const char* Name;
    AActor* Victim;
    UObject* Source;
    BYTE BodyPart;
    DWORD Flags;
    // A kill means crossing zero with this hit: 10 to -5 counts, and so does 10 to 0. Going from 0
    // to -5 does not, because the victim was dead before, nor does 10 to 5.
    FLOAT Before, After;
    std::string Expected;
    UBOOL bProperty = TRUE;
  } const Cases[] = {
      {"critter killed", Critter, nullptr, 0, 0, 10.f, -5.f, "HUD_XP_CritterKilled=14"},
      {"critter already dead", Critter, nullptr, 0, 0, 0.f, -5.f, ""},
      {"critter hurt only", Critter, nullptr, 0, 0, 10.f, 5.f, ""},
      {"something that is no critter", Crate, nullptr, 0, 0, 10.f, -5.f, ""},
      {"guard killed without a head shot", Guard, Arrow, 2, Head, 10.f, 0.f, ""},
      {"guard killed by an arrow in the head", Guard, Arrow, 1, Head, 10.f, 0.f, "HUD_XP_HeadShotKill=12"},
      {"head-shot kill needs the head flag", Guard, Arrow, 1, 0, 10.f, 0.f, ""},
      {"a non-lethal flag is no kill shot", Guard, Arrow, 1, Head | NonLethal, 10.f, 0.f, ""},
      {"body part 10 needs the projectile's flag", Guard, Arrow, 10, Head, 10.f, 0.f, ""},
      {"body part 10 with the flag", Guard, SharpArrow, 10, Head, 10.f, 0.f, "HUD_XP_HeadShotKill=12"},
      {"a head shot needs a projectile", Guard, Guard, 1, Head, 10.f, 0.f, ""},
      {"a head shot needs the material's property", Guard, Arrow, 1, Head, 10.f, 0.f, "", FALSE},
      {"barricade shield killed by a head shot", Shield, Arrow, 1, Head, 10.f, 0.f,
       "HUD_XP_BarricadeShieldKilled=11 HUD_XP_HeadShotKill=12"},
      {"barricade shield killed anyhow", Shield, nullptr, 3, 0, 10.f, -1.f, "HUD_XP_BarricadeShieldKilled=11"},
      {"non-lethal head hit", Guard, nullptr, 1, Head | NonLethal, 10.f, 10.f, "HUD_XP_HeadShotStun=13"},
      {"non-lethal head hit on body part 10", Guard, nullptr, 10, Head | NonLethal, 10.f, 10.f, "HUD_XP_HeadShotStun=13"},
      {"head hit without the non-lethal flag", Guard, nullptr, 1, Head, 10.f, 10.f, ""},
      {"an NPC that gives no reward", Exempt, Arrow, 1, Head, 10.f, 0.f, ""},
  };
  // For a head-shot kill all of these must hold: a projectile as source, a material property, body
  // part 1 (or 10 if the projectile has the flag), the head flag and no non-lethal flag. The rows
  // remove one condition at a time. The stun needs no projectile and accepts part 10 directly.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->mInventory->mNotices.Empty();
    SendHitResult(HitOn(Case.Victim, Case.Source, Case.BodyPart, Case.Flags, Case.bProperty), Case.Before, Case.After);
    EXPECT_EQ(Rewards(Hero->mInventory), Case.Expected);
  }

  // A hit without a victim ends there; a dead NPC rewards nothing.
  Hero->mInventory->mNotices.Empty();
  SendHitResult(HitOn(nullptr, Arrow, 1, Head), 10.f, 0.f);
  // The hit itself would be a perfect head-shot kill, with health going from 10 to 0 in the
  // message. The guard's own Health being 0 already is what withholds the reward.
  Guard->Health = 0;
  SendHitResult(HitOn(Guard, Arrow, 1, Head), 10.f, 0.f);
  EXPECT_EQ(Rewards(Hero->mInventory), "");
}

TEST_F(HeroMessagesHitsTest, LootGoesIntoTheInventoryWithPickupNoticesAndPickpocketingALiveNPCRewards) {
  AGloamPawn_NPC* Victim = SpawnNPC();
  AGloamSmartObject* Purse = Level.Spawn<AGloamSmartObject>(FVector(100, 0, 50));
  ASSERT_TRUE(Victim && Purse);
  UGloamInventoryItemSettings* Gold = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Core_Gold")));
  UGloamInventoryItemSettings* XPItem = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Core_XP")));
  // Starts the gold at 5, so the check after looting covers adding to an existing amount: 5 + 3 =
  // 8. Had the entry of -4 been counted, the result would be 4.
  Hero->mInventory->mItemCounts.Set(FName(TEXT("Core_Gold")), Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))) + 5);

  TArray<FGloamSOItemHandle> Handles;
  Handles.AddItem(FGloamSOItemHandle{Gold, 3});
  Handles.AddItem(FGloamSOItemHandle{XPItem, 40});
  Handles.AddItem(FGloamSOItemHandle{nullptr, 2});
  Handles.AddItem(FGloamSOItemHandle{Gold, -4});
  auto Loot = [&](AGloamSmartObject* _From) {
    // The message carries the address of Handles, which the lambda takes by reference, so the same
    // four entries are looted on each call.
    Hero->OnMessage(MakeMessage(BROADCAST_LootTaken, {FBroadcastValue::MakeObject(_From), FBroadcastValue::MakePointer(&Handles)}));
  };

  auto* Notifier = ConstructObject<UGloamUINotifierSystem>(Level.GetPackage());
  Hero->mNotifierQueuer->NotifierSystem = Notifier;
  Loot(Purse);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))), 8);
  EXPECT_EQ(Hero->mInventory->GetItemCount(NAME_Core_XP), 40) << "looted XP comes in";
  ASSERT_EQ(Notifier->PickupQueue.Num(), 1) << "XP itself, empty and negative handles notify nothing";
  EXPECT_EQ(FindUIData(Notifier->PickupQueue(0).Data, TEXT("PickUpId"))->String, FString(TEXT("Core_Gold")));
  EXPECT_EQ(FindUIData(Notifier->PickupQueue(0).Data, TEXT("Quantity"))->Number, 3.f);
  EXPECT_EQ(Rewards(Hero->mInventory), "") << "nobody's pocket";

  // Ownership is what makes the purse somebody's pocket. The object and its contents are the same
  // as in the first call, and only now does the pickpocket reward come.
  Purse->Owner = Victim;
  Loot(Purse);
  EXPECT_EQ(Rewards(Hero->mInventory), "HUD_XP_LootPickPocketed=15");

  Hero->mInventory->mNotices.Empty();
  // The owner stays in place and just its health changes, so the reward depends on a living owner
  // and not merely on there being one.
  Victim->Health = 0;
  Loot(Purse);
  EXPECT_EQ(Rewards(Hero->mInventory), "") << "a dead NPC's pocket";
}

TEST_F(HeroMessagesHitsTest, AMessageCarryingTheWrongObjectIsIgnoredWithANoteAndNothingElse) {
  AGloamPawn_NPC* NotASmartObject = SpawnNPC();
  TArray<FGloamSOItemHandle> Handles;
  Handles.AddItem(FGloamSOItemHandle{ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Core_Gold"))), 3});
  // Runs the calls and returns the text of a fatal report, or an empty string if there was none.
  // The NPC is a valid object, so it is its class the hero has to check before using it as a smart
  // object.
  const std::string Fatal = appCaptureFatalReport([&] {
    Hero->OnMessage(MakeMessage(BROADCAST_LootTaken, {FBroadcastValue::MakeObject(NotASmartObject), FBroadcastValue::MakePointer(&Handles)}));
    Hero->OnMessage(MakeMessage(BROADCAST_SwitchToggled, {FBroadcastValue::MakeObject(NotASmartObject),
                                                          FBroadcastValue::MakeName(FName(TEXT("TrapSwitch"))),
                                                          FBroadcastValue::MakeInteger(0)}));
  });
  EXPECT_EQ(Fatal, "");
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))), 0);
  EXPECT_EQ(Hero->mInventory->mNotices.Num(), 0);
}

TEST_F(HeroMessagesHitsTest, UpgradeItemsRefillOnlyWhenTheirCountCrossesBetweenNoneAndSome) {
  UGloamInventoryItemSettings* HealthUpgrade = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Upgrades_Gear_Health")));
  UGloamInventoryItemSettings* FocusUpgrade = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Upgrades_Focus_Pool")));
  ASSERT_TRUE(Game->ItemDatabase);
  // The message brings only an item's name. The database turns it into the item, and the hero's
  // two lists then say whether it refills health or focus; an item missing from either place does
  // nothing.
  Game->ItemDatabase->mItemsByName.Set(HealthUpgrade->GetFName(), HealthUpgrade);
  Game->ItemDatabase->mItemsByName.Set(FocusUpgrade->GetFName(), FocusUpgrade);
  Hero->mHeroSettings->mHealthUpgradeItems.AddItem(HealthUpgrade);
  Hero->mHeroSettings->mFocusUpgradeItems.AddItem(FocusUpgrade);

  struct FCase {
    const char* Name;
    const TCHAR* Item;
    INT A, B;
    bool bHealed, bRefilled;
  } const Cases[] = {
      {"2 to 3", TEXT("Upgrades_Gear_Health"), 2, 3, false, false},
      {"0 to 1", TEXT("Upgrades_Gear_Health"), 0, 1, true, false},
      {"1 to 0", TEXT("Upgrades_Gear_Health"), 1, 0, true, false},
      {"focus 0 to 2", TEXT("Upgrades_Focus_Pool"), 0, 2, false, true},
      {"focus 3 to 1", TEXT("Upgrades_Focus_Pool"), 3, 1, false, false},
      {"unknown item", TEXT("Upgrades_Nothing"), 0, 1, false, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->mHealthComponent->mHealth = 30.f;
    // Adding goes on top of what is there, so the focus is emptied first to arrive at exactly 25.
    // Otherwise a refill in one case would spoil the next.
    Hero->mFocusComponent->OnEmptyFocusResource();
    Hero->mFocusComponent->AddFocusResource(25.f);
    Hero->OnMessage(MakeMessage(BROADCAST_ItemCountChanged, {FBroadcastValue::MakeName(FName(Case.Item)),
                                                             FBroadcastValue::MakeInteger(Case.A),
                                                             FBroadcastValue::MakeInteger(Case.B)}));
    EXPECT_EQ(Hero->mHealthComponent->mHealth, Case.bHealed ? 100.f : 30.f);
    EXPECT_EQ(Hero->mFocusComponent->GetFocusAmount(), Case.bRefilled ? Hero->mFocusComponent->GetMaxFocusAmount() : 25.f);
  }
}

TEST_F(HeroMessagesHitsTest, RefreshRefillAndDifficultyMessagesReachTheirComponents) {
  Hero->mHealthComponent->mHealth = 25.f;
  Hero->mHealthComponent->mHUDGem = ConstructObject<UGloamUIGem>(Level.GetPackage());
  Hero->mFocusComponent->mGemWidget = ConstructObject<UGloamUIGem>(Level.GetPackage());
  Hero->mFocusComponent->OnEmptyFocusResource();
  Hero->mFocusComponent->AddFocusResource(Hero->mFocusComponent->GetMaxFocusAmount() * 0.5f);
  // The widget is set to 1 while the focus is half full. The two differ on purpose, so it can be
  // seen whether a refresh reached the widget: it stays 1 without its flag and turns 0.5 with it.
  Hero->mFocusComponent->mGemWidget->mFocusValue = 1.f;
  Hero->mEquipment->mHUDItems.AddItem(FName(TEXT("Core_Gold")));
  Hero->mInventory->mItemCounts.Set(FName(TEXT("Core_Gold")), Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))) + 7);

  // The three values switch health, focus and item counts in that order. With only the first set,
  // the gem shows 25 / 100 = 0.25 and the other two stay untouched.
  Hero->OnMessage(MakeMessage(BROADCAST_HUDRefresh, {FBroadcastValue::MakeInteger(1), FBroadcastValue::MakeInteger(0),
                                                     FBroadcastValue::MakeInteger(0)}));
  EXPECT_EQ(Hero->mHealthComponent->mHUDGem->mHealthValue, 0.25f);
  EXPECT_EQ(Hero->mFocusComponent->mGemWidget->mFocusValue, 1.f) << "flag 1 clear";
  EXPECT_EQ(Hero->mEquipment->mHUDCounts.Num(), 0) << "flag 2 clear";
  // The upgrade managers send their flags as booleans.
  Hero->OnMessage(MakeMessage(BROADCAST_HUDRefresh, {FBroadcastValue::MakeBoolean(FALSE), FBroadcastValue::MakeBoolean(TRUE),
                                                     FBroadcastValue::MakeBoolean(TRUE)}));
  EXPECT_EQ(Hero->mFocusComponent->mGemWidget->mFocusValue, 0.5f);
  EXPECT_EQ(Hero->mFocusComponent->mGemWidget->mFocusKind, 0);
  ASSERT_EQ(Hero->mEquipment->mHUDCounts.Num(), 1);
  EXPECT_EQ(Hero->mEquipment->mHUDCounts(0), 7);

  Hero->OnMessage(MakeMessage(BROADCAST_FocusRefill, {}));
  EXPECT_TRUE(Hero->mFocusComponent->IsFocusFull());

  ASSERT_TRUE(Hero->m3CComponentManager->Controller);
  Hero->mHeroSettings->mBaseMoveSpeed = 321.f;
  // Zeroed so that a fresh value stands out. Switch 11 leaves it at 0; switch 12 makes the hero
  // take its base speed of 321 from the settings again.
  Hero->m3CComponentManager->Controller->MaxSpeed = 0.f;
  Hero->OnMessage(MakeMessage(BROADCAST_CustomHardestSwitchChanged, {FBroadcastValue::MakeInteger(11)}));
  EXPECT_EQ(Hero->m3CComponentManager->Controller->MaxSpeed, 0.f);
  Hero->OnMessage(MakeMessage(BROADCAST_CustomHardestSwitchChanged, {FBroadcastValue::MakeInteger(12)}));
  EXPECT_EQ(Hero->m3CComponentManager->Controller->MaxSpeed, 321.f);
}

TEST_F(HeroMessagesHitsTest, TheHeroHearsTheBusWhileItLivesAndAHitOnACritterComesBackAsXP) {
  UBroadcastPublisher* Locks = ConstructObject<UBroadcastPublisher>();
  Locks->SetChannel(BROADCAST_LockPicked);
  // A publisher counts as subscribed when somebody listens on its channel. Checked first, since
  // without a listener the empty reward list would say nothing about the hero's handling.
  ASSERT_TRUE(Locks->IsSubscribed()) << "the hero subscribed at begin-play";
  Locks->PublishEmpty(BROADCAST_LockPicked);
  EXPECT_EQ(Rewards(Hero->mInventory), "HUD_XP_PickLockCompleted=16");

  // The game rules' notice of a kill travels the bus back to the hero.
  AActor* Critter = SpawnCritter(FVector(-300, 0, 80.5f));
  ASSERT_TRUE(Critter);
  Hero->mInventory->mNotices.Empty();
  const FGloamHitDescription Kill = HitOn(Critter, nullptr, 0, 0);
  // Here the hit result is not handed to the hero directly as in SendHitResult. It leaves through
  // the game rules and returns over the bus, with health going from 5 to 0.
  NotifyHitToGameRules(Hero->GetHitReactionComponent(), &Kill, 5.f, 0.f);
  EXPECT_EQ(Rewards(Hero->mInventory), "HUD_XP_CritterKilled=14");

  Hero->mInventory->mNotices.Empty();
  // The pawn's own Health decides, not the health component, which is still full here. The lock
  // message that paid 16 a moment ago is now dropped.
  Hero->Health = 0;
  Locks->PublishEmpty(BROADCAST_LockPicked);
  EXPECT_EQ(Rewards(Hero->mInventory), "") << "a dead hero takes no message";
}

// == Hits ============================================================================================

TEST_F(HeroMessagesHitsTest, InstantKillsVerozadasAndIgnoredHitsComeFirst) {
  UGloamVerozadaManager* Verozadas = Game->VerozadaManager;
  ASSERT_TRUE(Verozadas);
  Verozadas->mCurrent = Verozadas->GetKind(VEROZADAKIND_Death);

  FGloamHitDescription Fall = DamageHit(30.f, 1u << 4);
  Fall.WeaponId = FName(TEXT("OutOfWorld"));
  // The answer is TRUE although no health is lost, so the return value says that the hit was dealt
  // with, not that it hurt.
  EXPECT_TRUE(Hero->OnHitReceived(Fall));
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 100.f) << "without the instant-kill bit: a hit like any other (here dropped)";
  EXPECT_GT(Hero->Health, 0);

  // With both conditions in force the answer is TRUE, and FALSE once the verozada is gone. The
  // verozada is therefore asked first, and the order of the two checks can be seen in the result.
  Hero->mHeroFlags |= HEROFLAG_HitsIgnored;
  EXPECT_TRUE(Hero->OnHitReceived(DamageHit(30.f, 1u << 4))) << "a verozada plays";
  Verozadas->mCurrent = nullptr;
  EXPECT_FALSE(Hero->OnHitReceived(DamageHit(30.f, 1u << 4))) << "hits ignored";
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 100.f);
  Hero->mHeroFlags &= ~HEROFLAG_HitsIgnored;

  EXPECT_TRUE(Hero->OnHitReceived(DamageHit(30.f, 0))) << "a type the settings do not handle";
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 100.f);
  // None of the hits so far may have reached the 3C. A hit dropped for any of these reasons ends
  // before the received event is sent.
  EXPECT_EQ(Handler->Received, 0);

  Verozadas->mCurrent = Verozadas->GetKind(VEROZADAKIND_Death);
  // The same hit as at the start, now with the instant-kill flag. It comes before the verozada
  // check, so it kills although a verozada is playing again.
  Fall.mHitFlags = HITFLAG_InstantKill;
  Hero->OnHitReceived(Fall);
  EXPECT_LE(Hero->Health, 0) << "out of the world kills even during a verozada";
  Verozadas->mCurrent = nullptr;
}

TEST_F(HeroMessagesHitsTest, DamageGoesToHealthOrFocusScaledByProjectileAndUpgrades) {
  AGloamProjectile* Arrow = Level.Spawn<AGloamProjectile>(FVector(0, 100, 100));
  ASSERT_TRUE(Arrow);
  // Differs from the 10 in the hit, so the case shows which of the two is used: with the arrow as
  // source, health falls to 100 - 7 = 93.
  Arrow->mHitDescription.Damage = 7.f;
  // Owned single upgrades: the focus shield absorbs at 0.1, trap-arrow damage is tripled.
  auto OwnedUpgrade = [&](const TCHAR* _Item, FLOAT _Value, FGloamUpgradeListField _List) {
    // Takes the list as a pointer to member, so one helper can fill either upgrade list. The
    // upgrade is also put in the inventory, because a listed but unowned upgrade would have no
    // effect.
    UGloamUpgradeManagerBase* Manager = MakeUpgradeManager(Hero, Hero->mInventory);
    Manager->mUpgrades->*_List = MakeUpgradeList(Hero, {_Item}, {_Value});
    OwnUpgrade(Hero->mInventory, (Manager->mUpgrades->*_List)(0));
    return Manager;
  };
  Hero->mUpgradeManagers[0] = OwnedUpgrade(TEXT("Upgrade_FocusShield"), 0.1f, &UGloamUpgrades::mFocusShieldUpgrades);
  Hero->mUpgradeManagers[2] = OwnedUpgrade(TEXT("Upgrade_TrapArrowDamage"), 3.f, &UGloamUpgrades::mTrapArrowDamageUpgrades);
  const DWORD Plain = 1u << 4;
  struct FCase {
    const char* Name;
    FLOAT Damage;
    DWORD Flags;
    UObject* Source;
    const TCHAR* WeaponId;
    bool bFocusMode;
    FLOAT Health, Focus;
  } const Cases[] = {
      {"plain", 10.f, Plain, nullptr, nullptr, false, 90.f, 1.f},
      {"a projectile's own damage", 10.f, Plain, Arrow, nullptr, false, 93.f, 1.f},
      {"upgrade-scaled", 10.f, Plain | HITDAMAGE_UpgradeScaled, nullptr, nullptr, false, 70.f, 1.f},
      {"the trap arrow by name", 10.f, Plain, nullptr, TEXT("Consumables_TrapArrow"), false, 70.f, 1.f},
      {"focus-absorbable outside focus mode", 5.f, Plain | HITDAMAGE_FocusAbsorbable, nullptr, nullptr, false, 95.f, 1.f},
      {"focus-absorbable in focus mode", 5.f, Plain | HITDAMAGE_FocusAbsorbable, nullptr, nullptr, true, 100.f, 0.5f},
      {"other hits in focus mode", 5.f, Plain, nullptr, nullptr, true, 95.f, 1.f},
  };
  // Worked through: damage scaled by the upgrade is 10 * 3 = 30 and leaves 70. An absorbable hit
  // of 5 in focus mode costs 5 * 0.1 = 0.5 focus and no health, so the focus goes from 1 to 0.5.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->mHealthComponent->mHealth = 100.f;
    Hero->mFocusComponent->OnEmptyFocusResource();
    Hero->mFocusComponent->AddFocusResource(1.f);
    SetFocusActive(Hero->mFocusComponent, Case.bFocusMode);
    FGloamHitDescription Hit = DamageHit(Case.Damage, Case.Flags);
    Hit.Source = Case.Source;
    // The name gets an instance number, which makes it differ from the plain name. The case still
    // has to be scaled, so the weapon is recognised by its base name alone.
    if (Case.WeaponId) Hit.WeaponId = FName(Case.WeaponId, 3);
    EXPECT_TRUE(Hero->OnHitReceived(Hit));
    EXPECT_FLOAT_EQ(Hero->mHealthComponent->mHealth, Case.Health);
    EXPECT_FLOAT_EQ(Hero->mFocusComponent->GetFocusAmount(), Case.Focus);
  }
}

TEST_F(HeroMessagesHitsTest, EvasionTheThreeCAndTheHurtReactionDecideWhatAHitStillDoes) {
  auto* Dodge = ConstructObject<UGloam3CSettings_Dodge>();
  auto* Defence = ConstructObject<UGloam3CSettings_CombatDefence>();
  struct FCase {
    const char* Name;
    UObject* Dodge;
    UObject* Defence;
    UBOOL bGrants;
    DWORD DefenceFlags;
    DWORD HitFlags;
    bool bTaken;
  } const Cases[] = {
      {"a granting dodge evades bit 0", Dodge, nullptr, TRUE, 0, HITDAMAGE_EvadableA, false},
      {"a granting dodge evades bit 1", Dodge, nullptr, TRUE, 0, HITDAMAGE_EvadableB, false},
      {"a granting dodge takes other hits", Dodge, nullptr, TRUE, 0, 1u << 4, true},
      {"a dodge without evasion takes it", Dodge, nullptr, FALSE, 0, HITDAMAGE_EvadableA, true},
      {"defence flag 0x400 evades", nullptr, Defence, FALSE, 0x400, HITDAMAGE_EvadableB, false},
      {"defence without the flag takes it", nullptr, Defence, FALSE, 0x200, HITDAMAGE_EvadableB, true},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->mHealthComponent->mHealth = 100.f;
    Hero->mCombatAccumulator = 5.f;
    Hero->Dodge = Case.Dodge;
    Hero->Defence = Case.Defence;
    // Both settings objects are written in each case, but only the one the hero returns as active
    // can matter. The other is null for the hero and its values are never looked at.
    Dodge->mbGrantsEvasion = Case.bGrants;
    Defence->mDefenceFlags = Case.DefenceFlags;
    EXPECT_TRUE(Hero->OnHitReceived(DamageHit(10.f, Case.HitFlags)));
    EXPECT_EQ(Hero->mHealthComponent->mHealth, Case.bTaken ? 90.f : 100.f);
    if (!Case.bTaken) {
      // An evaded hit clears the accumulator, which was set to 5 above. The hero still answers
      // TRUE, so the attacker cannot tell an evaded hit from a taken one by the result.
      EXPECT_EQ(Hero->mCombatAccumulator, 0.f);
    }
  }
  Hero->Dodge = Hero->Defence = nullptr;

  // A consuming 3C answers for the hit and nothing else happens.
  Hero->mHealthComponent->mHealth = 100.f;
  Handler->Applied = 0;
  Handler->bConsume = TRUE;
  Handler->ConsumedResult = FALSE;
  // The FALSE comes from ConsumedResult, as all earlier hits in this test were answered with TRUE.
  // No damage and no applied event follow: consuming ends the handling at once.
  EXPECT_FALSE(Hero->OnHitReceived(DamageHit(10.f, 1u << 4)));
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 100.f);
  EXPECT_EQ(Handler->Applied, 0);
  Handler->bConsume = FALSE;

  // The hurt reaction plays for damage, for the reaction bit or the always-react flag, unless the
  // 3C marked the hit handled. Any hit picks reaction 1.
  Hero->mHurtReactionComponent->Settings = ConstructObject<UGloamHurtReactionsSettings>(Level.GetPackage());
  // The rule is left without conditions, so it fits whatever hit comes. Whether a reaction plays
  // then depends on the hero's decision and not on the choice of a rule.
  FGloamHurtReactionRule Rule;
  Rule.ReactionId = 1;
  Hero->mHurtReactionComponent->Settings->ReactionRules.AddItem(Rule);
  struct FHurt {
    const char* Name;
    FLOAT Damage;
    DWORD Flags, ReactionFlags;
    UBOOL bHandled;
    bool bHurts;
  } const Hurts[] = {
      {"damage", 10.f, 1u << 4, 0, FALSE, true},
      {"no damage", 0.f, 1u << 4, 0, FALSE, false},
      {"the reaction bit", 0.f, 1u << 4, HITREACTION_AlwaysHurt, FALSE, true},
      {"always react", 0.f, HITDAMAGE_AlwaysReact, 0, FALSE, true},
      {"handled by the 3C", 10.f, 1u << 4, 0, TRUE, false},
  };
  for (const FHurt& Case : Hurts) {
    SCOPED_TRACE(Case.Name);
    // A reaction from the case before would still be running and make a case that expects none
    // fail. Health is refilled for the same reason, so that the hero lives through all of them.
    Hero->mHurtReactionComponent->AbortHurtReaction();
    Hero->mHealthComponent->mHealth = 100.f;
    Handler->bMarkHandled = Case.bHandled;
    FGloamHitDescription Hit = DamageHit(Case.Damage, Case.Flags);
    Hit.mReactionFlags = Case.ReactionFlags;
    Hero->OnHitReceived(Hit);
    EXPECT_EQ(Hero->mHurtReactionComponent->IsHurtReactionActive() != 0, Case.bHurts);
  }
}

TEST_F(HeroMessagesHitsTest, ALethalHitPushesDeathAndSkipsTheLevelEventsAndTheGameRules) {
  UTestHitEvent* Event = ConstructObject<UTestHitEvent>(Level.GetPackage());
  // The event is hooked up from both sides: it names the hero as originator and stands in the
  // hero's list of generated events.
  Event->Originator = Hero;
  Hero->GeneratedEvents.AddItem(Event);
  UBroadcastPublisher* Listener = ConstructObject<UBroadcastPublisher>();
  Listener->SetChannel(BROADCAST_HitResult);
  const INT XPBefore = Hero->mInventory->GetItemCount(NAME_Core_XP);

  EXPECT_TRUE(Hero->OnHitReceived(DamageHit(10.f, 1u << 4)));
  EXPECT_EQ(Event->mHitCount, 1);
  EXPECT_EQ(Handler->Applied, 1);

  // Emptied between the ordinary and the lethal hit, so a "Death" input found afterwards can only
  // come from the second one.
  Hero->m3CComponentManager->mPendingInputs.Empty();
  // The hero has 90 left after the first hit, so 500 is far more than needed. The component's
  // state, the controller's state and the pawn's Health must all follow from this one call.
  Hero->OnHitReceived(DamageHit(500.f, 1u << 4));
  EXPECT_EQ(Hero->mHealthComponent->GetState(), HS_Dead);
  EXPECT_EQ(Hero->FindGloamPlayerController()->GetStateName(), FName(TEXT("PlayerDead")));
  EXPECT_EQ(Hero->Health, 0) << "the pawn's health follows the component's";
  EXPECT_EQ(Hero->m3CComponentManager->mPendingInputs.FindItemIndex(FName(TEXT("Death"))) != INDEX_NONE, true);
  EXPECT_EQ(Event->mHitCount, 1) << "no level event for the lethal hit";
  EXPECT_EQ(Handler->Applied, 2) << "the hit-applied event still goes out";
  EXPECT_EQ(Hero->mInventory->GetItemCount(NAME_Core_XP), XPBefore);
}

TEST_F(HeroMessagesHitsTest, AnNPCsHitAlertsItUnlessItHoldsATargetAndClearsItsPendingAlerts) {
  AGloamPawn_NPC* Guard = SpawnNPC();
  ASSERT_TRUE(Guard);
  Guard->mAlertData.CreateTriggerSets(Guard);
  UGloamAISchmittTrigger** Triggers = Guard->mAlertData.mAlertTriggers;
  // Its drift held by the perception code: the hit leaves it; the third is no hit's.
  Triggers[1]->mbAutoChange = 0;
  Guard->mHitAlertFactor = 2.f;
  auto Strike = [&](DWORD _Flags) {
    // The triggers, pending alerts and accumulator are set anew for each strike, so the checks see
    // the effect of that strike alone. 0.4 leaves room to double without reaching the threshold.
    for (INT i = 0; i < 3; ++i) Triggers[i]->mValue = 0.4f;
    for (FLOAT& Alert : Guard->mPendingAlerts) Alert = 1.f;
    Hero->mCombatAccumulator = 5.f;
    FGloamHitDescription Hit = DamageHit(1.f, _Flags);
    Hit.Source = Guard;
    Hero->OnHitReceived(Hit);
  };

  // The factor of 2 turns 0.4 into 0.8 on the first trigger. The second keeps 0.4 because its
  // automatic change is off, and the third is not touched by a hit at all.
  Strike(HITDAMAGE_EvadableB);
  EXPECT_FLOAT_EQ(Triggers[0]->mValue, 0.8f);
  EXPECT_FALSE(Triggers[0]->mbOn) << "below its threshold of 1";
  EXPECT_FLOAT_EQ(Triggers[1]->mValue, 0.4f) << "not drifting";
  EXPECT_FLOAT_EQ(Triggers[2]->mValue, 0.4f);
  EXPECT_EQ(Guard->mPendingAlerts[2], 0.f);
  EXPECT_EQ(Hero->mCombatAccumulator, 0.f);

  // A guard that already holds a target is not alerted further, so the trigger stays at 0.4. Its
  // pending alerts are cleared all the same; the two effects are independent.
  Guard->mTargetLock = Hero;
  Strike(HITDAMAGE_EvadableB);
  EXPECT_FLOAT_EQ(Triggers[0]->mValue, 0.4f) << "it holds a target";
  EXPECT_EQ(Guard->mPendingAlerts[0], 0.f);

  // This hit carries bit 4 only. Neither the guard's alerts nor the hero's accumulator change,
  // which ties both to the evadable bit and not to having an NPC as source.
  Strike(1u << 4);
  EXPECT_EQ(Guard->mPendingAlerts[0], 1.f) << "without flag bit 1 the NPC is left alone";
  EXPECT_EQ(Hero->mCombatAccumulator, 5.f);
}

// == Elements, barks, being caught ===================================================================

TEST_F(HeroMessagesHitsTest, AnElementMarksTheHealthHitsByItsReactionEntryAndSetsTheHiddenBit) {
  ASSERT_TRUE(Game->ElementInteractionManager);
  Game->ElementInteractionManager->mSettings->mEntries[2] = UGloamHitReactionSettings::MakeDamage(4.f, 1.f, 1u << 4);
  // Empty whatever settings a loaded map gave the class.
  Game->ElementInteractionManager->mSettings->mEntries[7] = FGloamHitTypeSource();

  // Element 2 with the hiding element beside it: entry 2 decides the hit.
  Hero->OnProbeStateChange(0, FGloamElementState(), FGloamElementState::Make((1u << 2) | ELEMENTFLAG_Hides));
  // The bit number selects the settings entry: bit 2 leads to entry 2, whose damage of 4 takes
  // health from 100 to 96. The hiding bit beside it just sets the hero's flag and must not replace
  // the entry.
  EXPECT_TRUE(Hero->mHealthComponent->mFlags & UGloamHealthComponent::bIgniteRequested);
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 96.f);
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_HiddenByElement);

  // The new state lacks the hiding bit, so the flag has to be cleared even though entry 7 deals no
  // hit. The hidden state follows the current element, not the hit.
  Hero->OnProbeStateChange(0, FGloamElementState(), FGloamElementState::Make(1u << 7));
  EXPECT_EQ(Hero->mHealthComponent->mHealth, 96.f) << "an element whose entry is empty does nothing";
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_HiddenByElement);
}

TEST_F(HeroMessagesHitsTest, BarksPlayThroughTheVoiceOneAtATimeAndOwnBarksOnlyPassTheirKinds) {
  ASSERT_TRUE(Hero->mBarkVoice && Game->BarkManager);
  FTestBarkLines Lines;
  ASSERT_TRUE(Lines.Start());
  EXPECT_FALSE(Hero->PlayBark(nullptr));
  auto* First = ConstructObject<UGloamHeroBarkRequest>(Hero);
  auto* Second = ConstructObject<UGloamHeroBarkRequest>(Hero);
  for (UGloamHeroBarkRequest* Request : {First, Second}) {
    Request->SetRequester(Hero);
    Request->Line = Lines.AddLine(1, 1, 0.f);
    Game->BarkManager->AddRequest(Request);
  }
  EXPECT_TRUE(Hero->PlayBark(First));
  EXPECT_NE(Hero->mBarkVoice->PlayingId, 0u) << "its line is posted";
  EXPECT_TRUE(Hero->PlayBark(Second));
  EXPECT_EQ(First->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled) << "the voice let the first go";
  EXPECT_EQ(Hero->mBarkVoice->CurrentRequest, Second);
  // The first request was cancelled when the second took the voice. It cannot be played again; a
  // new request would be needed.
  EXPECT_FALSE(Hero->PlayBark(First)) << "a finished request";
  Hero->StopBark();
  EXPECT_FALSE(Hero->mBarkVoice->IsPlaying());
  EXPECT_FALSE(Hero->PlayBarkFaceFX(nullptr, FString(), Second));

  // The voice knows the line of kind 7 only: other kinds' keys become 0.
  const INT KnownKey = 21 + 1 * 32 + 7 * 128;
  Lines.AddLine(KnownKey, 7, 0.f);
  Lines.GiveTo(Hero->mBarkVoice);
  struct FCase {
    BYTE Kind;
    bool bOwnOnly, bPlays;
  } const Cases[] = {{7, false, true}, {7, true, false}, {1, true, true}, {2, true, true}, {15, true, true}, {3, true, false}};
  // With HEROFLAG_OwnBarksOnly set, kinds 1, 2 and 15 still pass while 7 and 3 are refused. Kind 7
  // also runs without the flag, to show that it is the flag that stops it.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Kind);
    Hero->mHeroFlags = Case.bOwnOnly ? (Hero->mHeroFlags | HEROFLAG_OwnBarksOnly) : (Hero->mHeroFlags & ~HEROFLAG_OwnBarksOnly);
    const TArray<UGloamBarkRequestBase*>& Queued = Game->BarkManager->mRequests;
    const INT Before = Queued.Num();
    Hero->RequestBark(Case.Kind);
    // A request that was let through is recognised by the queue having grown, and is then its last
    // entry. If the queue did not grow, the bark was refused and there is nothing more to look at.
    const UGloamBarkRequestBase* Playing = Queued.Num() > Before ? Queued(Queued.Num() - 1) : nullptr;
    ASSERT_EQ(Playing != nullptr, Case.bPlays);
    if (!Playing) continue;
    auto* Hero_ = Cast<UGloamHeroBarkRequest>(const_cast<UGloamBarkRequestBase*>(Playing));
    ASSERT_TRUE(Hero_);
    EXPECT_EQ(Hero_->GetFeedBackType(), 21);
    EXPECT_EQ(Hero_->mDescriptor.Group1Index, Case.Kind);
    EXPECT_EQ(Hero_->GetContextKey(), Case.Kind == 7 ? KnownKey : 0);
    EXPECT_EQ(Hero_->GetPriorityType(), 3);
    EXPECT_EQ(Hero_->GetTimingType(), 1) << "played as soon as it is submitted";
  }

  // Without a voice a request is not taken: it waits in the queue until it expires.
  Hero->mBarkVoice = nullptr;
  auto* Third = ConstructObject<UGloamHeroBarkRequest>(Hero);
  EXPECT_FALSE(Hero->PlayBark(Third));
  EXPECT_EQ(Third->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
}

TEST_F(HeroMessagesHitsTest, BeingCaughtStartsTheDeathWithTheNPCAsKillerAndTellsTheBus) {
  ASSERT_TRUE(Game->VerozadaManager);
  auto* Death = Cast<UGloamDeathVerozadaComponent>(Game->VerozadaManager->GetKind(VEROZADAKIND_Death));
  ASSERT_TRUE(Death);
  auto* Guard = Cast<ATestCatchingNPC>(SpawnNPC(ATestCatchingNPC::StaticClass()));
  ASSERT_TRUE(Guard);
  Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
  Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroCaughtByNPC);
  UBroadcastSubscriber* Subscriber = ConstructObject<UBroadcastSubscriber>();
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  std::vector<std::string> Heard;
  // The function captures nothing and gets the list through the context pointer. Heard must
  // therefore live as long as the binding, which is why Unbind stands at the end of the test.
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
    auto* Out = static_cast<std::vector<std::string>*>(_Context);
    Out->push_back(std::to_string(_Message->ValueCount) + " " + _Message->Values[0].GetString());
  }, &Heard, FALSE);
  Subscriber->Subscribe(BROADCAST_HeroCaughtByNPC);

  Guard->bAccepts = FALSE;
  // A refused catch must leave no trace: no death flag and no message. It comes first, while the
  // hero is still alive and nothing has been heard.
  EXPECT_FALSE(Hero->OnCaughtByNPC(Guard));
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_DeathStarted);
  EXPECT_TRUE(Heard.empty());

  Guard->bAccepts = TRUE;
  EXPECT_TRUE(Hero->OnCaughtByNPC(Guard));
  EXPECT_LE(Hero->Health, 0) << "the level plays no death event, so the death verozada ends at once";
  EXPECT_EQ(Death->mKiller, Guard);
  EXPECT_EQ(Hero->m3CComponentManager->Controller->DeathKind, 5);
  ASSERT_EQ(Heard.size(), 1u);
  // Three values were sent and the first is the NPC's name; the receiver wrote both into one
  // string. Exactly one entry means the refused attempt before was not announced.
  EXPECT_EQ(Heard[0], "3 " + std::string(*Guard->GetName()));
  const TArray<UGloamBarkRequestBase*>& Queued = Game->BarkManager->mRequests;
  ASSERT_GT(Queued.Num(), 0);
  // Being caught also asks for a bark of kind 15, one of the kinds that pass even when only the
  // hero's own barks are allowed. It is the newest request in the queue.
  EXPECT_EQ(Cast<UGloamHeroBarkRequest>(Queued(Queued.Num() - 1))->mDescriptor.Group1Index, 15);
  Receiver->Unbind();
}

// == Contacts ========================================================================================

TEST_F(HeroMessagesHitsTest, AContactHitsWhatReactsToHitsWithThePushImpulse) {
  ATestHitTarget* Target = Level.Spawn<ATestHitTarget>(FVector(60, 0, 50));
  ASSERT_TRUE(Target);
  UStaticMeshComponent* Mesh = ConstructObject<UStaticMeshComponent>(Target);
  Target->AttachComponent(Mesh);
  Hero->mHeroSettings->mPushSettings = ConstructObject<UGloamHeroPushSettings>(Level.GetPackage());
  // The impulse is this value times the hero's mass: 5 * 3 = 15, as checked below. Both differ
  // from 1, so leaving out either factor would show.
  Hero->mHeroSettings->mPushSettings->mPushImpulse = 5.f;
  Hero->mMass = 3.f;

  FGloamPawnContact Contact;
  Contact.Key = Mesh;
  Contact.Location = FVector(40, 0, 50);
  Contact.Normal = FVector(-1, 0, 0);
  Hero->OnContactAdded(Contact);
  ASSERT_EQ(Target->Hits.size(), 1u);
  const FGloamHitDescription& Hit = Target->Hits[0];
  EXPECT_EQ(Hit.mHitFlags, HITFLAG_Contact);
  EXPECT_EQ(Hit.Source, Hero);
  EXPECT_EQ(Hit.HitComponent, Mesh);
  EXPECT_EQ(Hit.HitLocation, Contact.Location);
  // The contact's normal points back at the hero, so the hit direction is its opposite: (-1, 0, 0)
  // becomes (1, 0, 0), away from the hero.
  EXPECT_EQ(Hit.HitDirection, FVector(1, 0, 0));
  EXPECT_FLOAT_EQ(Hit.Impulse, 15.f);
  EXPECT_FALSE(Game->CommandManager && Game->CommandManager->mCommands.Num()) << "the game's push switch is off";
}

TEST_F(HeroMessagesHitsTest, RunningIntoAPushableMeshPushesEachSmartObjectOnItOnceWithinThreeFrames) {
  AStaticMeshActor* Table = Level.SpawnStaticMeshBox(FBox(FVector(100, -50, 0), FVector(200, 50, 40)));
  ASSERT_TRUE(Table);
  // Three things have to agree before anything is pushed: this flag on the touched actor, the
  // game's switch and the hero's movement state. The previous test leaves the switch off and gets
  // no command.
  Table->mGameActorFlags |= AActor::ACTORFLAG_PhysicsPush;
  Game->mGameFlags |= AGloamGameInfo::GAMEFLAG_PhysicsPush;
  Hero->StateKind = HEROSTATE_AlternateFootsteps;
  Hero->mHeroSettings->mPushSettings = ConstructObject<UGloamHeroPushSettings>(Level.GetPackage());
  Hero->mHeroSettings->mPushSettings->mPushImpulse = 10.f;

  // Two smart objects with bodies on the table, one resting but fixed, one plain actor beside them.
  auto Place = [&](UClass* _Class, const FVector& _At, EPhysics _Physics) {
    AActor* Actor = Level.Spawn(_Class, _At);
    UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->AddBox(FBox(FVector(-5, -5, -5), FVector(5, 5, 5)));
    Mesh->Build();
    UStaticMeshComponent* Body = ConstructObject<UStaticMeshComponent>(Actor);
    Body->SetStaticMesh(Mesh);
    Actor->CollisionComponent = Body;
    Actor->AttachComponent(Body);
    // Collision is switched on so that the objects can be found on the table. The bodies are small
    // boxes reaching 5 units each way from their centre.
    Actor->SetCollision(TRUE, TRUE, FALSE);
    Actor->Physics = _Physics;
    return Body;
  };
  // At a height of 45 a box of half-size 5 has its underside at 40, the top of the table. All four
  // touch the table, so it is class and physics mode that separate the two pushed ones from the
  // rest.
  UStaticMeshComponent* Vase = Place(AGloamSmartObject::StaticClass(), FVector(150, 0, 45), PHYS_RigidBody);
  UStaticMeshComponent* Jug = Place(AGloamSmartObject::StaticClass(), FVector(180, 20, 45), PHYS_RigidBody);
  UStaticMeshComponent* Fixed = Place(AGloamSmartObject::StaticClass(), FVector(120, -20, 45), PHYS_None);
  UStaticMeshComponent* Other = Place(ATestHitTarget::StaticClass(), FVector(160, 30, 45), PHYS_RigidBody);

  FGloamPawnContact Contact;
  Contact.Key = Table->StaticMeshComponent;
  Contact.Location = FVector(100, 0, 30);
  Contact.Normal = FVector(-1, 0, 0);
  Hero->OnContactAdded(Contact);
  ASSERT_TRUE(Game->CommandManager);
  EXPECT_EQ(Game->CommandManager->mCommands.Num(), 2) << "the two simulated smart objects, once each";

  FVector Vased, Jugged;
  // The delay of each push is not fixed, so four frames are run and the impulses added up.
  // TakePendingImpulse hands over what has gathered and clears it, so no push is counted twice.
  for (INT Frame = 0; Frame < 4; ++Frame) {
    Game->CommandManager->Tick(1.f / 30.f);
    Vased += Vase->TakePendingImpulse();
    Jugged += Jug->TakePendingImpulse();
    EXPECT_EQ(Fixed->TakePendingImpulse(), FVector());
    EXPECT_EQ(Other->TakePendingImpulse(), FVector());
  }
  EXPECT_EQ(Game->CommandManager->mCommands.Num(), 0) << "all within 0 to 3 frames";
  for (const FVector& Impulse : {Vased, Jugged}) {
    // Away from the hero, within 20 degrees, between 0.8 and 1 times push impulse by mass.
    EXPECT_GE(Impulse.Size(), 8.f - 1e-3f);
    EXPECT_LE(Impulse.Size(), 10.f + 1e-3f);
    // Only X is compared because the push direction is along X: for a unit vector, X is the cosine
    // of its angle to that axis. The small margin allows for rounding.
    EXPECT_GE(Impulse.SafeNormal().X, appCos(0.34906584f) - 1e-4f);
  }
  EXPECT_EQ(Table->StaticMeshComponent->TakePendingImpulse(), FVector()) << "the touched actor is not pushed";
}

TEST(GloamCommandManager, ImpulsesArriveWhenTheirFramesHavePassed) {
  UGloamCommandManager* Commands = ConstructObject<UGloamCommandManager>();
  UStaticMeshComponent* Bodies[4];
  for (INT Frames = 0; Frames < 4; ++Frames) {
    Bodies[Frames] = ConstructObject<UStaticMeshComponent>();
    // The delays are 0, 1, 2 and 3 frames, and each body gets an impulse of a different size, from
    // 1 to 4. A command that reached another body or came in another frame would show by its
    // value.
    Commands->AddCommand(FGloamImpulseCommand(Bodies[Frames], FVector(1.f + Frames, 0, 0), FVector()), Frames * 0.033333335f);
  }
  for (INT Tick = 0; Tick < 4; ++Tick) {
    Commands->Tick(0.033333335f);
    for (INT Frames = 0; Frames < 4; ++Frames) {
      SCOPED_TRACE(Frames);
      // A command is due once the ticks before this one have used up its delay: delay 0 arrives
      // with the first tick, a delay of two frames with the third. In all other ticks the body
      // must have received nothing.
      const FVector Taken = Bodies[Frames]->TakePendingImpulse();
      EXPECT_EQ(Taken.X, Frames == Tick ? 1.f + Frames : 0.f) << "tick " << Tick;
    }
  }
  EXPECT_EQ(Commands->mCommands.Num(), 0);
}

}  // namespace
