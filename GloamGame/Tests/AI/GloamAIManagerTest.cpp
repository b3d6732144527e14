// The AI manager: its registers (pawns, the hero, players, AI actors by GUID), its tick (cooldowns,
// the hero's flags and activity code, the activity clock, expiring entries), its rooms and timed
// values, its sub-managers; its pacing (event cooldowns, the bark budget, reaction delays, ranges,
// tokens, engine holds), its map-change reset and the behaviour base's bark release.
#include "WorldLifeTestSupport.h"
#include "TestMapSupport.h"

#include "GameContent.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIAlertManager.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "3C/Gloam3CComponentManager.h"
#include "GloamBarkParams.h"
#include "GloamInteractionComponent.h"
#include "GloamMarksmanComponent.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GSODoor.h"
#include "GloamHelpers.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamPoolableObject.h"
#include "GloamKynapseRoom.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnRandom.h"

#include <cstdlib>
#include <vector>

// A listener the bark release can tell apart from the behaviour.
class UAIManagerTestListener : public UObject, public IGloamBarkListenerInterface {
  // The release test uses this as the listener of a bark that belongs to someone other than the
  // behaviour. It is a plain UObject with the interface, so nothing but its identity matters
  // there.
  DECLARE_CLASS(UAIManagerTestListener, UObject, 0, GloamAIManagerTest)

public:
  // Counts completions and cancellations alike; a start leaves it as it is.
  INT Ended = 0;
  void OnBarkRequestStarted(UGloamBarkRequestBase* /*_Request*/) override {}
  void OnBarkRequestCompleted(UGloamBarkRequestBase* /*_Request*/) override { ++Ended; }
  void OnBarkRequestCancelled(UGloamBarkRequestBase* /*_Request*/) override { ++Ended; }
};
IMPLEMENT_CLASS(UAIManagerTestListener) { IMPLEMENTS(IGloamBarkListenerInterface); }

// A behaviour that hears of its bark's end.
class UAIManagerTestBehavior : public UGloamAIBehavior {
  // Counts how its bark ends and then runs the base class's handling, so the behaviour under test
  // keeps its normal reaction. The release test expects the count to stay at 0, because the
  // release must cut the link to the listener before it cancels.
  DECLARE_CLASS(UAIManagerTestBehavior, UGloamAIBehavior, 0, GloamAIManagerTest)

public:
  INT Ended = 0;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override {
    // Counted before the base handler runs, so the count holds whatever the base does with the
    // request.
    ++Ended;
    UGloamAIBehavior::OnBarkRequestCompleted(_Request);
  }
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override {
    ++Ended;
    UGloamAIBehavior::OnBarkRequestCancelled(_Request);
  }
};
IMPLEMENT_CLASS(UAIManagerTestBehavior) {}

// A controller that counts its activations.
class AAIManagerTestController : public AGloamAIController {
  // Replaces both switches of the AI controller with counters and doesn't call the base, so no
  // behaviour starts or stops when the manager activates or deactivates it. The counts are all the
  // data tracking test reads.
  DECLARE_CLASS(AAIManagerTestController, AGloamAIController, 0, GloamAIManagerTest)

public:
  INT Activated = 0;
  INT Deactivated = 0;
  void ActivateAI() override { ++Activated; }
  void DeactivateAI() override { ++Deactivated; }
};
IMPLEMENT_CLASS(AAIManagerTestController) {}

namespace {

// The bit of the engine's game state word 12 that the manager's engine holds raise and clear.
// EngineFlag reads it straight from the engine, so the tests check the effect and not just the
// manager's own count.
constexpr DWORD AIBusyBit = 1u << 3;

// Starts a game for each test and takes the AI manager from it, then overwrites the settings the
// tests calculate with. The numbers expected further down follow from the values in SetUp; a
// change there moves them.
class GloamAIManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The classes above have to be registered before a test constructs or spawns one of them.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIManagerTest"), [](FNativePackageContents& P) {
      P.Class<UAIManagerTestListener>();
      P.Class<UAIManagerTestBehavior>();
      P.Class<AAIManagerTestController>();
    });
    Game = StartGame();
    // A fatal failure in SetUp keeps the test body from running, so the tests use Game, Manager
    // and S without testing them again.
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_NE(Manager, nullptr);
    ASSERT_NE(Manager->Settings, nullptr);
    ASSERT_NE(Manager->Stage, nullptr);
    S = Manager->Settings;
    // The settings A to E cap mCooldowns[0] to mCooldowns[4] in that order: A is the cap of index
    // 0, D of index 3 and E of index 4. B and C keep their values here, and the test that needs
    // them sets them itself.
    S->CooldownATime = 1.f;
    S->CooldownDTime = 4.f;
    S->CooldownETime = 3.f;
    S->MaxCountedBarks = 2;
    // Distances and heights in world units. The height band is measured from the navigation point
    // up to the hero's feet, so -60 to 120 lets him stand a little below the point or somewhat
    // further above it.
    Manager->HeroFarDistance = 1000.f;
    Manager->HeroNearDistance = 60.f;
    Manager->HeroNearHeight = 60.f;
    Manager->HeroMinHeightAboveNav = -60.f;
    Manager->HeroMaxHeightAboveNav = 120.f;
    Manager->HeroVNavHeight = 120.f;
    Manager->HeroVNavHeightDiff = 200.f;
  }
  // A hero with a collision cylinder of radius 34 and half height 86, driven by a player
  // controller. The result is null if the spawn fails, so callers check it.
  AGloamPawn_Hero* SpawnHero(const FVector& _At) {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  // Builds a request that is already in the given state, without sending it through any bark
  // player. FeedbackType carries the kind and Type2Value the sub-kind, the pair the manager's bark
  // count goes by.
  UGloamAIBarkRequest* Bark(BYTE _Kind, BYTE _SubKind, BYTE _State = UGloamBarkRequestBase::BARKSTATE_Playing) {
    UGloamAIBarkRequest* Request = ConstructObject<UGloamAIBarkRequest>(Level->GetPackage());
    Request->Params.FeedbackType = _Kind;
    Request->Params.Type2Value = _SubKind;
    Request->mState = _State;
    return Request;
  }
  static FGloamAIEvent Event(BYTE _Kind, BYTE _SubKind = 0, BYTE _Tag = 0) {
    FGloamAIEvent E;
    E.EventKind = _Kind;
    E.EventSubKind = _SubKind;
    E.EventTag = _Tag;
    return E;
  }
  UBOOL EngineFlag() const { return (Engine->mGameStateFlags[12] & AIBusyBit) != 0; }
  // A smart object of the class whose AI list holds the boolean properties, all false.
  template <class T> T* SpawnSmartObject(const FVector& _At, std::initializer_list<const TCHAR*> _AIProperties) {
    // The object is assembled in a fixed order: its system component, a descriptor that declares
    // the properties, then Instantiate, which builds the properties from the descriptor, and
    // Initialize. SetAIProperty can find a property only after that.
    T* Object = Level->Spawn<T>(_At);
    if (!Object) return nullptr;
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = System;
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Object);
    for (const TCHAR* Name : _AIProperties) {
      FGSOPropertyDeclaration Declaration;
      Declaration.mKind = GSOPROP_Bool;
      // The list key and the name together identify a property. SetAIProperty looks under the same
      // "AI" key, so the two must agree.
      Declaration.mListKey = FName(TEXT("AI"));
      Declaration.mName = FName(Name);
      Declaration.mInitialValue = TEXT("False");
      Shared->mPropertyDeclarations.AddItem(Declaration);
    }
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    // Built and in play, as a placed object is once the map runs.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    return Object;
  }
  // Writes one boolean of the object's AI list. The ASSERTs leave this helper and not the test
  // that called it: after a failed lookup the test is marked as failed but runs on with the
  // property unchanged.
  static void SetAIProperty(AGloamSmartObject* _Object, const TCHAR* _Name, UBOOL _bValue) {
    FGSOPropertyHandle Handle;
    ASSERT_TRUE(_Object->FindProperty(Handle, FName(_Name), FName(TEXT("AI")))) << _Name;
    // The type is checked first because the cast on the next line is unchecked.
    ASSERT_EQ(Handle.GetValue()->GetType(), GSOPROP_Bool);
    SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.GetValue()), _bValue, FALSE);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  UGloamAISettings* S = nullptr;
};

