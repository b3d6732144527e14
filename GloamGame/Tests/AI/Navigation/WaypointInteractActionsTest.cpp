// The interact and guard-spot waypoint actions on a placed waypoint and NPC: the smart object's
// usability and the secured test, the behaviour Start hands out, the time-limit flag, the kind
// and description; the guard spot's endless cycle through its look-at settings.
#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamAIPuppetController.h"
#include "GloamNPCDefinition.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointInteractActions.h"
#include "UnClassBuilder.h"
#include "WaypointActionTestFixture.h"

#include <gtest/gtest.h>

// A smart object whose secured value and object types the test sets.
class AInteractTestObject : public AGloamSmartObject {
  DECLARE_CLASS(AInteractTestObject, AGloamSmartObject, 0, WaypointInteractActionsTest)

public:
  // Not found while null.
  FGSOPropertyValue* mSecured = nullptr;
  UGloamSmartObjectDataSystem* mDataSystem = nullptr;
  TArray<BYTE> mTypes;

  // Only the name mIsSecured with the key AI is answered, and only while mSecured is set. Every
  // other query returns FALSE and leaves _OutHandle untouched, which is how a row with a null
  // value plays an object that has no secured property.
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override {
    if (!mSecured || _PropertyName != FName(NAME_mIsSecured) || _ListKey != FName(NAME_AI)) return FALSE;
    _OutHandle.Init(this, mDataSystem, mSecured);
    return TRUE;
  }
  UBOOL IsObjectTypeSupported(BYTE _ObjectType) override { return mTypes.ContainsItem(_ObjectType); }
};
IMPLEMENT_CLASS(AInteractTestObject) {}

// Logs "<name>+" when started and "<name>-" when stopped; done after its updates.
class UInteractTestLookAt : public UActionLookAtSettingsBase {
  DECLARE_CLASS(UInteractTestLookAt, UActionLookAtSettingsBase, 0, WaypointInteractActionsTest)

public:
  // Not owned. It must be set before the look-at is started or stopped, since both dereference it;
  // LookAt() points it at the fixture's Log.
  TArray<FString>* mLog = nullptr;
  // The number of the update that ends the look-at: with 1 the first OnLookAtUpdate already
  // returns FALSE, with 2 the first returns TRUE and the second FALSE.
  INT mUpdates = 1;
  INT mLeft = 0;
  UBOOL mbDoneAtOnce = FALSE;

  // Reloads the countdown on each start, so a look-at that comes round again in the cycle lasts as
  // many updates as the first time.
  UBOOL OnLookAtStarted(UActionPathExecutionContext* /*_Context*/, FWaypointActionStep& /*_Step*/) override {
    mLog->AddItem(GetName() + TEXT("+"));
    mLeft = mUpdates;
    return mbDoneAtOnce;
  }
  UBOOL OnLookAtUpdate(UActionPathExecutionContext* /*_Context*/, UBOOL /*_bAnimationsPlaying*/, UBOOL /*_bForce*/) override {
    return --mLeft > 0;
  }
  void OnLookAtStopped(UActionPathExecutionContext* /*_Context*/) override { mLog->AddItem(GetName() + TEXT("-")); }
};
IMPLEMENT_CLASS(UInteractTestLookAt) {}

namespace {

// The bit Update adds to the NPC's mWaypointInteraction.mFlags once the time limit is reached.
constexpr DWORD InteractTimeLimitBit = 1u << 2;

class WaypointInteractActionsTest : public FWaypointActionTestFixture {
protected:
  WaypointInteractActionsTest() : FWaypointActionTestFixture(TEXT("WaypointInteractActionsMap")) {}

