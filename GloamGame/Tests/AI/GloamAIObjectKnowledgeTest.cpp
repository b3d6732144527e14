// An NPC's knowledge of a smart object: its AI attributes follow the object's properties directly
// or only while perceived from near enough, commitments are announced to the object listeners,
// and the entry itself is announced only while nothing is pending or undetermined.
#include "WorldLifeTestSupport.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnController.h"

#include <string>
#include <vector>

// Receives both kinds of listener callback and writes them into one list, so a test can compare
// what was announced and in which order: attribute commitments and entry announcements are
// interleaved as they happen.
class UObjectKnowledgeTestHandler : public UObject {
  DECLARE_CLASS(UObjectKnowledgeTestHandler, UObject, 0, GloamAIObjectKnowledgeTest)

public:
  std::vector<std::string> mCalls;
  SCRIPT_NATIVE(void, AttributeChanged, (UGloamAITypedKnowledge * _Knowledge, FName _Attribute, BYTE _From, BYTE _To))
  SCRIPT_NATIVE(void, KnowledgeChanged, (APawn * _Owner, UGloamAITypedKnowledge* _Knowledge))
};
IMPLEMENT_CLASS(UObjectKnowledgeTestHandler) {
  NATIVE(AttributeChanged);
  NATIVE(KnowledgeChanged);
}
// Records the name and both states as numbers, for example "mIsOpened 0->1". std::to_string prints
// a BYTE as a number, and in these tests 0 is False, 1 is True and 2 is Undetermined.
void UObjectKnowledgeTestHandler::AttributeChanged(UGloamAITypedKnowledge*, FName _Attribute, BYTE _From, BYTE _To) {
  mCalls.push_back(std::string(*_Attribute.ToString()) + " " + std::to_string(_From) + "->" + std::to_string(_To));
}
void UObjectKnowledgeTestHandler::KnowledgeChanged(APawn*, UGloamAITypedKnowledge*) { mCalls.push_back("entry"); }

namespace {
using Calls = std::vector<std::string>;
const TCHAR* const Opened = TEXT("mIsOpened");   // follows the object directly
const TCHAR* const Secured = TEXT("mIsSecured"); // needs perception
}  // namespace

class GloamAIObjectKnowledgeTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The handler class is registered before StartGame and before ConstructObject creates an
    // instance of it below.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIObjectKnowledgeTest"),
                                         [](FNativePackageContents& P) { P.Class<UObjectKnowledgeTestHandler>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    Handler = ConstructObject<UObjectKnowledgeTestHandler>(Game);
    Door = SpawnSmartObject(FVector(300.f, 0.f, 100.f));
    ASSERT_NE(Door, nullptr);
    Entry = ConstructObject<UGAIK_Object>(NPC);
    Entry->mKey = Door->GetFName();
    NPC->mKnowledgeHolder->AddKnowledge(Entry->mKey, Entry);
    auto* ObjectListener = ConstructObject<UGloamAIKnowledgeObjectListener>(Game);
    ObjectListener->__OnAttributeStateChanged__Delegate.Bind(Handler, FName(TEXT("AttributeChanged")));
    // Both listeners are in place before SetActor, and several tests compare mCalls without
    // clearing it first. Attaching to an object whose values are all determined must therefore
    // record nothing.
    Entry->AddObjectListener(ObjectListener);
    auto* EntryListener = ConstructObject<UGloamAITypedKnowledgeListener>(Game);
    EntryListener->__OnKnowledgeChanged__Delegate.Bind(Handler, FName(TEXT("KnowledgeChanged")));
    Entry->AddListener(EntryListener);
    Entry->SetActor(Door, FALSE);
  }

  // A smart object in play whose AI list holds the two booleans, both false; the second one's
  // metadata asks for perception.
  AGloamSmartObject* SpawnSmartObject(const FVector& _At) {
    auto* Object = Level->Spawn<AGloamSmartObject>(_At);
    if (!Object) return nullptr;
    auto* System = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = System;
    auto* Shared = ConstructObject<UGSOComponentSystemDescriptor>(Object);
    auto* Perceived = ConstructObject<UGloamAIPropertyMetadata>(Shared);
    // This flag is what makes mIsSecured wait for perception; mIsOpened gets no metadata and so
    // follows the object directly.
    Perceived->mNeedsPerception = 1;
    for (const TCHAR* Name : {Opened, Secured}) {
      FGSOPropertyDeclaration Declaration;
      Declaration.mKind = GSOPROP_Bool;
      Declaration.mListKey = FName(TEXT("AI"));
      Declaration.mName = FName(Name);
      Declaration.mInitialValue = TEXT("False");
      // Compares pointers, not text. This works because the loop runs over the same two constants;
      // a literal with equal characters need not match.
      if (Name == Secured) Declaration.mMetadata = Perceived;
      Shared->mPropertyDeclarations.AddItem(Declaration);
    }
    System->Instantiate(Shared, TArray<UGSOConfigData*>(), TArray<UGSOConfigDataInstance*>());
    System->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
    // The object is marked as validly constructed and in play by hand, after its component system
    // has been instantiated and initialized.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->bHasBegunPlay = 1;
    return Object;
  }
  // Writes the property as the object's own logic does: its listeners hear it at once.
  void SetProperty(AGloamSmartObject* _Object, const TCHAR* _Name, UBOOL _bValue) {
    FGSOPropertyHandle Handle;
    ASSERT_TRUE(_Object->FindProperty(Handle, FName(_Name), FName(TEXT("AI"))));
    SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.GetValue()), _bValue, FALSE);
    _Object->mSystemComponent->ReportPropertyChange(Handle.Value, nullptr);
  }
  // Gives the committed state only; a change still waiting shows in Attribute() as mIsPending and
  // mPendingState. A name the object lacks reads as Undetermined.
  BYTE Known(const TCHAR* _Name) const { return Entry->GetAttributeState(FName(_Name)); }
  // Dereferences the lookup result directly, so the attribute must exist. The first test checks
  // both pointers before relying on this.
  const FGloamAIObjectAttribute& Attribute(const TCHAR* _Name) const { return *Entry->FindAttribute(FName(_Name)); }
  // The owner's holder tick; with _bPerceived, in a frame in which the NPC perceives the object.
  void Tick(UBOOL _bPerceived = FALSE) {
    // The flag is only ever set here, never cleared: Update resets it at its end, so a plain
    // Tick() that follows counts as unperceived again.
    if (_bPerceived) Entry->mIsPerceived = 1;
    NPC->mKnowledgeHolder->Update(0.1f);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamSmartObject* Door = nullptr;
  UGAIK_Object* Entry = nullptr;
  UObjectKnowledgeTestHandler* Handler = nullptr;
};