// The two updates treat a missing hero differently. The distance flags keep their last value,
// while the activity code falls back to 0, here from a stale 9.
TEST_F(GloamAIManagerTest, WithoutAHeroTheFlagsStayAndTheActivityIsNone) {
  Manager->mHeroMoveFlags = UGloamAIManager::HERO_Near | UGloamAIManager::HERO_AlternateRanges;
  Manager->mOptionFlags = 0;
  Manager->mActivityCode = 9;
  Manager->mHero = nullptr;
  Manager->UpdateHeroDistanceFlags();
  Manager->UpdateHeroActivity();
  EXPECT_EQ(Manager->mHeroMoveFlags, UGloamAIManager::HERO_Near | UGloamAIManager::HERO_AlternateRanges);
  EXPECT_EQ(Manager->mOptionFlags, 0u);
  EXPECT_EQ(Manager->mActivityCode, 0);
}

// Places the navigation point around a hero who stays put, and compares the flags exactly, so a
// flag left over fails a case as much as a missing one.
TEST_F(GloamAIManagerTest, DistanceAndHeightFlagsFollowTheHerosPlaceOverHisNavigationPoint) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  // The feet are half a cylinder height below the pawn's location: at a height of 100 with a half
  // height of 86 they are at 14.
  const FLOAT Feet = Hero->Location.Z - Hero->GetCylinderExtent().Z;
  // The offset moves the point, so its sign is the reverse of the hero's. A point at -200 puts his
  // feet 200 above it, past the limit of 120 and past the near height of 60, so he is not near
  // either. A point at +100 puts them at -100, under the limit of -60, yet he still counts as
  // near. With the far setting at 1000, 100 units away is not far but 250 is.
  struct FCase {
    const char* What;
    FVector NavPoint;  // relative to the hero's feet
    DWORD Expected;    // bits 23 to 25
  } const Cases[] = {
      {"on his point", FVector(0, 0, 0), UGloamAIManager::HERO_Near},
      {"out of the near zone", FVector(100, 0, 0), 0},
      {"250 units away: far though the setting is larger", FVector(250, 0, 0), UGloamAIManager::HERO_Far},
      {"too far above", FVector(0, 0, -200), UGloamAIManager::HERO_OutsideHeightBand},
      {"below his point", FVector(0, 0, 100), UGloamAIManager::HERO_Near | UGloamAIManager::HERO_OutsideHeightBand},
  };
  for (const FCase& Case : Cases) {
    Hero->mRoomLocation = FVector(Hero->Location.X, Hero->Location.Y, Feet) + Case.NavPoint;
    Manager->mHero = Hero;
    // Starting from near makes the cases that expect no near flag prove that the update clears it,
    // not merely that it doesn't set it.
    Manager->mHeroMoveFlags = UGloamAIManager::HERO_Near;
    Manager->UpdateHeroDistanceFlags();
    EXPECT_EQ(Manager->mHeroMoveFlags, Case.Expected) << Case.What;
  }
}

// Two ticks over one hero: the first shows the countdown, the cap and the flags with no change of
// stance, the second a change from upright to crouched.
TEST_F(GloamAIManagerTest, TheTickClampsTheCooldownsRecomputesTheFlagsAndMarksAStanceChange) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  Hero->mRoomLocation = FVector(0, 0, Hero->Location.Z - Hero->GetCylinderExtent().Z);
  Manager->mCooldowns[0] = 0.5f;
  Manager->mCooldowns[3] = 100.f;  // above its setting
  // Stale flags that don't fit a hero standing on his point; the tick has to drop both.
  Manager->mHeroMoveFlags = UGloamAIManager::HERO_Far | UGloamAIManager::HERO_OutsideHeightBand;
  // 2 is the state of an upright hero. Setting it beforehand keeps the first tick from taking the
  // initial value for a change of stance.
  Manager->mHeroState = 2;
  Manager->mOptionFlags = 0;
  Manager->Tick(0.2f);
  // 0.5 less the frame of 0.2 leaves 0.3. The other timer would still be at 99.8, so it is cut to
  // its cap of 4.
  EXPECT_FLOAT_EQ(Manager->mCooldowns[0], 0.3f);
  EXPECT_FLOAT_EQ(Manager->mCooldowns[3], S->CooldownDTime);
  EXPECT_EQ(Manager->mHeroMoveFlags, UGloamAIManager::HERO_Near);
  EXPECT_EQ(Manager->mOptionFlags & UGloamAIManager::OPTION_HeroStateChanged, 0u) << "upright both frames";

  Hero->mHeroFlags |= HEROFLAG_Crouched;
  // Longer than the 0.3 that is left, so the timer must stop at 0. In the same tick the stance is
  // compared with the stored one, the change is marked and the new state, 1 for crouched, is
  // stored.
  Manager->Tick(1.f);
  EXPECT_FLOAT_EQ(Manager->mCooldowns[0], 0.f);
  EXPECT_NE(Manager->mOptionFlags & UGloamAIManager::OPTION_HeroStateChanged, 0u);
  EXPECT_EQ(Manager->mHeroState, 1);
}

// While an interaction is active and has a running node, the activity code comes from the action's
// name and the node, and the hero's movement doesn't count. Without a node the movement code comes
// through, which is 1 for this crouched and motionless hero.
TEST_F(GloamAIManagerTest, TheInteractionDecidesBeforeTheMovementTests) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  ASSERT_NE(Hero->mInteractionComponent, nullptr);
  ASSERT_NE(Hero->mMarksmanComponent, nullptr);
  UGloamInteractionComponent* Interaction = Hero->mInteractionComponent;
  UObject* Pickpocket = ConstructObject<UGSOBActionSingleLootPickpocketNode>(Level->GetPackage());
  // Any node that isn't the pickpocket one serves here; the unlock case needs a running node, not
  // a particular class.
  UObject* Other = ConstructObject<UGSOBActionSendKismetEventNode>(Level->GetPackage());
  // Crouched, still and aiming: ground movement without the free-move state.
  Hero->mHeroFlags |= HEROFLAG_Crouched;
  Hero->Velocity = FVector(0, 0, 0);
  Hero->mMarksmanComponent->mbAiming = 1;
  // The action's name and the node work together: the same pickpocket node gives 19 under "Steal"
  // and 15 under "Loot", and "Unlock" gives 18 with a node but falls through to the movement code
  // without one.
  struct FCase {
    const char* Action;
    UObject* Node;
    BYTE Expected;
  } const Cases[] = {
      {"Steal", Pickpocket, 19},
      {"Loot", Pickpocket, 15},
      {"Unlock", Other, 18},
      {"Unlock", nullptr, 1},
  };
  for (const FCase& Case : Cases) {
    Interaction->mbActiveQuery = 1;
    Interaction->mActionName = FName(Case.Action);
    Interaction->mRunningActionNode = Case.Node;
    Manager->UpdateHeroActivity();
    EXPECT_EQ(Manager->mActivityCode, Case.Expected) << Case.Action << (Case.Node ? " with a node" : "");
  }
  // With the query over, the name left from the last case no longer matters and the code follows
  // the movement again.
  Interaction->mbActiveQuery = 0;
  Hero->mHeroFlags &= ~HEROFLAG_Crouched;
  Hero->Velocity = FVector(400, 0, 0);
  Manager->UpdateHeroActivity();
  EXPECT_EQ(Manager->mActivityCode, 6) << "upright and fast";
}

