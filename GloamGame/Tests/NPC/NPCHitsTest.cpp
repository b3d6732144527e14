// The NPC's hit handler: the rule its definition's reaction rule set finds for a hit turns it into
// a stimulus (codes 1 to 48, severity 2) or an override (58 to 78) and nothing else; what is left
// of the NPC rewrites the code; the hit types it reacts to come from its settings.
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIEvent.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAINPCObjects.h"
#include "GloamElements.h"
#include "GloamAIManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSeqEvt_Hit.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnSkeletalMeshActor.h"
#include "UnStaticMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <utility>
#include <vector>

// What the NPC's AI-event listeners hear.
class UNPCHitsTestRecorder : public UObject {
  DECLARE_CLASS(UNPCHitsTestRecorder, UObject, 0, NPCHitsTest)

public:
  // Raw pointers in the order the events arrived. The handler stores the result of a Cast, so an
  // event of the wrong class would still count, but as null.
  std::vector<UGloamAIEventStimulus*> mStimuli;
  std::vector<UGloamAIEventOverride*> mOverrides;
  // SetUp binds the listener's delegates to these methods by name, so a rename here must also
  // reach the NATIVE entries and the two FName texts in SetUp.
  SCRIPT_NATIVE(void, Stimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
  SCRIPT_NATIVE(void, Override, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UNPCHitsTestRecorder) {
  NATIVE(Stimulus);
  NATIVE(Override);
}
void UNPCHitsTestRecorder::Stimulus(UObject* _Event, AGloamPawn_NPC*) { mStimuli.push_back(Cast<UGloamAIEventStimulus>(_Event)); }
void UNPCHitsTestRecorder::Override(UObject* _Event, AGloamPawn_NPC*) { mOverrides.push_back(Cast<UGloamAIEventOverride>(_Event)); }

// What the game rules hear of the NPC's hits: the health before and after.
class UNPCHitsTestGameRules : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UNPCHitsTestGameRules, UObject, 0, NPCHitsTest)

public:
  std::vector<std::pair<FLOAT, FLOAT>> Values;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Messages on other channels are dropped. On this channel values 1 and 2 are read as floats;
    // value 0 is not looked at.
    if (_Message.Channel == BROADCAST_HitResult) Values.push_back({_Message.GetValue(1)->GetFloat(), _Message.GetValue(2)->GetFloat()});
  }
};
IMPLEMENT_CLASS(UNPCHitsTestGameRules) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Gives each test one spawned NPC with a definition, an empty rule set, 100 health and a recorder
// on its AI events. A test fills the rules, sends a hit and reads the recorder. The recorder keeps
// what it heard from earlier hits, so a test that counts per hit has to clear its vectors first.
class NPCHitsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before every test, but the package registration outlives a single test, hence the
    // check. It comes before the first ConstructObject of either class, and its name is the one
    // their DECLARE_CLASS lines give.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCHitsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCHitsTest"), [](FNativePackageContents& P) {
        P.Class<UNPCHitsTestRecorder>();
        P.Class<UNPCHitsTestGameRules>();
      });
    }
    Game = StartGame();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use Game and NPC
    // without checking them again.
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    Rules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
    NPC->mNPCDefinition->mReactionRules = Rules;
    // The damage system's mOwner is not set here. The test of the hurt stages sets it itself
    // before it expects a threshold to count.
    NPC->mDamageSystem = ConstructObject<UGloamAIDamageSystem>(NPC);
    NPC->mDamageSystem->mHealth = 100.f;
    Recorder = ConstructObject<UNPCHitsTestRecorder>(NPC);
    auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(NPC);
    Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("Stimulus")));
    Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Override")));
    NPC->AddAIEventListener(Listener);
  }
  // One key shared by React and Hit: a rule made by the first matches a hit made by the second
  // because both carry this name.
  static FName Blow() { return FName(TEXT("TestBlow")); }
  // Leaves the rule without a weapon key or hit types of its own, so the caller must add one of
  // them before the rule can be told from others.
  static FGloamAIReactionRule MakeRule(BYTE _Code, DWORD _ReactionFlags = 0, FLOAT _HoldTime = 0.f) {
    FGloamAIReactionRule Rule;
    Rule.mReaction.mReactionCode = _Code;
    Rule.mReaction.mFlags = _ReactionFlags;
    Rule.mReaction.mHoldTime = _HoldTime;
    return Rule;
  }
  // The only rule: the test's blows, whatever their hit types, from every direction.
  void React(BYTE _Code, DWORD _ReactionFlags = 0, FLOAT _HoldTime = 0.f) {
    FGloamAIReactionRule Rule = MakeRule(_Code, _ReactionFlags, _HoldTime);
    Rule.mWeaponKey = Blow();
    // React is called once per case inside loops. Without the emptying, the rule of the case
    // before would stay in the set beside the new one.
    Rules->mRules.Empty();
    Rules->mRules.AddItem(Rule);
  }
  // _Flags become the hit types carried by the damage settings. The direction class keeps its
  // default, so tests that depend on a direction set mDirectionClass on the returned copy.
  static FGloamHitDescription Hit(FLOAT _Damage, DWORD _Flags) {
    FGloamHitDescription Record;
    Record.WeaponId = Blow();
    Record.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_Damage, 1.f, _Flags);
    // The NPC stands at X 300, so the hit lands 50 units from its centre at the same height.
    Record.HitLocation = FVector(250, 0, 100);
    return Record;
  }

  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIReactionRuleSet* Rules = nullptr;
  UNPCHitsTestRecorder* Recorder = nullptr;
};