TEST_F(GloamAIObjectKnowledgeTest, AttachingMirrorsTheAIPropertiesWithTheirPerceptionFlag) {
  ASSERT_NE(Entry->FindAttribute(FName(Opened)), nullptr);
  ASSERT_NE(Entry->FindAttribute(FName(Secured)), nullptr);
  EXPECT_EQ(Known(Opened), AIATTRIBUTE_False);
  EXPECT_FALSE(Attribute(Opened).mNeedsPerception);
  EXPECT_TRUE(Attribute(Secured).mNeedsPerception);
  EXPECT_EQ(Known(TEXT("mIsNothing")), AIATTRIBUTE_Undetermined);
  // Attaching reads even the attribute that needs perception, so nothing starts out undetermined
  // although the NPC has not perceived the door.
  EXPECT_FALSE(Entry->HasUndeterminedAttributes());
}

TEST_F(GloamAIObjectKnowledgeTest, AnUnperceivedAttributeIsCommittedAtTheNextUpdateWhetherOrNotSeen) {
  SetProperty(Door, Opened, TRUE);
  EXPECT_EQ(Known(Opened), AIATTRIBUTE_False) << "pending until the update";
  EXPECT_TRUE(Attribute(Opened).mIsPending);
  Tick();
  EXPECT_EQ(Known(Opened), AIATTRIBUTE_True);
  EXPECT_FALSE(Attribute(Opened).mIsPending);
  // The attribute is told first; the entry follows once no attribute is left pending.
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1", "entry"}));
}

TEST_F(GloamAIObjectKnowledgeTest, APerceivedAttributeWaitsForAFrameInWhichTheObjectIsPerceived) {
  SetProperty(Door, Secured, TRUE);
  Tick();
  // A second unperceived update shows that the change waits for perception itself and not merely
  // for time to pass.
  Tick();
  EXPECT_EQ(Known(Secured), AIATTRIBUTE_False);
  EXPECT_TRUE(Attribute(Secured).mIsPending);
  EXPECT_TRUE(Handler->mCalls.empty());
  Tick(TRUE);
  EXPECT_EQ(Known(Secured), AIATTRIBUTE_True);
  EXPECT_EQ(Handler->mCalls, Calls({"mIsSecured 0->1", "entry"}));
  EXPECT_FALSE(Entry->mIsPerceived) << "the gate closes at the end of every update";
}