// CanEmitAIEvent answers TRUE when the event is held back and FALSE when it may go out. An event
// that goes out also arms its cooldown, so the call is not a plain query: asking twice in a row
// can give two different answers.
TEST_F(GloamAIManagerTest, CooldownsArmOnlyOnSuccessAndTheBarkBudgetGatesItsSubKinds) {
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(1)));
  EXPECT_TRUE(Manager->CanEmitAIEvent(Event(1))) << "the second of the frame";
  // The first call let the event through and set the timer to CooldownATime; the second call was
  // refused because of that.
  EXPECT_FLOAT_EQ(Manager->mCooldowns[0], 1.f);

  // With the count at its maximum of 2 the budget is used up. It holds back sub-kinds 4, 6 and 11
  // of kind 2, while 5, 7 and 9 below get through in spite of it.
  Manager->BarkCount = S->MaxCountedBarks;
  for (BYTE SubKind : {4, 6, 11}) EXPECT_TRUE(Manager->CanEmitAIEvent(Event(2, SubKind))) << (int)SubKind;
  // Were a refused event to arm its timer, repeated attempts would keep pushing back the moment at
  // which one is let through.
  EXPECT_EQ(Manager->mCooldowns[3], 0.f) << "a blocked event arms nothing";
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(2, 5)));
  EXPECT_TRUE(Manager->CanEmitAIEvent(Event(2, 7))) << "5 and 7 share their cooldown";
  // Clearing the shared timer by hand lets 7 through, which shows that the cooldown armed by 5 was
  // what held it back, and not the budget.
  Manager->mCooldowns[4] = 0.f;
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(2, 7)));
  // Sub-kind 9 passes twice in a row, so it arms no cooldown that would stop its repetition.
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(2, 9)));
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(2, 9)));

  // The suppression bit stops kind 3, but kind 17 still goes out.
  Manager->mStateFlags |= UGloamAIManager::STATE_EventsSuppressed;
  EXPECT_TRUE(Manager->CanEmitAIEvent(Event(3)));
  EXPECT_FALSE(Manager->CanEmitAIEvent(Event(17)));
}

// Only barks of kind 2 with sub-kind 4 or 6 use up the budget. Sub-kind 11 is gated by the budget
// in the test above but doesn't add to it, and sub-kind 4 under kind 1 doesn't count either.
TEST_F(GloamAIManagerTest, TheBarkCountCountsSubKindsFourAndSixAndNeverGoesBelowZero) {
  // A stop without a matching start must leave the count at 0. A negative count would let more
  // barks through than the setting allows.
  Manager->OnBarkStopped(Bark(2, 4));
  EXPECT_EQ(Manager->BarkCount, 0);
  Manager->OnBarkStarted(Bark(2, 4));
  Manager->OnBarkStarted(Bark(2, 6));
  Manager->OnBarkStarted(Bark(2, 11));
  Manager->OnBarkStarted(Bark(1, 4));
  EXPECT_EQ(Manager->BarkCount, 2);
  // The end of a refused bark takes nothing off; otherwise it would free a place that a bark still
  // playing holds.
  Manager->OnBarkStopped(Bark(2, 6, UGloamBarkRequestBase::BARKSTATE_Refused));
  EXPECT_EQ(Manager->BarkCount, 2);
  Manager->OnBarkStopped(Bark(2, 6));
  EXPECT_EQ(Manager->BarkCount, 1);
}

// The delays are random, so the test checks rules that hold for any draw: the first is 0.1, later
// ones lie between 0.3 and 1.6, and each keeps at least 0.3 from the one before unless it sits on
// a limit.
TEST_F(GloamAIManagerTest, ReactionDelaysStartAtATenthThenKeepAwayFromTheLast) {
  appSrand(7);
  EXPECT_FLOAT_EQ(Manager->NextReactionDelay(), 0.1f);
  EXPECT_FLOAT_EQ(Manager->ReactionHoldTime, 3.f);
  FLOAT Last = 0.1f;
  for (INT i = 0; i < 200; ++i) {
    const FLOAT Delay = Manager->NextReactionDelay();
    EXPECT_GE(Delay, 0.3f);
    EXPECT_LE(Delay, 1.6f);
    const FLOAT Step = Abs(Delay - Last);
    // A smaller step is accepted at the two ends: after 1.5 a delay of 1.6 passes although the
    // step is 0.1, because there is no room left above. The tolerance covers rounding when the
    // step is meant to be exactly 0.3.
    EXPECT_TRUE(Step > 0.3f || Abs(Step - 0.3f) < 1e-4f || Delay == 0.3f || Delay == 1.6f) << Last << " -> " << Delay;
    Last = Delay;
  }
  Manager->PreCommitMapChange(FString(), FString());
  EXPECT_FLOAT_EQ(Manager->NextReactionDelay(), 0.1f) << "a map change starts over";
}

// Entry i runs from i to i + 0.5, so a result tells which entry and which end it came from: 8.5 is
// the upper end of entry 8, 9 the lower end of entry 9.
TEST_F(GloamAIManagerTest, RangesComeFromTheTableAndAnEntryItLacksGivesZero) {
  S->RangeTable.Empty();
  for (INT i = 0; i < 12; ++i) S->RangeTable.AddItem(FGloamAIRange{(FLOAT)i, (FLOAT)i + 0.5f});
  appSrand(3);
  for (INT i = 0; i < 20; ++i) {
    const FLOAT V = Manager->RandomInRange(4);
    EXPECT_GE(V, 4.f);
    EXPECT_LE(V, 4.5f);
  }
  // The table has entries 0 to 11, so 12 is the first index past the end. Both it and a negative
  // index give 0 instead of a read outside the array.
  EXPECT_EQ(Manager->RandomInRange(12), 0.f);
  EXPECT_EQ(Manager->RandomInRange(-1), 0.f);
  EXPECT_FLOAT_EQ(Manager->GetRangeValueA(), 8.5f);
  EXPECT_FLOAT_EQ(Manager->GetRangeValueB(), 9.f);
  EXPECT_FLOAT_EQ(Manager->GetRangeValueC(), 9.5f);
  // The alternate flag moves the three values on to other fields: 10 and 10.5 are the two ends of
  // entry 10, and 11 is the lower end of entry 11.
  Manager->mHeroMoveFlags |= UGloamAIManager::HERO_AlternateRanges;
  EXPECT_FLOAT_EQ(Manager->GetRangeValueA(), 10.f);
  EXPECT_FLOAT_EQ(Manager->GetRangeValueB(), 10.5f);
  EXPECT_FLOAT_EQ(Manager->GetRangeValueC(), 11.f);
}

// Covers three counters. Tokens stay between 0 and TokenMax, ids count up from 1, and the engine
// flag stays raised until the last hold is released.
TEST_F(GloamAIManagerTest, TokensIdsAndEngineHoldsCountAndAMapChangeResetsThem) {
  Manager->TokenMax = 2;
  Manager->RefillClearingTokens();
  EXPECT_TRUE(Manager->TakeToken());
  EXPECT_TRUE(Manager->TakeToken());
  EXPECT_FALSE(Manager->TakeToken());
  Manager->ReturnToken();
  Manager->ReturnToken();
  // Two tokens were taken and this is the third return; the count stops at TokenMax, so a surplus
  // return creates no token.
  Manager->ReturnToken();
  EXPECT_EQ(Manager->GetTokenCount(), 2);
  EXPECT_EQ(Manager->NextUniqueID(), 1);
  EXPECT_EQ(Manager->NextUniqueID(), 2);

  Manager->AddEngineStateHold();
  Manager->AddEngineStateHold();
  // One of two holds is still open, so the flag has to stay up.
  Manager->RemoveEngineStateHold();
  EXPECT_TRUE(EngineFlag());
  Manager->RemoveEngineStateHold();
  EXPECT_FALSE(EngineFlag());
  // If the count went to -1, the next hold would only bring it back to 0 instead of counting as an
  // open one.
  Manager->RemoveEngineStateHold();
  EXPECT_EQ(Manager->EngineStateHolds, 0) << "a late release counts nothing";

  // Leaves a hold open, a token out and an alert level set, so the map change has something of
  // each to put right.
  Manager->AddEngineStateHold();
  Manager->TakeToken();
  Manager->mAlertLevel = 5;
  Manager->PreCommitMapChange(FString(), FString());
  EXPECT_FALSE(EngineFlag()) << "the old map's holds end with it";
  EXPECT_EQ(Manager->EngineStateHolds, 0);
  EXPECT_EQ(Manager->GetTokenCount(), 2);
  EXPECT_EQ(Manager->mAlertLevel, 0);
  // One hold and one release balance again, so the count really restarted from 0 and didn't keep
  // the old map's hold.
  Manager->AddEngineStateHold();
  Manager->RemoveEngineStateHold();
  EXPECT_FALSE(EngineFlag());
}