TEST_F(NPCHitsTest, ReactionCodesBecomeStimuliOrOverridesAndTheRestSendNothing) {
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(NPC);
  ASSERT_NE(Target, nullptr);
  struct FCase {
    BYTE Code;
    INT Stimuli;
    INT Overrides;
  };
  // The codes sit on both sides of each range's edge: 48 is the last stimulus and 49 sends
  // nothing, 57 sends nothing and 58 is the first override, 78 is the last override and 79 sends
  // nothing. Code 0 is the reaction that asks for nothing.
  for (const FCase& Case : {FCase{1, 1, 0}, FCase{48, 1, 0}, FCase{49, 0, 0}, FCase{57, 0, 0}, FCase{58, 0, 1},
                            FCase{78, 0, 1}, FCase{79, 0, 0}, FCase{0, 0, 0}}) {
    React(Case.Code);
    Recorder->mStimuli.clear();
    Recorder->mOverrides.clear();
    // Each hit costs health, and low health can rewrite a code, so each case starts from the same
    // full value.
    NPC->mDamageSystem->mHealth = 100.f;
    // TRUE is expected for the silent codes as well: the result does not tell whether an event was
    // sent.
    EXPECT_TRUE(Target->OnHitReceived(Hit(1.f, 0x1)));
    // These two have to be ASSERTs, because the checks below index element 0 and an empty vector
    // has none.
    ASSERT_EQ((INT)Recorder->mStimuli.size(), Case.Stimuli) << "code " << (INT)Case.Code;
    ASSERT_EQ((INT)Recorder->mOverrides.size(), Case.Overrides) << "code " << (INT)Case.Code;
    if (Case.Stimuli) {
      EXPECT_EQ(Recorder->mStimuli[0]->mType, Case.Code);
      EXPECT_EQ(Recorder->mStimuli[0]->mSeverity, 2);
      EXPECT_EQ(Recorder->mStimuli[0]->mReceiver, NPC);
    }
    if (Case.Overrides) {
      EXPECT_EQ(Recorder->mOverrides[0]->mType, Case.Code);
      EXPECT_EQ(Recorder->mOverrides[0]->mSource, NPC);
      EXPECT_EQ(Recorder->mOverrides[0]->mOverrideMode, 2) << "no material: direction class 2";
    }
  }

  // Reaction flags the settings do not hand on leave the hit unanswered.
  React(58);
  Recorder->mOverrides.clear();
  // The hit carries 0x1 and the settings now handle just 0x2; 0x1 & 0x2 is 0, so code 58, which
  // gave an override in the loop above, gives none. The call still returns TRUE.
  NPC->GetHitReactionSettings()->mHandledDamageFlags = 0x2;
  EXPECT_TRUE(Target->OnHitReceived(Hit(1.f, 0x1)));
  EXPECT_TRUE(Recorder->mOverrides.empty());
}

