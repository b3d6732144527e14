// The NPCs' behaviour pool: which classes are pooled and in which order, each pawn's pre-built
// objects, and the hand-out that resets one to its class defaults (or falls back to construction).
#include "GloamAIBehavior.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

// A behaviour with script properties of every kind a hand-out resets, a native interface
// placeholder it keeps, and a native member its native constructor callback re-establishes.
class UPoolTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UPoolTestBehavior, UGloamAIBehavior, 0, GloamBehaviorPoolTest)

public:
  INT mCount = 3;
  FLOAT mSpeed = 1.5f;
  FString mText = TEXT("idle");
  FName mTag = FName(TEXT("Calm"));
  TArray<INT> mNumbers;
  TArray<UObject*> mObjects;
  UObject* mTarget = nullptr;
  BITFIELD mbOption : 1 = 1;
  INT VfTable_IPoolTestInterface = 0;
  NOT_REFLECTED INT mNativeState = 0;
  void InternalConstructor() { mNativeState = 42; }
};
IMPLEMENT_CLASS(UPoolTestBehavior) {
  PROPERTY(mCount);
  PROPERTY(mSpeed);
  PROPERTY(mText);
  PROPERTY(mTag);
  PROPERTY(mNumbers);
  PROPERTY(mObjects);
  PROPERTY(mTarget);
  PROPERTY_BOOL(mbOption);
  PROPERTY(VfTable_IPoolTestInterface);
}

// Names that sort apart ordinally and without regard to case.
class UPoolTestBehavior_a : public UGloamAIBehavior {
  DECLARE_CLASS(UPoolTestBehavior_a, UGloamAIBehavior, 0, GloamBehaviorPoolTest)
};
IMPLEMENT_CLASS(UPoolTestBehavior_a) {}
class UPoolTestBehavior_B : public UGloamAIBehavior {
  DECLARE_CLASS(UPoolTestBehavior_B, UGloamAIBehavior, 0, GloamBehaviorPoolTest)
};
IMPLEMENT_CLASS(UPoolTestBehavior_B) {}
class UPoolTestAbstractBehavior : public UGloamAIBehavior {
  DECLARE_ABSTRACT_CLASS(UPoolTestAbstractBehavior, UGloamAIBehavior, 0, GloamBehaviorPoolTest)
};
IMPLEMENT_CLASS(UPoolTestAbstractBehavior) {}