// The reset touches one bit of the option flags, OPTION_Marked; the stance bit set beside it has
// to survive.
TEST_F(GloamAIManagerTest, TheActivityMapResetClearsTheSituationCodeAndItsStatusBit) {
  Manager->mAlertLevel = 4;
  Manager->mOptionFlags = UGloamAIManager::OPTION_Marked | UGloamAIManager::OPTION_HeroStateChanged;
  Manager->ResetActivityMap();
  EXPECT_EQ(Manager->mAlertLevel, 0);
  EXPECT_EQ(Manager->mOptionFlags, UGloamAIManager::OPTION_HeroStateChanged);
}

// The release clears both links, the behaviour's request and the request's listener, whatever the
// state. States 2, 3 and 4 are left to run on without a listener; for 0 and 8 the request is
// finished afterwards.
TEST_F(GloamAIManagerTest, ReleasingABarkLetsAQueuedOrPlayingOneGoAndCancelsAnyOther) {
  UAIManagerTestBehavior* Behavior = ConstructObject<UAIManagerTestBehavior>(Level->GetPackage());
  struct FCase {
    BYTE State;
    bool bCancelled;
  } const Cases[] = {{0, true}, {2, false}, {3, false}, {4, false}, {8, true}};
  for (const FCase& Case : Cases) {
    UGloamAIBarkRequest* Request = Bark(2, 4, Case.State);
    // The release acts on a request only if the behaviour is its listener, so the two are linked
    // in both directions by hand.
    Request->mListener = Behavior;
    Behavior->mBarkRequest = Request;
    Behavior->Ended = 0;
    Behavior->ReleaseBarkRequest();
    EXPECT_EQ(Behavior->mBarkRequest, nullptr) << (int)Case.State;
    EXPECT_EQ(Request->mListener, nullptr) << (int)Case.State;
    EXPECT_EQ((bool)Request->IsFinished(), Case.bCancelled) << (int)Case.State;
    EXPECT_EQ(Behavior->Ended, 0) << "the listener is gone before the cancel";
  }
  // Another object's bark stays as it is.
  UAIManagerTestListener* Other = ConstructObject<UAIManagerTestListener>(Level->GetPackage());
  // State 0 is one the release would cancel if the bark were the behaviour's own. With another
  // listener the release does nothing at all: even the behaviour's own pointer to the request
  // stays.
  UGloamAIBarkRequest* Request = Bark(2, 4, 0);
  Request->mListener = Other;
  Behavior->mBarkRequest = Request;
  Behavior->ReleaseBarkRequest();
  EXPECT_EQ(Behavior->mBarkRequest, Request);
  EXPECT_EQ(Request->mListener, Other);
  EXPECT_FALSE(Request->IsFinished());
}

// Completion takes the behaviour out of use and makes it succeeded. Giving it a sub-behaviour
// afterwards makes it neither succeeded nor ended, although nothing else about it has changed.
TEST_F(GloamAIManagerTest, TheBehaviourSucceedsOnlyWithoutASubBehaviour) {
  UGloamAIBehavior* Behavior = ConstructObject<UAIManagerTestBehavior>(Level->GetPackage());
  Behavior->SetInUse(TRUE);
  Behavior->OnCompleted(0);
  EXPECT_FALSE(Behavior->IsInUse());
  EXPECT_TRUE(Behavior->IsSucceeded());
  Behavior->mSubBehavior = ConstructObject<UAIManagerTestBehavior>(Level->GetPackage());
  EXPECT_FALSE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->IsEnded());
}

// Crouched and upright use the same three steps, still, slow and fast: codes 1 to 3 when crouched,
// 4 to 6 when upright.
TEST_F(GloamAIManagerTest, TheGroundActivityCodesFollowTheHerosTwoModeTests) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  ASSERT_NE(Hero->mMarksmanComponent, nullptr);
  if (!Hero->mHeroSettings) Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
  // Ground movement through the bow's aim, whatever the 3C's state.
  Hero->mMarksmanComponent->mbAiming = 1;
  // The speeds are multiples of the hero's own setting, half for slow and double for fast, so the
  // cases hold for any positive value. At 0 all the horizontal speeds would be 0 too and the cases
  // could not differ.
  const FLOAT Slow = Hero->mHeroSettings->mSlowSpeed;
  ASSERT_GT(Slow, 0.f);
  // The last two rows bracket the limit for standing still: a vertical speed of 0.001 is movement,
  // 0.00005 is not.
  struct FCase {
    bool bCrouched;
    FVector Velocity;
    BYTE Expected;
  } const Cases[] = {
      {true, FVector(0, 0, 0), 1},
      {true, FVector(0.5f * Slow, 0, 0), 2},
      {true, FVector(2.f * Slow, 0, 0), 3},
      {false, FVector(0, 0, 0), 4},
      {false, FVector(0, 0.5f * Slow, 0), 5},
      {false, FVector(2.f * Slow, 0, 0), 6},
      // A vertical speed alone moves him, and reads as slow.
      {false, FVector(0, 0, 0.001f), 5},
      {false, FVector(0, 0, 0.00005f), 4},
  };
  for (const FCase& Case : Cases) {
    // Changes the crouch bit alone and leaves the hero's other flags as they are.
    Hero->mHeroFlags = Case.bCrouched ? (Hero->mHeroFlags | HEROFLAG_Crouched) : (Hero->mHeroFlags & ~HEROFLAG_Crouched);
    Hero->Velocity = Case.Velocity;
    Manager->UpdateHeroActivity();
    EXPECT_EQ(Manager->mActivityCode, Case.Expected)
        << (Case.bCrouched ? "crouched " : "upright ") << Case.Velocity.X << "," << Case.Velocity.Y << "," << Case.Velocity.Z;
  }
}

TEST_F(GloamAIManagerTest, EveryTickClearsBitsTwentyThreeAndTwentyFourAndSetsTwentyFiveBeforeTheHeroChecks) {
  // Without a hero the checks change nothing: what stays is what the tick set first.
  Manager->mHero = nullptr;
  // Near is missing here on purpose: the tick itself has to set it. The alternate ranges bit is
  // not part of the reset and must come through.
  Manager->mHeroMoveFlags = UGloamAIManager::HERO_Far | UGloamAIManager::HERO_OutsideHeightBand | UGloamAIManager::HERO_AlternateRanges;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mHeroMoveFlags, UGloamAIManager::HERO_Near | UGloamAIManager::HERO_AlternateRanges);

  // With one far from his point and high above it, the checks clear 25 and set 23 and 24 again.
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  Manager->mHero = Hero;
  Hero->mRoomLocation = FVector(500, 0, Hero->Location.Z - Hero->GetCylinderExtent().Z - 300.f);
  // Starting from no flags, far and outside the band can only come from the hero checks of this
  // tick, and the near flag the tick sets first has to be cleared by them. The feet are 300 above
  // the point, over the limit of 120.
  Manager->mHeroMoveFlags = 0;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mHeroMoveFlags, UGloamAIManager::HERO_Far | UGloamAIManager::HERO_OutsideHeightBand);
}