TEST_F(NPCHitsTest, TheRuleSetFindsTheHitsRuleAndItsDirectionOverrideReplacesTheDefault) {
  // A hit-type rule first, then the blow's weapon rule with its own reaction to hits from behind.
  Rules->mRules.Empty();
  FGloamAIReactionRule ByTypes = MakeRule(61);
  // This rule is put first on purpose. If list order alone decided, a hit with type 0x1 would get
  // 61 even when its weapon has a rule of its own.
  ByTypes.mHitTypes = 0x1;
  Rules->mRules.AddItem(ByTypes);
  FGloamAIReactionRule ByWeapon = MakeRule(63);
  ByWeapon.mWeaponKey = Blow();
  FGloamAIReactionDirectionOverride FromBehind;
  FromBehind.mDirection = 4;
  FromBehind.mReaction.mReactionCode = 64;
  // The direction's reaction brings its own damage factor: 10 * 0.5 = 5, which leaves 95 of 100
  // health, where the rule's default reaction leaves 90.
  FromBehind.mReaction.mDamageFactor = 0.5f;
  FromBehind.mReaction.mFlags = 0x20;
  ByWeapon.mDirectionOverrides.AddItem(FromBehind);
  Rules->mRules.AddItem(ByWeapon);

  struct FCase {
    const char* Name;
    // Null stands for a hit without a weapon and becomes an empty FName below.
    const TCHAR* WeaponId;
    DWORD HitTypes;
    BYTE Direction;
    INT Code;  // 0: no override
    // Health after a hit of 10 on an NPC with 100. The value 100 in the last row shows that a hit
    // no rule matches does no damage either: 0x5 contains 0x1 but is not equal to it.
    FLOAT Health;
  } const Cases[] = {
      {"the weapon's rule wins over the earlier hit-type rule", TEXT("TestBlow"), 0x1, 3, 63, 90.f},
      {"from behind the override replaces the weapon rule's reaction whole", TEXT("TestBlow"), 0x1, 4, 64, 95.f},
      {"no weapon: the hit types' rule, which has no override", nullptr, 0x1, 4, 61, 90.f},
      {"a weapon no rule names falls back to the hit types", TEXT("OtherBlow"), 0x1, 3, 61, 90.f},
      {"hit types match exactly or not at all: nothing taken", nullptr, 0x5, 3, 0, 100.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Recorder->mOverrides.clear();
    NPC->mDamageSystem->mHealth = 100.f;
    FGloamHitDescription Struck = Hit(10.f, Case.HitTypes);
    Struck.WeaponId = Case.WeaponId ? FName(Case.WeaponId) : FName();
    Struck.mDirectionClass = Case.Direction;
    // TRUE also for the row in which nothing is taken, so the health and the recorder are what
    // tell the rows apart.
    EXPECT_TRUE(NPC->OnHitReceived(Struck));
    EXPECT_FLOAT_EQ(NPC->mDamageSystem->GetHealth(), Case.Health);
    if (Case.Code == 0) {
      EXPECT_TRUE(Recorder->mOverrides.empty());
      continue;
    }
    ASSERT_EQ(Recorder->mOverrides.size(), 1u);
    EXPECT_EQ(Recorder->mOverrides[0]->mType, Case.Code);
    // The override's mode is the hit's direction class handed on, 3 or 4 here, whichever rule
    // supplied the code.
    EXPECT_EQ(Recorder->mOverrides[0]->mOverrideMode, Case.Direction);
    // Just the reaction for direction 4 has flag 0x20, and that flag shows up as mBehaviorParam 1.
    // The other rows would fail if the flags leaked from one reaction into another.
    EXPECT_EQ(Recorder->mOverrides[0]->mBehaviorParam == 1, Case.Code == 64) << "the override's own flags";
  }
}

TEST_F(NPCHitsTest, WhatIsLeftOfTheNPCRewritesTheCodeAndTheOverrideCarriesTheHit) {
  // Nothing left: 67, or 62 for a strong hit.
  React(70, 0x20);
  // 5 health against a hit of 10 leaves nothing, so the rule's 70 must not come through: the plain
  // hit gives 67 and the strong one below gives 62.
  NPC->mDamageSystem->mHealth = 5.f;
  FGloamHitDescription Blow = Hit(10.f, 0x1);
  Blow.bAIEventFlag = 1;
  Blow.mDirectionClass = 5;
  NPC->OnHitReceived(Blow);
  // The first hit took the health to zero, so it is set again for the second to be a killing hit
  // as well.
  NPC->mDamageSystem->mHealth = 5.f;
  NPC->OnHitReceived(Hit(10.f, 0x1 | AGloamPawn_NPC::NPCHIT_Strong));
  ASSERT_EQ(Recorder->mOverrides.size(), 2u);
  EXPECT_EQ(Recorder->mOverrides[0]->mType, 67);
  EXPECT_EQ(Recorder->mOverrides[0]->mOverrideMode, 5);
  // The mask looks at two option bits only: 0x10 has to be set and 0x1 clear. Other bits may hold
  // anything.
  EXPECT_EQ(Recorder->mOverrides[0]->mOverrideOptions & 0x11u, 0x10u);
  EXPECT_EQ(Recorder->mOverrides[0]->mBehaviorParam, 1);
  EXPECT_EQ(Recorder->mOverrides[0]->mHit.mDirectionClass, 5);
  EXPECT_EQ(Recorder->mOverrides[1]->mType, 62);
  // 5 - 10 stops at 0 and does not go negative.
  EXPECT_FLOAT_EQ(NPC->mDamageSystem->GetHealth(), 0.f);

  // A threshold reached: 60, with the data's hold time (none without data).
  Recorder->mOverrides.clear();
  React(70, 0, 2.5f);
  // AddZeroed returns the index of the new profile. The reference points into the array's storage,
  // so nothing may be added to mCombatProfiles while Combat is in use.
  FGloamNPCCombatProfile& Combat = NPC->mNPCDefinition->mCombatProfiles(NPC->mNPCDefinition->mCombatProfiles.AddZeroed());
  Combat.mMaxHealth = 100.f;
  // A fraction of mMaxHealth: 0.45 * 100 puts the first stage at 45. The hit below takes 50 to 40,
  // which crosses it.
  Combat.mFirstHurtFraction = 0.45f;
  NPC->mDamageSystem->mOwner = NPC;
  NPC->mDamageSystem->mHealth = 50.f;
  NPC->OnHitReceived(Hit(10.f, 0x1));
  ASSERT_EQ(Recorder->mOverrides.size(), 1u);
  EXPECT_EQ(Recorder->mOverrides[0]->mType, 60);
  // The rule's 2.5 seconds are not used here. A code rewritten to 60 takes its hold time from
  // elsewhere, and with nothing set there it is 0.
  EXPECT_FLOAT_EQ(Recorder->mOverrides[0]->mHit.mHoldTime, 0.f);
  // Each hurt stage staggers once, as it is entered: the next hit in the first stage keeps its
  // code, the one that takes the NPC into the second staggers again.
  Combat.mSecondHurtFraction = 0.25f;
  // The second stage begins at 0.25 * 100 = 25. This hit takes 40 to 30, which enters no new
  // stage; the next takes 30 to 20, which does.
  NPC->OnHitReceived(Hit(10.f, 0x1));
  NPC->OnHitReceived(Hit(10.f, 0x1));
  ASSERT_EQ(Recorder->mOverrides.size(), 3u);
  EXPECT_EQ(Recorder->mOverrides[1]->mType, 70) << "30 left: still the first stage";
  EXPECT_EQ(Recorder->mOverrides[2]->mType, 60) << "20 left: the second stage";
  // With both stages entered, the two low bits of mFlags are set. They remember the stages, which
  // is why they are zeroed below before the health is raised again.
  EXPECT_EQ(NPC->mDamageSystem->mFlags & 0x3u, 0x3u);
  Combat.mSecondHurtFraction = 0.f;
  // Without a threshold reached the entry's own hold time goes with the hit.
  Recorder->mOverrides.clear();
  // With both fractions at 0, the same step from 50 to 40 that staggered before reaches no
  // threshold, so code 70 and its 2.5 seconds stay.
  Combat.mFirstHurtFraction = 0.f;
  NPC->mDamageSystem->mFlags = 0;
  NPC->mDamageSystem->mHealth = 50.f;
  NPC->OnHitReceived(Hit(10.f, 0x1));
  ASSERT_EQ(Recorder->mOverrides.size(), 1u);
  EXPECT_EQ(Recorder->mOverrides[0]->mType, 70);
  EXPECT_FLOAT_EQ(Recorder->mOverrides[0]->mHit.mHoldTime, 2.5f);
}

TEST_F(NPCHitsTest, HitTypesComeFromTheComponentAndAHitOfNoneOfThemChangesNothing) {
  EXPECT_TRUE(NPC->IsReactingToHitType(FGloamHitTypeSet(1u << 31))) << "every type, before any hit too";
  UGloamHitReactionSystemComponent* Component = NPC->GetHitReactionComponent();
  Component->ClearReactingHitTypes();
  // 0x5 is bits 0 and 2. The enum overload asks for one bit by its number, the set overload for a
  // whole mask.
  Component->AddReactingHitTypes(FGloamHitTypeSet(0x5));
  EXPECT_TRUE(NPC->IsReactingToHitType(HT_Directional));
  EXPECT_FALSE(NPC->IsReactingToHitType(HT_Melee));
  EXPECT_TRUE(NPC->IsReactingToHitType(HT_Projectile));
  // A 32-bit mask has bits 0 to 31, and in C++ shifting by 32 or more is undefined, so larger type
  // values have to be answered with FALSE without a shift.
  EXPECT_FALSE(NPC->IsReactingToHitType((EHitType)32));
  EXPECT_FALSE(NPC->IsReactingToHitType((EHitType)255));
  EXPECT_TRUE(NPC->IsReactingToHitType(FGloamHitTypeSet(0x4)));
  // 0xA is bits 1 and 3 and shares none with 0x5, while 0x4 above shares bit 2.
  EXPECT_FALSE(NPC->IsReactingToHitType(FGloamHitTypeSet(0xA)));
  EXPECT_FALSE(NPC->IsReactingToElementType(1));

  React(1);
  Recorder->mStimuli.clear();
  // 0x2 & 0x5 is 0, so the hit is refused before the weapon's rule can act: no stimulus and no
  // damage. The next one, 0x3, shares bit 0 and passes. One common bit is enough here, unlike a
  // rule's mHitTypes, which must be equal.
  NPC->OnHitReceived(Hit(10.f, 0x2));
  EXPECT_TRUE(Recorder->mStimuli.empty());
  EXPECT_EQ(NPC->mDamageSystem->mHealth, 100.f);
  NPC->OnHitReceived(Hit(10.f, 0x3));
  EXPECT_EQ(Recorder->mStimuli.size(), 1u) << "a hit sharing one type is taken";
}

TEST_F(NPCHitsTest, ATakenHitReachesItsHitEventsAndTheGameRulesWithItsHealthBeforeAndAfter) {
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(NPC);
  // The event counts a hit only if it is on the NPC's GeneratedEvents list and accepts the hit's
  // type; the types here match those of the hit sent below.
  Event->Originator = NPC;
  Event->HitTypes = 0x1;
  NPC->GeneratedEvents.AddItem(Event);
  auto* Receiver = ConstructObject<UNPCHitsTestGameRules>(NPC);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(NPC);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_HitResult);
  React(1);
  NPC->OnHitReceived(Hit(30.f, 0x1));
  EXPECT_EQ(Event->mHitCount, 1);
  ASSERT_EQ(Receiver->Values.size(), 1u);
  EXPECT_EQ(Receiver->Values[0].first, 100.f);
  EXPECT_EQ(Receiver->Values[0].second, 70.f);

  // An empty set of types refuses every hit, so the same blow of 30 now leaves the count, the
  // message list and the health of 70 as they were.
  NPC->GetHitReactionComponent()->ClearReactingHitTypes();
  NPC->OnHitReceived(Hit(30.f, 0x1));
  EXPECT_EQ(Event->mHitCount, 1) << "a type it does not react to reaches neither";
  EXPECT_EQ(Receiver->Values.size(), 1u);
  EXPECT_EQ(NPC->mDamageSystem->mHealth, 70.f);
}