  void SetUp() override {
    // SetUp runs before each test but the native package stays registered for the process, so it
    // is registered only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointInteractActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointInteractActionsTest"), [](FNativePackageContents& P) {
        P.Class<AInteractTestObject>();
        P.Class<UInteractTestLookAt>();
      });
    }
    FWaypointActionTestFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the spawn
    // below would go on with a level that was not set up.
    if (HasFatalFailure()) return;
    Object = Level.Spawn<AInteractTestObject>(FVector(400, 0, 50));
    ASSERT_TRUE(Object);
    // FindProperty hands this data system to the property handle together with the value.
    Object->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Object);
  }

  // Makes a new action on each call, so settings such as mCheckSecured do not carry over from one
  // case to the next.
  UWaypointAction_Interact* Interact(FName _Name = FName(TEXT("Occupy"))) {
    auto* New = Action<UWaypointAction_Interact>();
    New->mSmartObject = Object;
    New->mInteractionName = _Name;
    return New;
  }
  // The name matters: it is what the look-at writes to the log, so look-ats of one test need
  // different names to be told apart.
  UInteractTestLookAt* LookAt(const TCHAR* _Name, INT _Updates = 1) {
    auto* New = ConstructObject<UInteractTestLookAt>(Level.GetPackage(), FName(_Name));
    New->mLog = &Log;
    New->mUpdates = _Updates;
    return New;
  }
  // Each entry is followed by a space, the last one too, so the expected texts end in a space.
  FString Joined() const {
    FString Text;
    for (const FString& Entry : Log) Text += Entry + TEXT(" ");
    return Text;
  }

  AInteractTestObject* Object = nullptr;
  TArray<FString> Log;
};

// -- Interact --------------------------------------------------------------------------------------

TEST_F(WaypointInteractActionsTest, TheSecuredTestDecidesWhetherTheSmartObjectIsUsed) {
  FGSOPropertyBool SecuredTrue(FName(NAME_mIsSecured), 1);
  FGSOPropertyBool SecuredFalse(FName(NAME_mIsSecured), 0);
  // Holds 0, which would read as "not secured" if the number were taken for a boolean. The row
  // that expects it to be refused therefore shows that the type of the property counts and not
  // only its value.
  FGSOPropertyInt SecuredInt(FName(NAME_mIsSecured), 0);
  struct FCase {
    const char* What;
    UBOOL bCheck;
    FGSOPropertyValue* Secured;
    UBOOL bUsable;
  } Cases[] = {
      {"secured, not checked", FALSE, &SecuredTrue, TRUE},
      {"no secured value, not checked", FALSE, nullptr, TRUE},
      {"secured, checked", TRUE, &SecuredTrue, FALSE},
      {"not secured, checked", TRUE, &SecuredFalse, TRUE},
      {"no secured value, checked", TRUE, nullptr, FALSE},
      {"secured value not a boolean, checked", TRUE, &SecuredInt, FALSE},
  };
  // The same object serves all the rows, so mSecured is set anew each time, before the usability
  // is asked for.
  for (const FCase& Case : Cases) {
    UWaypointAction_Interact* Action = Interact();
    Action->mCheckSecured = Case.bCheck;
    Object->mSecured = Case.Secured;
    EXPECT_EQ(Action->IsSmartObjectUsable(), Case.bUsable) << Case.What;

    FWaypointActionStep Step;
    const UBOOL bDoneAtOnce = Action->Start(Context, Step);
    // Start returns TRUE when the action is over at once. An unusable object therefore gives TRUE
    // and no behaviour, and a usable one FALSE with a behaviour to wait for.
    EXPECT_EQ(bDoneAtOnce, !Case.bUsable) << Case.What;
    EXPECT_EQ(Step.mBehaviorRequest != nullptr, Case.bUsable) << Case.What;
  }

  Object->mSecured = nullptr;
  EXPECT_FALSE(Interact(NAME_None)->IsSmartObjectUsable()) << "no interaction name";
  UWaypointAction_Interact* NoObject = Interact();
  NoObject->mSmartObject = nullptr;
  EXPECT_FALSE(NoObject->IsSmartObjectUsable());
  FWaypointActionStep Step;
  EXPECT_TRUE(NoObject->Start(Context, Step));

  UWaypointAction_Interact* Checked = Interact();
  Checked->mCheckSecured = TRUE;
  // With the value "not secured" the check would pass, as in the fourth row above, so the
  // destruction is the only ground left for refusing the object.
  Object->mSecured = &SecuredFalse;
  Level.GetWorld()->DestroyActor(Object);
  EXPECT_FALSE(Checked->IsSmartObjectUsable()) << "a smart object being destroyed";
}