// The timer loses the frame time first, is then cut to its maximum and last raised to 0. That
// order makes a negative maximum end at 0 and not below.
TEST_F(GloamAIManagerTest, EachCooldownStaysWithinZeroAndItsSettingsMaximum) {
  S->CooldownATime = 1.f;
  S->CooldownBTime = 2.f;
  S->CooldownCTime = 3.f;
  S->CooldownDTime = 4.f;
  S->CooldownETime = -1.f;  // a negative maximum holds the timer at 0
  // One value for each timer, with a frame of 0.1: 0.05 runs out, 10 is cut to 2, 2.5 counts down
  // to 2.4, -3 comes up to 0, and 5 meets the maximum of -1 and ends at 0. The arrays must be at
  // least NumCooldowns long.
  const FLOAT Start[] = {0.05f, 10.f, 2.5f, -3.f, 5.f};
  const FLOAT Expected[] = {0.f, 2.f, 2.4f, 0.f, 0.f};
  for (INT i = 0; i < UGloamAIManager::NumCooldowns; ++i) Manager->mCooldowns[i] = Start[i];
  Manager->Tick(0.1f);
  for (INT i = 0; i < UGloamAIManager::NumCooldowns; ++i) EXPECT_FLOAT_EQ(Manager->mCooldowns[i], Expected[i]) << i;
  // A long frame takes none below 0.
  Manager->Tick(100.f);
  for (INT i = 0; i < UGloamAIManager::NumCooldowns; ++i) EXPECT_EQ(Manager->mCooldowns[i], 0.f) << i;
}

// mHero is set by the first hero to register and not replaced by a later one. Only after a
// checkpoint load has cleared it does another registration fill it.
TEST_F(GloamAIManagerTest, TheFirstRegisteredHeroIsTheHeroUntilACheckpointLoadForgetsHim) {
  AGloamPawn_Hero* First = SpawnHero(FVector(0, 0, 100));
  AGloamPawn_Hero* Second = SpawnHero(FVector(300, 0, 100));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  // Emptied because the spawned pawns may be on the list already, and the count below must come
  // from the calls in this test.
  Manager->mNPCs.Empty();
  Manager->mHero = nullptr;
  // The return value is the pawn's controller, or null for a null pawn.
  EXPECT_EQ(Manager->RegisterPawn(First), First->Controller);
  Manager->RegisterPawn(First);
  Manager->RegisterPawn(Second);
  EXPECT_EQ(Manager->mHero, First);
  EXPECT_EQ(Manager->mNPCs.Num(), 2) << "each pawn once, the heroes among them";
  Manager->PreLoadCheckpoint();
  EXPECT_EQ(Manager->mHero, nullptr);
  // The second hero was registered before without becoming the hero; registering him again now
  // does it, since the place is free.
  Manager->RegisterPawn(Second);
  EXPECT_EQ(Manager->mHero, Second);
  EXPECT_EQ(Manager->RegisterPawn(nullptr), nullptr);
  Manager->UnregisterPawn(First);
  Manager->UnregisterPawn(nullptr);
  EXPECT_FALSE(Manager->mNPCs.ContainsItem(First));
}

// Follows the path a running game takes: the pawn starts play, the game info files it and passes
// it to the manager. Player controllers take the same route into mPlayers.
TEST_F(GloamAIManagerTest, TheGameInfosPawnRegistryGivesTheManagerItsHeroAndPlayers) {
  Manager->mNPCs.Empty();
  Manager->mHero = nullptr;
  Manager->mPlayers.Empty();
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  // The pawn's start of play files it with the game info, which passes it on.
  Hero->PostBeginPlay();
  EXPECT_EQ(Manager->mHero, Hero);
  EXPECT_TRUE(Manager->mNPCs.ContainsItem(Hero));
  ASSERT_NE(Hero->Controller, nullptr);
  Game->RegisterPlayerController(Hero->Controller);
  // Registering the same controller twice keeps one entry, so a single unregistration is enough to
  // empty the list.
  Game->RegisterPlayerController(Hero->Controller);
  EXPECT_EQ(Manager->mPlayers.Num(), 1);
  Game->UnregisterPlayerController(Hero->Controller);
  EXPECT_EQ(Manager->mPlayers.Num(), 0);
  Game->UnregisterPawn(Hero);
  EXPECT_FALSE(Manager->mNPCs.ContainsItem(Hero));
  // Taking the pawn off the list doesn't touch mHero, so the two can disagree for a while.
  EXPECT_EQ(Manager->mHero, Hero) << "the hero stays until a checkpoint load";
}

// Disabling works in two places: it switches off the senses of the NPCs on the list and sets a
// state bit, and RegisterPawn looks at that bit for those who come later.
TEST_F(GloamAIManagerTest, WithSensesDisabledAnNPCRegisteredLaterStartsWithItsSensesOff) {
  AGloamPawn_NPC* Before = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(200, 0, 100), 34.f, 86.f, NAME_None,
                                                                 AGloamPawn_NPC::StaticClass()));
  // Spawned now but registered only after the senses are disabled, so its switches are still all
  // on at that moment.
  AGloamPawn_NPC* After = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(400, 0, 100), 34.f, 86.f, NAME_None,
                                                                AGloamPawn_NPC::StaticClass()));
  ASSERT_NE(Before, nullptr);
  ASSERT_NE(After, nullptr);
  const DWORD AllOn = AGloamPawn_NPC::NPCSENSE_Vision | AGloamPawn_NPC::NPCSENSE_Hearing | AGloamPawn_NPC::NPCSENSE_Touch;
  Manager->mNPCs.Empty();
  Before->mSenseSwitches = AllOn;
  After->mSenseSwitches = AllOn;
  Manager->RegisterPawn(Before);
  Manager->SetNPCSensesDisabled(TRUE);
  EXPECT_EQ(Before->mSenseSwitches, 0u);
  Manager->RegisterPawn(After);
  EXPECT_EQ(After->mSenseSwitches, 0u);
  // The earlier switch settings aren't stored, so enabling only means that NPCs registered from
  // now on keep their own.
  Manager->SetNPCSensesDisabled(FALSE);
  EXPECT_EQ(Manager->mStateFlags & UGloamAIManager::STATE_NPCSensesDisabled, 0u);
  EXPECT_EQ(Before->mSenseSwitches, 0u) << "clearing the bit switches nothing back on";
}

TEST_F(GloamAIManagerTest, AIActorsAreFiledByTheirGUIDAndOnesWithoutOneAreNot) {
  AActor* Zero = Level->SpawnPawn(FVector(0, 0, 100), 10.f, 10.f);
  AActor* A = Level->SpawnPawn(FVector(100, 0, 100), 10.f, 10.f);
  AActor* B = Level->SpawnPawn(FVector(200, 0, 100), 10.f, 10.f);
  // Checked before the GUID pointers are written through below.
  ASSERT_TRUE(Zero && A && B);
  *Zero->GetPersistenceGuid() = FGuid();
  *A->GetPersistenceGuid() = FGuid(1, 2, 3, 4);
  *B->GetPersistenceGuid() = FGuid(1, 2, 3, 4);
  Manager->RegisterAIActor(Zero);
  Manager->RegisterAIActor(nullptr);
  EXPECT_EQ(Manager->mAIActors.Num(), 0);
  Manager->RegisterAIActor(A);
  EXPECT_EQ(Manager->FindAIActor(FGuid(1, 2, 3, 4)), A);
  // A and B share a GUID, so B takes over the entry and there is still one.
  Manager->RegisterAIActor(B);
  EXPECT_EQ(Manager->mAIActors.Num(), 1);
  EXPECT_EQ(Manager->FindAIActor(FGuid(1, 2, 3, 4)), B) << "the later actor replaces the entry";
  // A no longer holds the entry. If removal went by GUID alone, this late call would throw out B,
  // who is still registered.
  Manager->UnregisterAIActor(A);
  EXPECT_EQ(Manager->FindAIActor(FGuid(1, 2, 3, 4)), B) << "only the entry that holds the actor goes";
  Manager->UnregisterAIActor(B);
  EXPECT_EQ(Manager->mAIActors.Num(), 0);

  Manager->AddGUID(FGuid());
  EXPECT_EQ(Manager->mGUIDs.Num(), 0);
  // mGUIDs is a separate set with no actors in it; the second add of the same GUID changes
  // nothing.
  Manager->AddGUID(FGuid(5, 0, 0, 0));
  Manager->AddGUID(FGuid(5, 0, 0, 0));
  EXPECT_EQ(Manager->mGUIDs.Num(), 1);
  EXPECT_TRUE(Manager->HasGUID(FGuid(5, 0, 0, 0)));
  Manager->RemoveGUID(FGuid(5, 0, 0, 0));
  EXPECT_FALSE(Manager->HasGUID(FGuid(5, 0, 0, 0)));
}