TEST_F(NPCHitsTest, AHitOnWhatItHoldsOrCarriesTakesTheChildsPart) {
  React(70);
  // A carried item's slot gives the hit its direction class.
  AActor* Item = Level->Spawn(ASkeletalMeshActor::StaticClass(), FVector(300, 0, 150));
  ASSERT_NE(Item, nullptr);
  auto* ItemMesh = ConstructObject<UStaticMeshComponent>(Item);
  // The hit names just a component. Its Owner is the way back to the carried actor, and it is set
  // by hand because the mesh is not attached.
  ItemMesh->Owner = Item;
  // The slot index and the direction class are different numbers: slot 3 is expected to come out
  // as class 5.
  NPC->mCarriedItems[3] = Item;
  FGloamHitDescription OnItem = Hit(1.f, 0x1);
  OnItem.HitComponent = ItemMesh;
  NPC->OnChildHitReceived(OnItem);
  ASSERT_EQ(Recorder->mOverrides.size(), 1u);
  EXPECT_EQ(Recorder->mOverrides[0]->mOverrideMode, 5);

  // The held object: flags 1 or 2 make override 68 from it; else 0x80 drops it.
  Recorder->mOverrides.clear();
  AActor* Held = Level->Spawn(ASkeletalMeshActor::StaticClass(), FVector(300, 0, 150));
  auto* HeldMesh = ConstructObject<UStaticMeshComponent>(Held);
  HeldMesh->Owner = Held;
  NPC->mHeldObject = Held;
  FGloamHitDescription OnHeld = Hit(1.f, 0x2);
  OnHeld.HitComponent = HeldMesh;
  EXPECT_TRUE(NPC->OnChildHitReceived(OnHeld));
  ASSERT_EQ(Recorder->mOverrides.size(), 1u);
  EXPECT_EQ(Recorder->mOverrides[0]->mType, 68);
  // The source is the held object itself, whereas a hit on the NPC's own body names the NPC.
  EXPECT_EQ(Recorder->mOverrides[0]->mSource, Held);
  EXPECT_EQ(NPC->mHeldObject, Held);
  // 0x4 has neither of the bits 1 and 2 that ask for the override, nor 0x80, so the object stays
  // in hand. The recorder is not cleared, so a size of 1 means nothing was added.
  OnHeld.HitTypeSource = UGloamHitReactionSettings::MakeDamage(1.f, 1.f, 0x4);
  NPC->OnChildHitReceived(OnHeld);
  EXPECT_EQ(Recorder->mOverrides.size(), 1u) << "neither flag: nothing";
  EXPECT_EQ(NPC->mHeldObject, Held);
}