namespace {

class GloamBehaviorPoolTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamBehaviorPoolTest"), [](FNativePackageContents& P) {
      P.Class<UPoolTestBehavior>();
      P.Class<UPoolTestBehavior_a>();
      P.Class<UPoolTestBehavior_B>();
      P.Class<UPoolTestAbstractBehavior>();
    });
    // The class list is built once per process: build it again so that this package's classes
    // are in it whatever ran before.
    ForgetClassList();
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    NPC = SpawnNPC(FVector(0, 0, 90));
    ASSERT_TRUE(NPC);
  }
  void TearDown() override {
    GUseBehaviorPool = 1;
    UPoolTestBehavior* Defaults = GetDefault<UPoolTestBehavior>();
    Defaults->mCount = 3;
  }
  static void ForgetClassList() {
    for (UClass* Class : GPooledBehaviorClasses) Class->PoolIndex = -1;
    GPooledBehaviorClasses.Empty();
  }
  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    return Cast<AGloamPawn_NPC>(Level.SpawnPawn(_At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  }
  UPoolTestBehavior* HandOut() { return Cast<UPoolTestBehavior>(ConstructPooledObject(NPC, UPoolTestBehavior::StaticClass())); }
  UGloamAIBehavior* PoolSlot(UClass* _Class) const { return NPC->mBehaviorPool(_Class->PoolIndex); }

  FTestLevelBuilder Level{TEXT("BehaviorPoolMap")};
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(GloamBehaviorPoolTest, PooledClassesSortOrdinallyAndEveryConcreteBehaviourHasItsSlot) {
  const INT Upper = UPoolTestBehavior_B::StaticClass()->PoolIndex;
  const INT Lower = UPoolTestBehavior_a::StaticClass()->PoolIndex;
  ASSERT_GE(Upper, 0);
  ASSERT_GE(Lower, 0);
  EXPECT_LT(Upper, Lower) << "uppercase letters sort before lowercase";
  EXPECT_EQ(UPoolTestAbstractBehavior::StaticClass()->PoolIndex, -1);
  EXPECT_EQ(UGloamAIBehavior::StaticClass()->PoolIndex, -1);
  EXPECT_EQ(AGloamPawn_NPC::StaticClass()->PoolIndex, -1);
  for (INT Index = 0; Index < GPooledBehaviorClasses.Num(); ++Index) {
    EXPECT_EQ(GPooledBehaviorClasses(Index)->PoolIndex, Index);
    if (Index > 0) {
      EXPECT_LT(appStrcmp(*GPooledBehaviorClasses(Index - 1)->GetName(), *GPooledBehaviorClasses(Index)->GetName()), 0);
    }
  }
  // The pawn built its pool in its post-construction hook: one object of each class, its own.
  ASSERT_EQ(NPC->mBehaviorPool.Num(), GPooledBehaviorClasses.Num());
  for (INT Index = 0; Index < NPC->mBehaviorPool.Num(); ++Index) {
    ASSERT_TRUE(NPC->mBehaviorPool(Index));
    EXPECT_EQ(NPC->mBehaviorPool(Index)->GetClass(), GPooledBehaviorClasses(Index));
    EXPECT_EQ(NPC->mBehaviorPool(Index)->GetOuter(), NPC);
    EXPECT_FALSE(NPC->mBehaviorPool(Index)->IsInUse());
  }
  EXPECT_EQ(GetDefault<AGloamPawn_NPC>()->mBehaviorPool.Num(), 0) << "the class default object builds no pool";
  // Only the behaviour's own and its subclass's properties are reset.
  const TArray<UProperty*>& Reset = GetPooledResetPropertiesOf(UPoolTestBehavior::StaticClass()->PoolIndex);
  TArray<FString> Names;
  for (UProperty* Property : Reset) Names.AddItem(Property->GetName());
  EXPECT_TRUE(Names.ContainsItem(FString(TEXT("mCount"))));
  EXPECT_TRUE(Names.ContainsItem(FString(TEXT("mController"))));
  EXPECT_FALSE(Names.ContainsItem(FString(TEXT("VfTable_IPoolTestInterface"))));
  EXPECT_FALSE(Names.ContainsItem(FString(TEXT("PoolFlags"))));
  EXPECT_FALSE(Names.ContainsItem(FString(TEXT("PoolBlockIndex"))));
}

TEST_F(GloamBehaviorPoolTest, AHandOutResetsEveryScriptPropertyToTheClassDefaultsButKeepsThePlaceholders) {
  UPoolTestBehavior* Defaults = GetDefault<UPoolTestBehavior>();
  Defaults->mCount = 7;  // a default that differs from the C++ one
  UPoolTestBehavior* Behavior = HandOut();
  ASSERT_EQ(Behavior, PoolSlot(UPoolTestBehavior::StaticClass()));
  EXPECT_TRUE(Behavior->IsInUse());
  EXPECT_EQ(Behavior->mCount, 7);

  // Its user leaves everything changed, then ends it.
  Behavior->mCount = 11;
  Behavior->mSpeed = 9.f;
  Behavior->mText = TEXT("busy");
  Behavior->mTag = FName(TEXT("Alert"));
  Behavior->mNumbers.AddItem(5);
  Behavior->mObjects.AddItem(NPC);
  Behavior->mTarget = NPC;
  Behavior->mbOption = 0;
  Behavior->mBehaviorID = 9;
  Behavior->mIsStarted = 1;
  Behavior->VfTable_IPoolTestInterface = 1234;
  Behavior->PoolBlockIndex = 5;
  Behavior->mNativeState = 0;
  Behavior->End();
  EXPECT_FALSE(Behavior->IsInUse());

  UPoolTestBehavior* Again = HandOut();
  ASSERT_EQ(Again, Behavior) << "the same object comes back";
  EXPECT_TRUE(Again->IsInUse());
  EXPECT_EQ(Again->mCount, 7);
  EXPECT_EQ(Again->mSpeed, 1.5f);
  EXPECT_EQ(Again->mText, FString(TEXT("idle")));
  EXPECT_EQ(Again->mTag, FName(TEXT("Calm")));
  EXPECT_EQ(Again->mNumbers.Num(), 0);
  EXPECT_EQ(Again->mObjects.Num(), 0);
  EXPECT_EQ(Again->mTarget, nullptr);
  EXPECT_EQ(Again->mbOption, 1u);
  EXPECT_EQ(Again->mBehaviorID, 0);
  EXPECT_EQ(Again->mIsStarted, 0u);
  EXPECT_EQ(Again->VfTable_IPoolTestInterface, 1234) << "a native placeholder keeps its value";
  EXPECT_EQ(Again->PoolBlockIndex, 5) << "the poolable bookkeeping is not reset";
  EXPECT_EQ(Again->mNativeState, 42) << "the native constructor callback ran";
  EXPECT_EQ(Again->GetOuter(), NPC);
}

TEST_F(GloamBehaviorPoolTest, ASecondRequestWhileThePooledObjectIsInUseGetsAFreshObject) {
  UPoolTestBehavior* First = HandOut();
  First->mCount = 11;
  First->mNumbers.AddItem(5);
  UPoolTestBehavior* Second = HandOut();
  ASSERT_TRUE(Second);
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->GetOuter(), NPC);
  EXPECT_EQ(Second->mCount, 3);
  EXPECT_EQ(First->mCount, 11) << "the running user's behaviour is left alone";
  EXPECT_EQ(First->mNumbers.Num(), 1);
  EXPECT_TRUE(First->IsInUse());
  First->End();
  EXPECT_EQ(HandOut(), First) << "once given back, the pooled object is handed out again";
}