// Categories count from 1 and the array from 0, so category c reads element c - 1: category 4
// gives element 3, which holds 13. Category 0 and those above 8 have no element and get 1.
TEST_F(GloamAIManagerTest, InvestigatorLimitsHoldForCategoriesOneToEightAndOneElsewhere) {
  for (INT i = 0; i < UGloamAIManager::NumInvestigatorCategories; ++i) Manager->mInvestigatorLimits[i] = 10 + i;
  struct FCase {
    BYTE Category;
    INT Expected;
  } const Cases[] = {{0, 1}, {1, 10}, {4, 13}, {8, 17}, {9, 1}, {255, 1}};
  for (const FCase& Case : Cases) EXPECT_EQ(Manager->GetInvestigatorLimit(Case.Category), Case.Expected) << (int)Case.Category;
}

// Each timed value starts at a random point of its range and grows by a random step from the same
// range. The engine's generator is reseeded to replay the same sequence, while the C library's
// seed varies to show that it has no influence.
TEST_F(GloamAIManagerTest, TimedValuesDrawFromTheEnginesGeneratorNotTheCLibrarys) {
  S->RangeTable.Empty();
  // The test draws with id 3, so the table needs four entries.
  for (INT i = 0; i < 4; ++i) S->RangeTable.AddItem(FGloamAIRange{10.f, 20.f});
  auto Draw = [this](unsigned _CSeed) {
    // Without this the second run would go on from the first run's value instead of starting
    // afresh.
    Manager->mTimedValues.Empty();
    srand(_CSeed);
    appSrand(11);
    std::vector<INT> Values;
    for (INT i = 0; i < 6; ++i) Values.push_back(Manager->NextTimedValue(3));
    return Values;
  };
  const std::vector<INT> First = Draw(1);
  EXPECT_EQ(Draw(999), First) << "the C library's seed changes nothing";
  appSrand(11);
  // The range from 10 to 20 includes both ends, hence 11 outcomes. With remainders of 3 and then 5
  // the first call answers 13 and the second 13 + 15 = 28. The loop below uses one random number
  // per value, so an extra draw anywhere in NextTimedValue would break the match.
  INT Expected = 10 + appRand() % 11;
  EXPECT_EQ(First[0], Expected) << "the start value lies between the id's minimum and maximum";
  for (INT i = 1; i < 6; ++i) {
    Expected += 10 + appRand() % 11;
    EXPECT_EQ(First[i], Expected) << "each call answers the current value, then steps it";
  }
}

// The timers are chosen so that the first entry goes and its gap can be filled by the last one,
// which has run out as well. A loop that stepped on after a removal would skip that entry and keep
// it.
TEST_F(GloamAIManagerTest, ExpiringEntriesLeaveWhenTheirFirstTimerRunsOutAndTheGapIsLookedAtAgain) {
  UObject* Objects[4];
  for (UObject*& Object : Objects) Object = ConstructObject<UAIManagerTestListener>(Level->GetPackage());
  Manager->mExpiringEntries.Empty();
  // After a frame of 0.1 only the 1.0 entry has time left. The 0.1 entry ends at 0 and goes too,
  // so an entry needs more than 0 to stay.
  const FLOAT Timers[] = {0.05f, 1.f, 0.1f, 0.02f};
  for (INT i = 0; i < 4; ++i) {
    FGloamExpiringEntry Entry;
    Entry.mObject = Objects[i];
    Entry.mTimer = Timers[i];
    Entry.mSecondTimer = 5.f;
    Manager->mExpiringEntries.AddItem(Entry);
  }
  Manager->Tick(0.1f);
  ASSERT_EQ(Manager->mExpiringEntries.Num(), 1) << "the entry moved into a gap is tested too";
  EXPECT_EQ(Manager->mExpiringEntries(0).mObject, Objects[1]);
  EXPECT_FLOAT_EQ(Manager->mExpiringEntries(0).mTimer, 0.9f);
  // The second timer counts down beside the first, and the long value here shows that it doesn't
  // save an entry whose first timer has run out.
  EXPECT_FLOAT_EQ(Manager->mExpiringEntries(0).mSecondTimer, 4.9f);
}

TEST_F(GloamAIManagerTest, TheActivityClockRunsWhileTheHeroKeepsUpANoticeableActivity) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  ASSERT_NE(Hero->mMarksmanComponent, nullptr);
  Manager->mHero = Hero;
  if (!Hero->mHeroSettings) Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
  Hero->mMarksmanComponent->mbAiming = 1;
  Hero->Velocity = FVector(0, 0, 0);
  Hero->mHeroFlags &= ~HEROFLAG_Crouched;
  // A precondition for the clock; checked here so that a camera state left active isn't mistaken
  // for a fault of the clock.
  ASSERT_TRUE(Hero->IsCameraStateInactive());
  Manager->mActivityClock = 0.f;
  Manager->Tick(0.25f);
  Manager->Tick(0.25f);
  EXPECT_EQ(Manager->GetActivityCode(), 4);
  // Two frames of 0.25 add up while the code stays at 4, upright and still.
  EXPECT_FLOAT_EQ(Manager->mActivityClock, 0.5f);
  // Fast and upright (6) is not one of the noticeable activities.
  Hero->Velocity = FVector(2.f * Hero->mHeroSettings->mSlowSpeed, 0, 0);
  Manager->Tick(0.25f);
  EXPECT_EQ(Manager->GetActivityCode(), 6);
  // The clock is set back to 0 when the activity changes to one that doesn't count; it isn't
  // merely paused.
  EXPECT_EQ(Manager->mActivityClock, 0.f);
  // Nor does it run in the hero's mode 2.
  Hero->Velocity = FVector(0, 0, 0);
  Hero->m3CStateMode = 2;
  // A value above 0 is put in so that the reset can be seen; the activity itself would be one that
  // counts.
  Manager->mActivityClock = 1.f;
  Manager->Tick(0.25f);
  EXPECT_EQ(Manager->mActivityClock, 0.f);
}

// The capacity limits the different objects in use in a room, not the NPCs, so a second NPC may
// always join at an object already counted. AddToRoom takes the object first and the NPC second,
// CanEnterRoom the other way round.
TEST_F(GloamAIManagerTest, ARoomTakesAsManyObjectsAsItsCapacityAndACountedObjectAlwaysAgain) {
  APawn* NPCs[3];
  AActor* Objects[3];
  for (INT i = 0; i < 3; ++i) {
    NPCs[i] = Level->SpawnPawn(FVector(100.f * i, 500, 100), 10.f, 10.f);
    Objects[i] = Level->SpawnPawn(FVector(100.f * i, -500, 100), 10.f, 10.f);
    ASSERT_TRUE(NPCs[i] && Objects[i]);
  }
  Manager->mRoomOccupancy.Empty();
  // No room record yet: anyone may enter.
  EXPECT_TRUE(Manager->CanEnterRoom(NPCs[0], Objects[0]));
  // The first entry creates the room's record; its capacity is then set by hand so that the limit
  // is known.
  Manager->AddToRoom(Objects[0], NPCs[0]);
  ASSERT_EQ(Manager->mRoomOccupancy.Num(), 1);
  Manager->mRoomOccupancy(0).mCapacity = 2;
  Manager->AddToRoom(Objects[1], NPCs[1]);
  EXPECT_FALSE(Manager->CanEnterRoom(NPCs[2], Objects[2])) << "two objects counted, capacity 2";
  EXPECT_TRUE(Manager->CanEnterRoom(NPCs[2], Objects[1])) << "an object already counted";
  // An NPC counted elsewhere moves: its old object frees the place.
  Manager->AddToRoom(Objects[1], NPCs[0]);
  // NPC 0 moved from object 0 to object 1, which leaves one object counted against a capacity of
  // 2, so a further object fits again.
  EXPECT_TRUE(Manager->CanEnterRoom(NPCs[2], Objects[2]));
  Manager->PostCommitMapChange();
  EXPECT_EQ(Manager->mRoomOccupancy.Num(), 0);
}