TEST_F(NPCHitsTest, AnElementsSettingsMakeAHitOrTheTwoClassBitsAndACloudHit) {
  if (!Game->ElementInteractionManager) Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
  UGloamElementInteractionManager* Manager = Game->ElementInteractionManager;
  // Elements 1 to 4 (alone in a mask) by their settings' flag words.
  INT Entry = 0;
  // The position in the list is the element's number: 0 gets no flags, 1 gets 0x240, 2 gets 0x40,
  // 3 gets 0x800 and 4 gets 0x1.
  for (const DWORD Flags : {0u, 0x200u | 0x40u, 0x40u, 0x800u, 0x1u}) {
    Manager->mSettings->mEntries[Entry++] = UGloamHitReactionSettings::MakeDamage(1.f, 1.f, Flags);
  }
  // The cloud's hits (by their weapon id) are stimuli of type 5, the direct hit of kind 1 (by its
  // hit types) of type 6.
  Rules->mRules.Empty();
  FGloamAIReactionRule Direct = MakeRule(6);
  // The same flag word as the settings of element 1, since a rule's hit types have to match
  // exactly.
  Direct.mHitTypes = 0x200u | 0x40u;
  Rules->mRules.AddItem(Direct);
  FGloamAIReactionRule Cloud = MakeRule(5);
  Cloud.mWeaponKey = FName(TEXT("Cloud_Element"));
  Rules->mRules.AddItem(Cloud);
  // Element _Kind is passed as a mask with that single bit, so 3 becomes 0x8. The stimuli are
  // cleared first, which makes each count below that of one contact.
  auto Contact = [&](DWORD _Kind) {
    const FGloamElementState Element = FGloamElementState::Make(1u << _Kind);
    Recorder->mStimuli.clear();
    NPC->OnElementProbeContact(Element);
  };
  const DWORD Both = AGloamPawn_NPC::NPCFLAGS2_ElementClassA | AGloamPawn_NPC::NPCFLAGS2_ElementClassB;

  // Set beforehand so that the contact with element 1 has a bit it could wrongly clear.
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_ElementClassB;
  Contact(1);
  ASSERT_EQ(Recorder->mStimuli.size(), 1u) << "0x200: exactly one hit";
  EXPECT_EQ(Recorder->mStimuli[0]->mType, 6);
  EXPECT_EQ(NPC->mNPCFlags2 & Both, AGloamPawn_NPC::NPCFLAGS2_ElementClassB) << "the class bits stay";

  // 0x40 without 0x200 is not a direct hit: it swaps class B for class A and sends the cloud's
  // hit. 0x800 below swaps them back, so the two bits are not set together.
  Contact(2);
  ASSERT_EQ(Recorder->mStimuli.size(), 1u);
  EXPECT_EQ(Recorder->mStimuli[0]->mType, 5);
  EXPECT_EQ(NPC->mNPCFlags2 & Both, AGloamPawn_NPC::NPCFLAGS2_ElementClassA);
  Contact(3);
  EXPECT_EQ(Recorder->mStimuli.size(), 1u);
  EXPECT_EQ(NPC->mNPCFlags2 & Both, AGloamPawn_NPC::NPCFLAGS2_ElementClassB);

  // Flag 0x1 belongs to neither class, so the contact clears what the one before had set.
  Contact(4);
  EXPECT_TRUE(Recorder->mStimuli.empty()) << "neither class: nothing sent";
  EXPECT_EQ(NPC->mNPCFlags2 & Both, 0u);
}