TEST_F(GloamAIObjectKnowledgeTest, PerceivingLearnsOnlyWithinSevenHundredUnits) {
  // The object was secured: pending, and the known state differs from the value.
  SetProperty(Door, Secured, TRUE);

  // Perceive takes a squared distance: 500000 is about 707 units, just outside the 700 unit range.
  Entry->Perceive(500000.f);
  EXPECT_EQ(Attribute(Secured).mPendingState, AIATTRIBUTE_Undetermined) << "too far: the NPC is no longer sure";
  EXPECT_TRUE(Attribute(Secured).mIsPending);
  Entry->Perceive(UGAIK_Object::PerceptionRangeSquared);
  EXPECT_EQ(Attribute(Secured).mPendingState, AIATTRIBUTE_True) << "exactly 700 units: the value is learnt";
  EXPECT_TRUE(Attribute(Secured).mIsPending);
  EXPECT_EQ(Known(Secured), AIATTRIBUTE_False) << "committed only at the update";
  // No perceived flag is passed, yet the attribute that needs perception is committed: Perceive
  // has itself opened the gate for this update.
  Tick();
  EXPECT_EQ(Known(Secured), AIATTRIBUTE_True);

  // Undetermined knowledge learns nothing at exactly 700 units, and does below.
  Entry->ForgetPerceivedAttributes();
  // Forgetting is a pending change like any other, so it takes a perceived update before the known
  // state becomes Undetermined.
  Tick(TRUE);
  ASSERT_EQ(Known(Secured), AIATTRIBUTE_Undetermined);
  Entry->Perceive(UGAIK_Object::PerceptionRangeSquared);
  EXPECT_EQ(Attribute(Secured).mPendingState, AIATTRIBUTE_Undetermined);
  Entry->Perceive(UGAIK_Object::PerceptionRangeSquared - 1.f);
  EXPECT_EQ(Attribute(Secured).mPendingState, AIATTRIBUTE_True);
}

TEST_F(GloamAIObjectKnowledgeTest, WhileAnAttributeIsUndeterminedTheEntryIsNeverAnnounced) {
  Entry->ForgetPerceivedAttributes();
  Tick(TRUE);
  ASSERT_TRUE(Entry->HasUndeterminedAttributes());
  // Drops the "mIsSecured 0->2" recorded when the forgetting was committed, so that only later
  // calls are compared.
  Handler->mCalls.clear();
  SetProperty(Door, Opened, TRUE);
  Tick();
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1"})) << "the attribute is told, the entry is not";
  // Seen again from near: determined, and the entry speaks again.
  Entry->Perceive(100.f);
  // The property was False all along, so the attribute goes from 2 to 0. That removes the last
  // undetermined state, and the entry is announced after it in the same update.
  Tick(TRUE);
  EXPECT_FALSE(Entry->HasUndeterminedAttributes());
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1", "mIsSecured 2->0", "entry"}));
}

TEST_F(GloamAIObjectKnowledgeTest, AChangeUndoneBeforeCommitmentHoldsTheEntryBackUntilALaterChange) {
  SetProperty(Door, Secured, TRUE);
  // The pending state goes to True and back to False while the known state stays False. With both
  // equal, the update has nothing to commit and leaves the pending mark standing, even though the
  // object is perceived.
  SetProperty(Door, Secured, FALSE);
  Tick(TRUE);
  EXPECT_TRUE(Attribute(Secured).mIsPending) << "equal states stay pending";
  EXPECT_EQ(Attribute(Secured).mPendingState, Attribute(Secured).mState);
  SetProperty(Door, Opened, TRUE);
  Tick();
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1"})) << "the pending attribute keeps the entry back";
  SetProperty(Door, Secured, TRUE);
  // The pending True now differs from the known False, so it is committed and the mark is cleared.
  // The single "entry" comes only here, after both attribute changes.
  Tick(TRUE);
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1", "mIsSecured 0->1", "entry"}));
}

TEST_F(GloamAIObjectKnowledgeTest, MovingToAnotherObjectRebuildsTheAttributesAndTheUndeterminedCount) {
  Entry->ForgetPerceivedAttributes();
  Tick(TRUE);
  ASSERT_TRUE(Entry->HasUndeterminedAttributes());
  AGloamSmartObject* Chest = SpawnSmartObject(FVector(-300.f, 0.f, 100.f));
  ASSERT_NE(Chest, nullptr);
  // The entry moves while mIsSecured is still undetermined from the door. Chest has both
  // properties at False, so the attributes are read as False and the undetermined count must
  // return to zero.
  Entry->SetActor(Chest, FALSE);
  EXPECT_EQ(Known(Secured), AIATTRIBUTE_False) << "read anew from the new object";
  EXPECT_FALSE(Entry->HasUndeterminedAttributes()) << "a stale count would keep the entry silent for good";
  Handler->mCalls.clear();
  SetProperty(Chest, Opened, TRUE);
  Tick();
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1", "entry"}));
  // The old object is no longer listened to.
  SetProperty(Door, Opened, TRUE);
  // The door ends at False while the entry knows True from Chest. A change still taken from the
  // door would be committed at the next update and appear as "mIsOpened 1->0".
  SetProperty(Door, Opened, FALSE);
  Tick();
  EXPECT_EQ(Handler->mCalls, Calls({"mIsOpened 0->1", "entry"}));
}