// The two delegates run through the registered pawns and switch their AI controllers. The hero has
// a player controller and must be passed over without harm.
TEST_F(GloamAIManagerTest, DataTrackingActivatesAndDeactivatesEveryRegisteredNPCsController) {
  Manager->mNPCs.Empty();
  AGloamPawn_NPC* NPCs[2];
  for (INT i = 0; i < 2; ++i) {
    NPCs[i] = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(200.f * (i + 1), 0, 100), 34.f, 86.f, NAME_None,
                                                    AGloamPawn_NPC::StaticClass(), AAIManagerTestController::StaticClass()));
    ASSERT_NE(NPCs[i], nullptr);
    ASSERT_NE(Cast<AAIManagerTestController>(NPCs[i]->Controller), nullptr);
    Manager->RegisterPawn(NPCs[i]);
  }
  // A hero among them has no AI to start.
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  Manager->RegisterPawn(Hero);
  Manager->OnDataTrackingStartedDelegate();
  Manager->OnDataTrackingEndedDelegate();
  // A second end is passed on like the first, so the controllers count 2; the manager doesn't
  // remember whether tracking had started.
  Manager->OnDataTrackingEndedDelegate();
  for (AGloamPawn_NPC* NPC : NPCs) {
    const AAIManagerTestController* Controller = Cast<AAIManagerTestController>(NPC->Controller);
    EXPECT_EQ(Controller->Activated, 1);
    EXPECT_EQ(Controller->Deactivated, 2);
  }
}

// UnregisterPawn tells the STAGE only about NPCs with an AI controller, and the STAGE then drops
// the stimuli it holds back for them. Both NPCs leave mNPCs, but the one without a controller
// keeps its held pair.
TEST_F(GloamAIManagerTest, AnNPCWithALiveAIControllerThatLeavesIsToldToTheSTAGE) {
  AGloamPawn_NPC* WithAI = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(200, 0, 100), 34.f, 86.f, NAME_None,
                                                                 AGloamPawn_NPC::StaticClass(), AAIManagerTestController::StaticClass()));
  AGloamPawn_NPC* Without = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(400, 0, 100), 34.f, 86.f, NAME_None,
                                                                  AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(WithAI && Without);
  Manager->RegisterPawn(WithAI);
  Manager->RegisterPawn(Without);
  // A held-back stimulus for each: the STAGE drops the pairs of an NPC it is told has left.
  for (AGloamPawn_NPC* NPC : {WithAI, Without}) {
    UGloamAIEventStimulus* Held = ConstructObject<UGloamAIEventStimulus>(Level->GetPackage());
    // A delay above 0 makes the STAGE put the stimulus aside in mDeferredEvents instead of passing
    // it on at once.
    Held->mDelayCounter = 5;
    Manager->Stage->ReceiveStimulusEvent(Held, NPC);
  }
  ASSERT_EQ(Manager->Stage->mDeferredEvents.Num(), 2);
  Manager->UnregisterPawn(Without);
  EXPECT_EQ(Manager->Stage->mDeferredEvents.Num(), 2) << "no AI controller: the STAGE is not told";
  Manager->UnregisterPawn(WithAI);
  ASSERT_EQ(Manager->Stage->mDeferredEvents.Num(), 1);
  EXPECT_EQ(Manager->Stage->mDeferredEvents(0).mPawn, Without);
  EXPECT_FALSE(Manager->mNPCs.ContainsItem(WithAI));
}

// The flag goes into OPTION_ActivityFlag as it is and into the disturbance's bMarked reversed. The
// disturbance may be null; the id and the flag are then set all the same.
TEST_F(GloamAIManagerTest, TheActivitySetterKeepsTheIdAndMarksTheDisturbanceWithTheFlagsOpposite) {
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Level->GetPackage());
  Manager->SetActivity(7, FALSE, Disturbance);
  EXPECT_EQ(Manager->mActivityID, 7);
  EXPECT_EQ(Manager->mOptionFlags & UGloamAIManager::OPTION_ActivityFlag, 0u);
  EXPECT_TRUE(Disturbance->bMarked);
  Manager->SetActivity(9, TRUE, Disturbance);
  EXPECT_EQ(Manager->mActivityID, 9);
  EXPECT_NE(Manager->mOptionFlags & UGloamAIManager::OPTION_ActivityFlag, 0u);
  EXPECT_FALSE(Disturbance->bMarked);
  Manager->SetActivity(1, FALSE, nullptr);
  EXPECT_EQ(Manager->mOptionFlags & UGloamAIManager::OPTION_ActivityFlag, 0u);
  // The alert level, and the previous one the tick keeps.
  Manager->SetAlertLevel(2);
  Manager->Tick(0.1f);
  // The previous level changes in the tick and not in the setter: it still reads 2 after the level
  // has become 3, until the next tick copies it. Code that compares the two sees the change for
  // the rest of this frame.
  Manager->SetAlertLevel(3);
  EXPECT_EQ(Manager->mPreviousAlertLevel, 2);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mPreviousAlertLevel, 3);
}

TEST_F(GloamAIManagerTest, TheSTAGERoutesAStimulusToTheNPCsEventManager) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(200, 0, 100), 34.f, 86.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass()));
  ASSERT_NE(NPC, nullptr);
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(Level->GetPackage());
  Manager->Stage->ReceiveStimulusEvent(Stimulus, NPC);  // no event manager yet: nothing happens
  // The same call as before now has a receiver; the manager has to be tied to its NPC by Init
  // before stimuli arrive.
  NPC->mEventManager = ConstructObject<UGloamAIEventManager>(NPC);
  NPC->mEventManager->Init(NPC);
  Manager->Stage->ReceiveStimulusEvent(Stimulus, NPC);
  EXPECT_TRUE(NPC->mEventManager->HasStimuli());
}

// The tick works out OPTION_HeroOnDoor anew, so a stale bit goes whether the check is on or off.
// OPTION_DoorCheck is an input and the tick leaves it alone.
TEST_F(GloamAIManagerTest, WithoutADoorActedOnTheDoorBitIsClear) {
  Manager->mOptionFlags = UGloamAIManager::OPTION_DoorCheck | UGloamAIManager::OPTION_HeroOnDoor;
  Manager->mDoorActedOn = nullptr;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mOptionFlags, (DWORD)UGloamAIManager::OPTION_DoorCheck);
  EXPECT_EQ(Manager->mDoorActedOn, nullptr);
  // Nor with the check switched off.
  Manager->mOptionFlags = UGloamAIManager::OPTION_HeroOnDoor;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mOptionFlags, 0u);
}