// Records the component's kinded events.
class FHitKindRecorder : public IGloamNPCKindedListener {
public:
  void OnKindedEvent(UGloamNPCAnimComponent*, const FGloamNPCKindedEvent& _Event) override { Events.AddItem(_Event); }
  TArray<FGloamNPCKindedEvent> Events;
};

TEST_F(NPCHitsTest, AHitWithAnAnimationReactionReachesTheAnimationComponentUnlessItsKindIsNoneOr15) {
  UGloamNPCAnimComponent* Anim = NPC->EnsureAnimComponent();
  ASSERT_NE(Anim, nullptr);
  FHitKindRecorder Hits;
  Anim->mKindedListeners[8].AddItem(&Hits);
  for (BYTE Kind : {BYTE(0), BYTE(15), BYTE(8)}) {
    React(58);
    // React builds the rule anew in each round, so the kind has to be written after it.
    Rules->mRules(0).mReaction.mAnimReactionKind = Kind;
    NPC->mDamageSystem->mHealth = 100.f;
    NPC->OnHitReceived(Hit(1.f, 0x1));
  }
  ASSERT_EQ(Hits.Events.Num(), 1);
  EXPECT_EQ(Hits.Events(0).mKind, 8);
  // The listener lives on this function's stack while the component lives on with the NPC, so its
  // pointer is taken out before the function returns.
  Anim->mKindedListeners[8].RemoveItem(&Hits);
}