TEST_F(GloamBehaviorPoolTest, RequestsThePoolCannotServeConstructNewObjects) {
  UClass* const Class = UPoolTestBehavior::StaticClass();
  UGloamAIBehavior* const Pooled = PoolSlot(Class);
  // Not a pawn: constructed in that outer.
  UPackage* Package = UObject::GetTransientPackage();
  UGloamAIBehavior* InPackage = ConstructPooledObject(Package, Class);
  ASSERT_TRUE(InPackage);
  EXPECT_NE(InPackage, Pooled);
  EXPECT_EQ(InPackage->GetOuter(), Package);
  // A pawn torn down has no pool any more: a new object in the pawn.
  AGloamPawn_NPC* Other = SpawnNPC(FVector(500, 0, 90));
  ASSERT_TRUE(Other);
  ASSERT_TRUE(Other->Destroy());
  EXPECT_EQ(Other->mBehaviorPool.Num(), 0);
  UGloamAIBehavior* InPawn = ConstructPooledObject(Other, Class);
  ASSERT_TRUE(InPawn);
  EXPECT_EQ(InPawn->GetOuter(), Other);
  // Pooling off: ordinary construction, -1 standing for the transient package; the pools are
  // still built.
  GUseBehaviorPool = 0;
  UGloamAIBehavior* Transient = ConstructPooledObject(INVALID_OBJECT, Class);
  ASSERT_TRUE(Transient);
  EXPECT_EQ(Transient->GetOuter(), Package);
  UGloamAIBehavior* Unpooled = ConstructPooledObject(NPC, Class);
  EXPECT_NE(Unpooled, Pooled);
  EXPECT_EQ(Unpooled->GetOuter(), NPC);
  EXPECT_FALSE(Pooled->IsInUse());
  AGloamPawn_NPC* Third = SpawnNPC(FVector(-500, 0, 90));
  ASSERT_TRUE(Third);
  EXPECT_EQ(Third->mBehaviorPool.Num(), GPooledBehaviorClasses.Num());
}

}  // namespace