TEST_F(GloamAIManagerTest, TheSubManagersAreMadeOnceKnowTheManagerAndACheckpointLoadClearsThem) {
  ASSERT_TRUE(Manager->Stage && Manager->mGlobalDisturbancesManager && Manager->AlertManager && Manager->mPoolManager);
  EXPECT_EQ(Manager->Stage->mManager, Manager);
  ASSERT_NE(Manager->Stage->mActivityMap, nullptr);
  EXPECT_EQ(Manager->Stage->mActivityMap->mManager, Manager);
  EXPECT_EQ(Manager->mGlobalDisturbancesManager->mManager, Manager);
  EXPECT_EQ(Manager->AlertManager->mManager, Manager);
  EXPECT_EQ(Manager->GetRoomLookup(), Game->RoomSystem);
  UGloamAISTAGE* const Stage = Manager->Stage;
  UGGA_PoolManager* const Pool = Manager->mPoolManager;
  // Called a second time on purpose: it must keep the existing objects, since their links and
  // contents would be lost with new ones.
  Manager->CreateSubObjects();
  EXPECT_EQ(Manager->Stage, Stage);
  EXPECT_EQ(Manager->mPoolManager, Pool);

  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Level->GetPackage());
  Manager->mGlobalDisturbancesManager->mDisturbances.AddItem(Disturbance);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mGlobalDisturbancesManager->GetNumGlobalDisturbances(), 1) << "the update keeps a live one";
  Manager->PreLoadCheckpoint();
  EXPECT_EQ(Manager->mGlobalDisturbancesManager->GetNumGlobalDisturbances(), 0);
}

// The list takes objects whose mIsSecured property can be read and is false. One without the
// property is not treated as unsecured.
TEST_F(GloamAIManagerTest, UnsecuredObjectsAreTheLiveSecurableOnesWhosePropertyReadsFalse) {
  AGloamSmartObject* Open = SpawnSmartObject<AGloamSmartObject>(FVector(0, 300, 50), {TEXT("mIsSecured")});
  AGloamSmartObject* Secured = SpawnSmartObject<AGloamSmartObject>(FVector(100, 300, 50), {TEXT("mIsSecured")});
  AGloamSmartObject* Unknown = SpawnSmartObject<AGloamSmartObject>(FVector(200, 300, 50), {});
  ASSERT_TRUE(Open && Secured && Unknown);
  SetAIProperty(Secured, TEXT("mIsSecured"), TRUE);
  Manager->mSmartObjects.Empty();
  // The null entry has to be skipped by the tick as well.
  for (AActor* Object : {(AActor*)Open, (AActor*)Secured, (AActor*)Unknown, (AActor*)nullptr}) Manager->mSmartObjects.AddItem(Object);
  Manager->Tick(0.1f);
  ASSERT_EQ(Manager->mUnsecuredObjects.Num(), 1) << "a property that cannot be read leaves the object out";
  EXPECT_EQ(Manager->mUnsecuredObjects(0), Open);
  SetAIProperty(Secured, TEXT("mIsSecured"), FALSE);
  Manager->Tick(0.1f);
  // 2 and not 3: the list is emptied before it is filled, so the open object from the last tick
  // isn't there twice.
  EXPECT_EQ(Manager->mUnsecuredObjects.Num(), 2) << "rebuilt every tick";
}

// The tick picks up the door from the hero's interaction and asks the door itself, through its two
// properties, whether the player is acting on it. Either side is enough.
TEST_F(GloamAIManagerTest, TheDoorCheckKeepsTheDoorWhileTheHeroActsOnItsFrontOrBack) {
  AGloamPawn_Hero* Hero = SpawnHero(FVector(0, 0, 100));
  ASSERT_NE(Hero, nullptr);
  ASSERT_NE(Hero->mInteractionComponent, nullptr);
  ASSERT_NE(GetLocalGloamPlayerController(), nullptr);
  AGSODoor* Door = SpawnSmartObject<AGSODoor>(FVector(0, 200, 50), {TEXT("mIsPlayerActionOnFront"), TEXT("mIsPlayerActionOnBack")});
  ASSERT_NE(Door, nullptr);
  Manager->mHero = Hero;
  Hero->mInteractionComponent->mCurrentObject = Door;
  Manager->mOptionFlags = UGloamAIManager::OPTION_DoorCheck;
  // The cases run on the same manager, so mDoorActedOn carries over from one to the next. The last
  // case therefore shows that switching the check off also lets go of a door that was kept.
  struct FCase {
    const char* What;
    UBOOL bFront, bBack, bCheck;
    bool bKept;
  } const Cases[] = {
      {"neither side", FALSE, FALSE, TRUE, false},
      {"the front", TRUE, FALSE, TRUE, true},
      {"the back", FALSE, TRUE, TRUE, true},
      {"the check switched off", TRUE, FALSE, FALSE, false},
  };
  for (const FCase& Case : Cases) {
    SetAIProperty(Door, TEXT("mIsPlayerActionOnFront"), Case.bFront);
    SetAIProperty(Door, TEXT("mIsPlayerActionOnBack"), Case.bBack);
    Manager->mOptionFlags = Case.bCheck ? (DWORD)UGloamAIManager::OPTION_DoorCheck : 0u;
    Manager->Tick(0.1f);
    EXPECT_EQ((Manager->mOptionFlags & UGloamAIManager::OPTION_HeroOnDoor) != 0, Case.bKept) << Case.What;
    EXPECT_EQ(Manager->mDoorActedOn, Case.bKept ? Door : nullptr) << Case.What;
  }
  // A kept door is asked again even once the hero's interaction has moved on.
  SetAIProperty(Door, TEXT("mIsPlayerActionOnFront"), TRUE);
  Manager->mOptionFlags = UGloamAIManager::OPTION_DoorCheck;
  Manager->Tick(0.1f);
  // From here on just the kept pointer leads to the door, and its front property still reads true.
  Hero->mInteractionComponent->mCurrentObject = nullptr;
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mDoorActedOn, Door);
}

// Runs the manager with the shipped configuration in a built test map, where the other tests set
// the values themselves.
TEST(GloamAIManagerTestMapTest, TwoSecondsInTheHeroStandsStillUprightAndNearHisNavigationPoint) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  {
    FTestMapWithHero Map(34.f, 86.f);
    ASSERT_TRUE(Map.IsReady());
    FTestLevelBuilder& Level = Map.Level;
    AGloamGameInfo* Game = Map.Game;
    AGloamPawn_Hero* Hero = Map.Hero;
    // The shipped settings, as the game reads them.
    const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultAI.ini");
    UGloamAIManager* Manager = Game->AIManager;
    ASSERT_TRUE(Manager);
    // The global config cache is swapped for a local one while the file is read, so its contents
    // don't stay in the cache of the test run.
    FConfigCacheIni* const SavedConfig = GConfig;
    FConfigCacheIni Config;
    GConfig = &Config;
    // The result is kept and not asserted on the spot: a failed ASSERT returns at once and would
    // leave GConfig pointing at a local object that no longer exists. The check comes after the
    // old cache is back.
    const UBOOL bRead = Config.LoadFile(*Ini);
    Manager->LoadConfig(nullptr, *Ini);
    Manager->Settings->LoadConfig(nullptr, *Ini);
    GConfig = SavedConfig;
    ASSERT_TRUE(bRead) << *Ini;
    // Shows that the manager's own values were filled from the file; a distance of 0 would make
    // the flags at the end meaningless.
    ASSERT_GT(Manager->HeroFarDistance, 0.f);
    // The map's hero began play before its game info was the world's game; a run files him with
    // the game at his start of play, and the game hands him on.
    Game->RegisterPawn(Hero);
    Level.BeginPlay();
    // The player controller's input step runs the hero's 3C; nobody plays here.
    for (INT Frame = 0; Frame < 60; ++Frame) {
      // The 3C runs before the level's tick, so the manager sees the hero's state of the same
      // frame. 60 frames of a thirtieth of a second make the two seconds.
      Hero->m3CComponentManager->Tick3C(1.f / 30.f);
      Level.Tick(1.f / 30.f);
    }
    EXPECT_EQ(Manager->mHero, Hero);
    // 4 is upright and still, and 2 in the next check is the upright state.
    EXPECT_EQ(Manager->GetActivityCode(), 4);
    EXPECT_EQ(Manager->mHeroState, 2);
    // The mask leaves out the other bits of the word, such as the alternate ranges, which this
    // test makes no claim about.
    EXPECT_EQ(Manager->mHeroMoveFlags & (UGloamAIManager::HERO_Near | UGloamAIManager::HERO_Far |
                                    UGloamAIManager::HERO_OutsideHeightBand),
              UGloamAIManager::HERO_Near);
  }
}

}  // namespace