TEST_F(NPCHitsTest, AFallFromANonWalkingModeRemembersTheHeightButMakesNoGroundCheck) {
  // High above anything: a ground check finds nothing below and sends the fall override.
  NPC->Location.Z = 20000.f;
  // Written straight to the field, so that SetPhysics below sees a change from flying to falling
  // and nothing runs for this step.
  NPC->Physics = PHYS_Flying;
  Recorder->mOverrides.clear();
  NPC->SetPhysics(PHYS_Falling);
  EXPECT_FLOAT_EQ(NPC->mFallStartHeight, 20000.f);
  EXPECT_TRUE(Recorder->mOverrides.empty());
  // Already falling: the height it started from stays.
  NPC->Location.Z = 19000.f;
  // The height is taken on entering the fall, so a second call at 19000 must not replace 20000;
  // otherwise the fall would be measured too short.
  NPC->SetPhysics(PHYS_Falling);
  EXPECT_FLOAT_EQ(NPC->mFallStartHeight, 20000.f);
  // From walking the check runs.
  NPC->Physics = PHYS_Walking;
  NPC->SetPhysics(PHYS_Falling);
  // A new fall from another mode takes the present height again.
  EXPECT_FLOAT_EQ(NPC->mFallStartHeight, 19000.f);
  ASSERT_EQ(Recorder->mOverrides.size(), 1u);
  EXPECT_EQ(Recorder->mOverrides[0]->mType, AIOVERRIDE_Fall);
}