TEST_F(WaypointInteractActionsTest, StartHandsOutAnInteractBehaviourForTheSlot) {
  UWaypointAction_Interact* Action = Interact(FName(TEXT("Sleep")));
  FWaypointActionStep Step;
  EXPECT_FALSE(Action->Start(Context, Step));
  auto* Behavior = Cast<UGloamAIBehaviorInteract>(Step.mBehaviorRequest);
  ASSERT_TRUE(Behavior);
  EXPECT_EQ(Behavior->GetOuter(), NPC);
  EXPECT_EQ(Behavior->mController, NPC->Controller);
  EXPECT_EQ(Behavior->mSmartObject.GetObject(), Object);
  EXPECT_EQ(Behavior->mInteractionName, FName(TEXT("Sleep")));
  // Start is expected to set this flag itself, as the helper sets only the object and the name.
  EXPECT_TRUE(Behavior->mInteractFlags & UGloamAIBehaviorInteract::INTERACTFLAG_SkipWalkNearSlot);
  EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
  EXPECT_EQ(Step.NothingToReport, 0);

  // The performer comes from the context's pawns. With none, Start must end the action at once and
  // request nothing, although the smart object is still usable.
  Context->mPawns.Empty();
  FWaypointActionStep Alone;
  EXPECT_TRUE(Action->Start(Context, Alone)) << "without a performer";
  EXPECT_EQ(Alone.mBehaviorRequest, nullptr);
}

TEST_F(WaypointInteractActionsTest, TheTimeLimitMarksTheInteractionAndTheActionRunsOn) {
  UWaypointAction_Interact* Action = Interact();
  Action->mTimeLimit = 5;
  // The limit is marked only on an interaction record that is in use, so the flag has to be there
  // before the first Update.
  NPC->mWaypointInteraction.mFlags = AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse;

  Context->mStartTimer = 4.9f;
  EXPECT_TRUE(Action->Update(Context));
  EXPECT_FALSE(NPC->mWaypointInteraction.mFlags & InteractTimeLimitBit) << "before the limit";
  // The limit is inclusive: 4.9 seconds leave the record alone and exactly 5 mark it.
  Context->mStartTimer = 5.f;
  EXPECT_TRUE(Action->Update(Context)) << "the action ends with its behaviour, not at the limit";
  // Compares the whole mask, so the limit bit must be added without clearing FLAG_InUse or setting
  // another bit.
  EXPECT_EQ(NPC->mWaypointInteraction.mFlags, AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse | InteractTimeLimitBit);

  NPC->mWaypointInteraction.mFlags = 0;
  Context->mStartTimer = 60.f;
  EXPECT_TRUE(Action->Update(Context));
  EXPECT_EQ(NPC->mWaypointInteraction.mFlags, 0u) << "no interaction record to mark";

  NPC->mWaypointInteraction.mFlags = AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse;
  // The start timer still stands at 60 here, so only the limit of 0 keeps the flag from being set.
  Action->mTimeLimit = 0;
  EXPECT_TRUE(Action->Update(Context));
  EXPECT_EQ(NPC->mWaypointInteraction.mFlags, AGloamPawn_NPC::FWaypointInteraction::FLAG_InUse) << "0: no limit";
}

TEST_F(WaypointInteractActionsTest, KindDescriptionAndMovementStopFollowTheSmartObject) {
  UWaypointAction_Interact* Action = Interact();
  struct FCase {
    TArray<BYTE> Types;
    INT Kind;
  } Cases[] = {{{}, 0}, {{22, 19}, 19}, {{22, 24, 21}, 21}, {{23, 24}, 24}, {{18, 25}, 0}};
  // The order in the list does not matter: {22, 19} gives 19 and {22, 24, 21} gives 21. In {23,
  // 24} the 23 is passed over for 24, and {18, 25} holds no type that counts, which gives 0.
  for (const FCase& Case : Cases) {
    Object->mTypes = Case.Types;
    EXPECT_EQ(Action->GetInteractionKind(), Case.Kind) << Case.Kind;
  }

  Object->Tag = FName(TEXT("Bed"));
  EXPECT_EQ(Action->GetDescription(), FString(TEXT("Bed : Occupy")));
  Action->mSmartObject = nullptr;
  EXPECT_EQ(Action->GetDescription(), FString(TEXT("None : Occupy")));
  EXPECT_EQ(Action->GetInteractionKind(), 0);

  // The flag alone stops nothing: the same action answers FALSE without a smart object and TRUE
  // once it has one again.
  Action->ActionFlags |= UWaypointAction::ACTIONFLAG_RequiresMovementStop;
  INT StopKind = -1;
  EXPECT_FALSE(Action->StopsMovement(Context, StopKind)) << "no smart object";
  Action->mSmartObject = Object;
  EXPECT_TRUE(Action->StopsMovement(Context, StopKind));

  FWaypointLocation Placement;
  // An arbitrary location that would show any write to the placement while there is no smart
  // object to take a target from.
  Placement.mLocation = FVector(1, 2, 3);
  Action->mSmartObject = nullptr;
  EXPECT_FALSE(Action->GetMoveTarget(Placement, Waypoint));
  EXPECT_EQ(Placement.mLocation, FVector(1, 2, 3)) << "the base placement stays";
  EXPECT_EQ(Placement.mbOrientationValid, 0);
}