TEST_F(NPCHitsTest, TheClosestNPCIsTheAIManagersNearestToTheObject) {
  AGloamPawn_NPC* Far = Cast<AGloamPawn_NPC>(
      Level->SpawnPawn(FVector(-600, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Far, nullptr);
  ASSERT_NE(Game->AIManager, nullptr);
  Game->AIManager->RegisterPawn(NPC);
  Game->AIManager->RegisterPawn(Far);
  AActor* Object = Level->SpawnPawn(FVector(-400, 0, 100), 10.f, 10.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass());
  ASSERT_NE(Object, nullptr);
  // The probe object is an NPC pawn too. If it were on the manager's list it would be nearest to
  // itself at distance 0, so it is taken off.
  Game->AIManager->mNPCs.RemoveItem(Cast<APawn>(Object));
  // From X -400 it is 200 units to Far at -600 and 700 to the NPC at 300. Moved to 250, it is 850
  // and 50, and the answer changes.
  EXPECT_EQ(NPC->FindClosestNPCTo(Object), Far);
  Object->Location = FVector(250, 0, 100);
  EXPECT_EQ(NPC->FindClosestNPCTo(Object), NPC);
  EXPECT_EQ(NPC->FindClosestNPCTo(nullptr), nullptr);
}

}  // namespace