// -- Guard spot ------------------------------------------------------------------------------------

TEST_F(WaypointInteractActionsTest, AGuardSpotCyclesItsLookAtsForAsLongAsItLasts) {
  auto* Guard = Action<UWaypointAction_GuardSpot>();
  // L2 lasts two updates and the others one, so the cycle has to wait for a look-at to end and
  // cannot simply step on with each update.
  Guard->mLookAtSettings = {LookAt(TEXT("L1")), LookAt(TEXT("L2"), 2), LookAt(TEXT("L3"))};

  FWaypointActionStep Step;
  EXPECT_FALSE(Guard->Start(Context, Step));
  auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
  ASSERT_TRUE(Behavior) << "the guard animation";
  EXPECT_FALSE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd) << "never plays out";
  EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
  EXPECT_EQ(Context->mLookAtIndex, 0);

  // Start has logged L1+. Update 0 gives L1- L2+, update 1 only counts L2 down, update 2 gives L2-
  // L3+, update 3 gives L3- L1+ and update 4 gives L1- L2+, which leaves index 1 current.
  for (INT Update = 0; Update < 5; ++Update) {
    // Set before each update so that the 0 read after the loop can only come from the change to L2
    // in the last one.
    Context->mUpdateTimer = 3.f;
    EXPECT_TRUE(Guard->Update(Context)) << Update;
  }
  EXPECT_EQ(Joined(), FString(TEXT("L1+ L1- L2+ L2- L3+ L3- L1+ L1- L2+ ")));
  EXPECT_EQ(Context->mLookAtIndex, 1);
  EXPECT_EQ(Context->mUpdateTimer, 0.f) << "each look-at starts its own time";

  Guard->Finish(Context);
  EXPECT_EQ(Log.Last(), FString(TEXT("L2-"))) << "the current look-at ends with the action";
}

TEST_F(WaypointInteractActionsTest, AGuardSpotWithoutOrWithAnEmptyLookAt) {
  auto* Plain = Action<UWaypointAction_GuardSpot>();
  FWaypointActionStep Step;
  EXPECT_FALSE(Plain->Start(Context, Step)) << "only the guard animation";
  for (INT Update = 0; Update < 3; ++Update) EXPECT_TRUE(Plain->Update(Context));
  Plain->Abort(Context);
  EXPECT_EQ(Log.Num(), 0);

  auto* Gap = Action<UWaypointAction_GuardSpot>();
  // The first Update ends L1 and steps to the null entry. There the action ends, though the guard
  // animation alone would have let it run on.
  Gap->mLookAtSettings = {LookAt(TEXT("L1")), nullptr};
  FWaypointActionStep GapStep;
  EXPECT_FALSE(Gap->Start(Context, GapStep));
  EXPECT_FALSE(Gap->Update(Context)) << "an empty entry ends the cycle";
  EXPECT_EQ(Joined(), FString(TEXT("L1+ L1- ")));

  // Without an NPC definition there is no guard animation: the first look-at decides.
  NPC->mNPCDefinition = nullptr;
  Log.Empty();
  auto* Bare = Action<UWaypointAction_GuardSpot>();
  UInteractTestLookAt* Quick = LookAt(TEXT("Q"));
  Quick->mbDoneAtOnce = TRUE;
  Bare->mLookAtSettings = {Quick};
  FWaypointActionStep BareStep;
  EXPECT_TRUE(Bare->Start(Context, BareStep));
  EXPECT_EQ(BareStep.mBehaviorRequest, nullptr);
  EXPECT_EQ(BareStep.NothingToReport, 0);
  // The same action is started again with a look-at that lasts, and now Start returns FALSE:
  // without an animation its result is that of the first look-at.
  Quick->mbDoneAtOnce = FALSE;
  FWaypointActionStep LastingStep;
  EXPECT_FALSE(Bare->Start(Context, LastingStep));
}

}  // namespace
