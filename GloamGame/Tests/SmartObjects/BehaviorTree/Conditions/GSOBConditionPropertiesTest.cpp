// The data conditions: a property against a constant of its kind on the object, its slaves and
// what its container holds; a blackboard key against a constant of its type; the side of a
// socket's plane a sender or an AI reaction is on.
#include "BehaviorTree/Conditions/GSOBConditionProperties.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamAIReaction.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnAnimBlackboard.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A smart object as far as the conditions ask: its properties by group, its slaves, its
// container and one mesh.
class ATestPropObject : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ATestPropObject, AActor, 0, SOBPropertyConditionTests)

public:
  // Stays null until the first Add. Until then FindProperty fails for any name, which is how a
  // child without the property is made.
  UGloamSmartObjectDataSystem* Data = nullptr;
  UBOOL bMaster = FALSE;
  TArray<AActor*> Slaves;
  UGSOConfigDataContainerInstance* Container = nullptr;
  UPrimitiveComponent* Mesh = nullptr;
  FName MeshGroup;

  UObject* GetImplementor() override { return this; }
  // Looks the name up in the list of the given group and, on a hit, binds the handle to this
  // object, its data and the value found. On a miss it returns FALSE and leaves the handle as it
  // was.
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override {
    FGSOPropertyValue* Value = Data ? Data->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
    if (!Value) return FALSE;
    _OutHandle.Init(this, Data, Value);
    return TRUE;
  }
  UBOOL IsAMaster() override { return bMaster; }
  void GetSlaveList(TArray<AActor*>& _OutSlaves) override { _OutSlaves = Slaves; }
  // Asked for the container's configuration class, it hands back the container instance. The group
  // name is ignored, and another class or an unset Container gives null.
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName) override {
    return Container && _Class == UGSOConfigDataContainer::StaticClass() ? Container : nullptr;
  }
  // The mesh belongs to exactly one group, so an event of another group finds no mesh and
  // therefore no socket plane.
  UPrimitiveComponent* GetMesh(FName _GroupName) override { return _GroupName == MeshGroup ? Mesh : nullptr; }

  // Adds the value to the list of the group.
  void Add(FName _Group, FGSOPropertyValue* _Value) {
    if (!Data) Data = ConstructObject<UGloamSmartObjectDataSystem>(this);
    // Each call hands Data a new list, even for a group added before. Seven values added to "Lid"
    // arrive as seven lists of that name, and a lookup has to find a value in whichever of them
    // holds it.
    auto* List = new FGSOPropertyList(_Group);
    List->AddValue(_Value);
    Data->AddProperty(List);
  }
};
IMPLEMENT_CLASS(ATestPropObject) { IMPLEMENTS(IGloamSmartObjectInterface); }

// A smart object for the blackboard of its own meshes.
class ATestPropBoardObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestPropBoardObject, AGloamSmartObject, 0, SOBPropertyConditionTests)
};
IMPLEMENT_CLASS(ATestPropBoardObject) {}

// An interactant with a blackboard that is not an actor. That makes it the source for the
// blackboard tests and also a sender without a position for the plane test.
class UTestBlackboardHolder : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestBlackboardHolder, UObject, 0, SOBPropertyConditionTests)

public:
  // The interface returns the address of this member, so what a test writes here is what the
  // condition reads at its next check.
  NOT_REFLECTED FAnimBlackboard Inputs;
  BYTE GetInteractantType() override { return IT_NPC; }
  FAnimBlackboard* GetAnimationInputBlackboard() override { return &Inputs; }
};
IMPLEMENT_CLASS(UTestBlackboardHolder) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

FName N(const TCHAR* _Name) { return FName(_Name); }
// The blackboard is addressed by a number made from the name, while a condition is given the name
// itself. Values written under this key are found only because both sides make the same number
// from the same name.
DWORD Key(const TCHAR* _Name) { return GetAnimInputKey(FName(_Name)); }

// Each test gets a fresh level with one object in it and an event at the group "Lid". Property
// builds a condition, Check runs it against Object, and Child makes the slaves and contained
// objects.
class GSOBConditionPropertiesTest : public testing::Test {
protected:
  GSOBConditionPropertiesTest() : Level(TEXT("PropertyConditionsMap")) {}
  void SetUp() override {
    // SetUp runs before each test, but the package stays registered for the whole process, so only
    // the first test registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("SOBPropertyConditionTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("SOBPropertyConditionTests"), [](FNativePackageContents& P) {
        P.Class<ATestPropObject>();
        P.Class<UTestBlackboardHolder>();
        P.Class<ATestPropBoardObject>();
      });
    }
    Object = Spawn();
    // A condition whose own mGroupName is unset looks in the event's group. That is why the tests
    // put the object's values into "Lid".
    Event.mGroupName = N("Lid");
  }
  ATestPropObject* Spawn(const FVector& _Location = FVector(10, 0, 0)) { return Level.Spawn<ATestPropObject>(_Location); }
  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  // The int constant is 7 unless a test changes it afterwards, so a property that holds 7 matches
  // without further setup. The other constants keep the defaults of the class.
  UGSOBConditionPropertyEvaluation* Property(const TCHAR* _Name, BYTE _Mode = SOPEM_Self, BYTE _ChildMode = SOCPEM_All,
                                             const TCHAR* _ChildGroup = TEXT("Slot")) {
    auto* Condition = New<UGSOBConditionPropertyEvaluation>();
    Condition->mPropertyName = N(_Name);
    Condition->mEvaluationMode = _Mode;
    Condition->mChildEvaluationMode = _ChildMode;
    Condition->mChildGroupName = _ChildGroup ? N(_ChildGroup) : FName();
    Condition->mIntValue = 7;
    return Condition;
  }
  // A child whose int "mCount" in "Slot" is _Count; none at all for a negative count.
  ATestPropObject* Child(INT _Count) {
    ATestPropObject* Made = Spawn();
    if (_Count >= 0) Made->Add(N("Slot"), new FGSOPropertyInt(N("mCount"), _Count));
    return Made;
  }
  // Passes no tree instance, so it suits the conditions that need only the event and the object. A
  // test that needs the tree's owner calls CheckCondition itself. Without an event argument the
  // fixture's "Lid" event is used.
  UBOOL Check(UGSOBCondition* _Condition, FGloamSmartObjectEvent* _Event = nullptr) {
    return _Condition->CheckCondition(nullptr, _Event ? _Event : &Event, Object);
  }

  FTestLevelBuilder Level;
  ATestPropObject* Object = nullptr;
  FGloamSmartObjectEvent Event;
};

// All the properties sit on one object and stay unchanged, while each case builds a new condition
// and sets one constant. The kind of the property found decides which constant is compared.
TEST_F(GSOBConditionPropertiesTest, AValueMatchesOnlyTheConstantOfItsOwnKindAndFloatsBitForBit) {
  Object->Add(N("Lid"), new FGSOPropertyBool(N("mOpen"), 1));
  Object->Add(N("Lid"), new FGSOPropertyByte(N("mStage"), 200));
  // std::nextafter(0.1f, 1.f) is the very next float, about 7.5e-9 higher. It has to fail, so no
  // tolerance may creep into the comparison.
  Object->Add(N("Lid"), new FGSOPropertyFloat(N("mAngle"), 0.1f));
  // With the operator == 0.f equals -0.f, but their sign bits differ. The FALSE expected for -0.f
  // therefore holds only while the bits are compared.
  Object->Add(N("Lid"), new FGSOPropertyFloat(N("mZero"), 0.f));
  Object->Add(N("Lid"), new FGSOPropertyInt(N("mCount"), 7));
  // A name is its text and its number together. "Guard" with the number 2 matches only the same
  // pair, and plain "Guard" fails although the text is equal.
  Object->Add(N("Lid"), new FGSOPropertyName(N("mOwner"), FName(TEXT("Guard"), 2)));
  // The condition has no vector constant, so a vector property is found but has nothing to match
  // and gives false.
  Object->Add(N("Lid"), new FGSOPropertyVector(N("mSpot"), FVector(1, 2, 3)));
  // The setters capture nothing and so convert to plain function pointers. They run after Property
  // has filled the condition, which lets a case replace the 7.
  const struct {
    const TCHAR* Name;
    void (*Set)(UGSOBConditionPropertyEvaluation&);
    UBOOL Expected;
  } Cases[] = {
      {TEXT("mOpen"), [](UGSOBConditionPropertyEvaluation& C) { C.bBoolValue = 1; }, TRUE},
      {TEXT("mOpen"), [](UGSOBConditionPropertyEvaluation& C) { C.bBoolValue = 0; }, FALSE},
      {TEXT("mStage"), [](UGSOBConditionPropertyEvaluation& C) { C.mByteValue = 200; }, TRUE},
      // The int field holds 7 in every case: a byte property does not read it.
      {TEXT("mStage"), [](UGSOBConditionPropertyEvaluation& C) { C.mByteValue = 7; }, FALSE},
      {TEXT("mAngle"), [](UGSOBConditionPropertyEvaluation& C) { C.mFloatValue = 0.1f; }, TRUE},
      {TEXT("mAngle"), [](UGSOBConditionPropertyEvaluation& C) { C.mFloatValue = std::nextafter(0.1f, 1.f); }, FALSE},
      {TEXT("mZero"), [](UGSOBConditionPropertyEvaluation& C) { C.mFloatValue = -0.f; }, FALSE},
      {TEXT("mCount"), [](UGSOBConditionPropertyEvaluation&) {}, TRUE},
      {TEXT("mCount"), [](UGSOBConditionPropertyEvaluation& C) { C.mIntValue = 8; }, FALSE},
      {TEXT("mOwner"), [](UGSOBConditionPropertyEvaluation& C) { C.mNameValue = FName(TEXT("Guard"), 2); }, TRUE},
      {TEXT("mOwner"), [](UGSOBConditionPropertyEvaluation& C) { C.mNameValue = N("Guard"); }, FALSE},
      {TEXT("mSpot"), [](UGSOBConditionPropertyEvaluation&) {}, FALSE},
      {TEXT("mMissing"), [](UGSOBConditionPropertyEvaluation&) {}, FALSE},
  };
  for (const auto& Case : Cases) {
    // A new condition for each case keeps a constant set by one case from reaching the next.
    auto* Condition = Property(Case.Name);
    Case.Set(*Condition);
    EXPECT_EQ(Check(Condition), Case.Expected) << Case.Name;
  }
  // The effective group decides where the value is looked up.
  auto* Elsewhere = Property(TEXT("mCount"));
  // The object does hold mCount 7 in "Lid", so only the group set on the condition makes this one
  // fail.
  Elsewhere->mGroupName = N("Drawer");
  EXPECT_FALSE(Check(Elsewhere));
  // No object at all.
  EXPECT_FALSE(Property(TEXT("mCount"))->Evaluate(nullptr, &Event, nullptr));
}

// Object itself gets no property here, so a true answer can come only from the children.
TEST_F(GSOBConditionPropertiesTest, SlavesAndContainedObjectsCombineByAllOrAny) {
  // A null child counts as a failure for All ({7, -2} is false) and is passed over by Any ({-2, 7}
  // is true). The slave mode also needs bMaster: {7} without it is false, while the container rows
  // hold without it. A mode of 3 or a child mode of 2 is outside the enumeration and gives false
  // even when the child matches.
  const struct {
    BYTE Mode;
    BYTE ChildMode;
    std::vector<INT> Counts;  // -2: a null child, -1: a child without the property
    UBOOL bMaster;
    UBOOL Expected;
  } Cases[] = {
      {SOPEM_Slaves, SOCPEM_All, {7, 7}, TRUE, TRUE},
      {SOPEM_Slaves, SOCPEM_All, {7, 3}, TRUE, FALSE},
      {SOPEM_Slaves, SOCPEM_Any, {3, 7}, TRUE, TRUE},
      {SOPEM_Slaves, SOCPEM_Any, {3, -1}, TRUE, FALSE},
      {SOPEM_Slaves, SOCPEM_All, {7, -2}, TRUE, FALSE},
      {SOPEM_Slaves, SOCPEM_Any, {-2, 7}, TRUE, TRUE},
      // No slaves: false in both modes.
      {SOPEM_Slaves, SOCPEM_All, {}, TRUE, FALSE},
      {SOPEM_Slaves, SOCPEM_Any, {}, TRUE, FALSE},
      {SOPEM_Slaves, SOCPEM_All, {7}, FALSE, FALSE},
      {SOPEM_Slaves, 2, {7}, TRUE, FALSE},
      {SOPEM_Container, SOCPEM_All, {7, 7}, FALSE, TRUE},
      {SOPEM_Container, SOCPEM_All, {7, -2}, FALSE, FALSE},
      {SOPEM_Container, SOCPEM_Any, {-1, 7}, FALSE, TRUE},
      {SOPEM_Container, SOCPEM_Any, {}, FALSE, FALSE},
      {3, SOCPEM_Any, {7}, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << (INT)Case.Mode << " " << (INT)Case.ChildMode << " " << Case.Counts.size());
    Object->bMaster = Case.bMaster;
    // Object is shared by all the cases. Without the emptied list and the new container, children
    // of earlier cases would still be counted.
    Object->Slaves.Empty();
    Object->Container = New<UGSOConfigDataContainerInstance>();
    for (INT Count : Case.Counts) {
      // Only -2 gives a null entry. A count of -1 goes to Child, which spawns a real object and
      // adds nothing to it.
      AActor* Made = Count == -2 ? nullptr : Child(Count);
      // The same child goes into the slave list and into the container, so the mode of the case
      // alone decides which of the two is read.
      Object->Slaves.AddItem(Made);
      FGSOContainedObject Entry;
      Entry.mObject = Made;
      Object->Container->mObjectList.AddItem(Entry);
    }
    auto* Condition = Property(TEXT("mCount"), Case.Mode, Case.ChildMode);
    EXPECT_EQ(Check(Condition), Case.Expected);
    // Without a child group neither mode looks at the children.
    Condition->mChildGroupName = FName();
    EXPECT_FALSE(Check(Condition));
  }
  Object->Container = nullptr;
  // The table had an empty container; here there is none at all and FindConfigDataType returns
  // null. Any answers false for both.
  EXPECT_FALSE(Check(Property(TEXT("mCount"), SOPEM_Container, SOCPEM_Any)));
}

// The type stored with the key picks the constant to compare, as the kind does for a property. The
// holder is the event's source, and the condition reaches the blackboard through it.
TEST_F(GSOBConditionPropertiesTest, ABlackboardKeyMatchesByItsValueType) {
  auto* Holder = New<UTestBlackboardHolder>();
  FAnimBlackboard& Inputs = Holder->Inputs;
  Inputs.SetBool(Key(TEXT("PropBBOn")), TRUE);
  Inputs.SetInt(Key(TEXT("PropBBSteps")), -4);
  // 0.3000001f is three float steps above 0.3f, so the case that uses it must fail: this
  // comparison has no tolerance either.
  Inputs.SetFloat(Key(TEXT("PropBBSpeed")), 0.3f);
  Inputs.SetName(Key(TEXT("PropBBPose")), N("Crouch"));
  Inputs.SetVector2D(Key(TEXT("PropBBAim")), 1.f, 2.f);
  const INT Untyped = 0;
  // Write stores bare bytes with no value type. Nothing then says which constant to use, so the
  // key exists and still does not match.
  Inputs.Write(Key(TEXT("PropBBRaw")), &Untyped, sizeof(Untyped));
  FGloamSmartObjectEvent FromHolder;
  FromHolder.mSource = Holder;

  const struct {
    const TCHAR* Param;
    void (*Set)(UGSOBConditionBlackboardParamEvaluation&);
    UBOOL Expected;
  } Cases[] = {
      {TEXT("PropBBOn"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.bBoolValue = 1; }, TRUE},
      {TEXT("PropBBOn"), [](UGSOBConditionBlackboardParamEvaluation&) {}, FALSE},
      {TEXT("PropBBSteps"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.mIntValue = -4; }, TRUE},
      {TEXT("PropBBSteps"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.mIntValue = 4; }, FALSE},
      {TEXT("PropBBSpeed"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.mFloatValue = 0.3f; }, TRUE},
      {TEXT("PropBBSpeed"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.mFloatValue = 0.3000001f; }, FALSE},
      {TEXT("PropBBPose"), [](UGSOBConditionBlackboardParamEvaluation& C) { C.mNameValue = N("Crouch"); }, TRUE},
      {TEXT("PropBBAim"), [](UGSOBConditionBlackboardParamEvaluation&) {}, FALSE},
      {TEXT("PropBBRaw"), [](UGSOBConditionBlackboardParamEvaluation&) {}, FALSE},
      {TEXT("PropBBMissing"), [](UGSOBConditionBlackboardParamEvaluation&) {}, FALSE},
      {nullptr, [](UGSOBConditionBlackboardParamEvaluation&) {}, FALSE},
  };
  for (const auto& Case : Cases) {
    auto* Condition = New<UGSOBConditionBlackboardParamEvaluation>();
    // The case without a parameter leaves the name None, which must read as no key.
    Condition->mParamName = Case.Param ? N(Case.Param) : FName();
    Case.Set(*Condition);
    EXPECT_EQ(Check(Condition, &FromHolder), Case.Expected) << (Case.Param ? Case.Param : TEXT("None"));
  }
  // An unsupported type is a raw false: negated, the condition holds.
  auto* NotAim = New<UGSOBConditionBlackboardParamEvaluation>();
  NotAim->mParamName = N("PropBBAim");
  NotAim->mNot = 1;
  EXPECT_TRUE(Check(NotAim, &FromHolder));
  // Without an interactant there is no blackboard; the owner's, without an owner, neither.
  auto* On = New<UGSOBConditionBlackboardParamEvaluation>();
  On->mParamName = N("PropBBOn");
  On->bBoolValue = 1;
  EXPECT_FALSE(Check(On));
  On->bUseSmartObjectBlackboard = 1;
  // The sender's blackboard does hold PropBBOn as true. With the switch set it is not used as a
  // fallback when the tree has no owner to ask.
  EXPECT_FALSE(Check(On, &FromHolder));
  // The six keys are the ones written above. The count is taken last, after the lookups of the
  // missing key and of None, which must leave the blackboard as it was.
  EXPECT_EQ(Inputs.Num(), 6) << "evaluating adds no key";
}

// The value lies in the inputs of the mesh's animation tree. The condition gets there from the
// instance's owner component to the object, and from there to the mesh of the event's group.
TEST_F(GSOBConditionPropertiesTest, TheObjectsBlackboardIsTheSkeletalMeshOfTheEventsGroup) {
  auto* Owner = Level.Spawn<ATestPropBoardObject>(FVector(0, 0, 50));
  ASSERT_TRUE(Owner);
  Owner->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Owner);
  auto* Instance = New<UGSOBehaviorTreeInstance>();
  // The tree knows its object through this component, so without it the owner's blackboard cannot
  // be found.
  Instance->Owner = Owner->mSystemComponent;
  auto* Skeletal = ConstructObject<USkeletalMeshComponent>(Owner);
  Skeletal->AnimTree.GetInputs().SetInt(Key(TEXT("PropBBLidSteps")), 2);
  FGloamSOMeshGroup Arm;
  Arm.mGroupName = N("Arm");
  Arm.mMeshComponent = Skeletal;
  // "Arm" is the one group with a mesh. The event at "Lid" therefore finds no blackboard, although
  // the condition's own group is "Arm".
  Owner->mGroups.AddItem(Arm);
  auto* Condition = New<UGSOBConditionBlackboardParamEvaluation>();
  Condition->mParamName = N("PropBBLidSteps");
  Condition->mIntValue = 2;
  Condition->bUseSmartObjectBlackboard = 1;
  // The condition's own group does not choose the mesh.
  Condition->mGroupName = N("Arm");
  FGloamSmartObjectEvent AtArm;
  AtArm.mGroupName = N("Arm");
  FGloamSmartObjectEvent AtLid;
  AtLid.mGroupName = N("Lid");
  EXPECT_TRUE(Condition->CheckCondition(Instance, &AtArm, Owner));
  EXPECT_FALSE(Condition->CheckCondition(Instance, &AtLid, Owner));
  // After the parameter name come the bool, float, int and name constants, then the blackboard
  // switch as a quoted 1. The group set on the condition does not appear.
  EXPECT_STREQ(*Condition->GetParamsString(), TEXT("\"PropBBLidSteps\", 0, 0.000000, 2, \"None\", \"1\""));
}

// The side is the sign of the distance from the plane along the chosen axis: x = 150 lies 40 past
// 110 and is front, x = 105 lies 5 short of it and is back.
TEST_F(GSOBConditionPropertiesTest, APositionIsOnTheAxisSideOnlyPastThePlane) {
  // The mesh sits at x = 100, its socket 10 units along its X: the plane is x = 110 (a plane
  // placed by the mesh twice would be at 210).
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Object);
  Mesh->SkeletalMesh = New<USkeletalMesh>();
  FSocketTransformRecord Socket;
  Socket.SocketName = N("Hinge");
  Socket.Location = FVector(10, 0, 0);
  Mesh->SkeletalMesh->mSocketTransforms.AddItem(Socket);
  // The matrix is set by hand and has no rotation, so the socket's axes are those of the world.
  // For the third axis the plane is therefore at z = 0.
  Mesh->LocalToWorld = FRotationTranslationMatrix(FRotator(0, 0, 0), FVector(100, 0, 0));
  Object->Mesh = Mesh;
  Object->MeshGroup = N("Lid");

  AActor* Walker = Spawn();
  ASSERT_TRUE(Walker);
  FGloamSmartObjectEvent FromWalker;
  FromWalker.mGroupName = N("Lid");
  FromWalker.mSource = Walker;
  // Axis 1 separates by x and axis 4 by z. Axis 3 is false for front and for back alike, so back
  // is not simply the opposite of front. At (110, 50, 0) the y of 50 changes nothing, and the
  // distance of 0 counts as back.
  const struct {
    FVector At;
    BYTE Axis;
    BYTE Side;
    UBOOL Expected;
  } Cases[] = {
      {FVector(150, 0, 0), 1, ETP_Front, TRUE},
      {FVector(150, 0, 0), 1, ETP_Back, FALSE},
      {FVector(105, 0, 0), 1, ETP_Front, FALSE},
      {FVector(105, 0, 0), 1, ETP_Back, TRUE},
      // On the plane: the second side.
      {FVector(110, 50, 0), 1, ETP_Front, FALSE},
      {FVector(110, 50, 0), 1, ETP_Back, TRUE},
      {FVector(150, 0, 5), 4, ETP_Front, TRUE},
      {FVector(150, 0, -5), 4, ETP_Front, FALSE},
      {FVector(150, 0, 5), 3, ETP_Front, FALSE},
      {FVector(150, 0, 5), 3, ETP_Back, FALSE},
      // A sender exactly at the origin stands for none.
      {FVector(0, 0, 0), 4, ETP_Back, FALSE},
  };
  auto* Condition = New<UGSOBConditionInteractantPosition>();
  Condition->mSocketName = N("Hinge");
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.At.X << "," << Case.At.Y << "," << Case.At.Z << " " << (INT)Case.Axis << " " << (INT)Case.Side);
    // The place is written directly, with no move through the level. The condition reads Location
    // afresh at each check.
    Walker->Location = Case.At;
    Condition->mPlaneAxis = Case.Axis;
    Condition->mTestPosition = Case.Side;
    EXPECT_EQ(Check(Condition, &FromWalker), Case.Expected);
  }
  // With Walker here, axis 1 and the back side, the check is true, as the table showed. Each false
  // below therefore comes from the one thing changed for it.
  Walker->Location = FVector(105, 0, 0);
  Condition->mPlaneAxis = 1;
  Condition->mTestPosition = ETP_Back;
  FromWalker.mSource = nullptr;
  EXPECT_FALSE(Check(Condition, &FromWalker)) << "no sender";
  FromWalker.mSource = New<UTestBlackboardHolder>();
  EXPECT_FALSE(Check(Condition, &FromWalker)) << "a sender that is not an actor";
  FromWalker.mSource = Walker;
  // Walker is the sender again, so only the unknown socket is left to make this false. Without a
  // socket there is no plane, and back is not assumed.
  Condition->mSocketName = N("Missing");
  EXPECT_FALSE(Check(Condition, &FromWalker));

  // An AI reaction's position, only from a reaction event.
  auto* Reaction = New<UGSOBConditionAIReactionPosition>();
  Reaction->mSocketName = N("Hinge");
  Reaction->mPlaneAxis = 1;
  Reaction->mTestPosition = ETP_Front;
  auto* Where = New<UGloamAIReaction>();
  Where->mPosition = FVector(150, 0, 0);
  FGloamSmartObjectAIReactionSubActionEvent AIEvent;
  AIEvent.mGroupName = N("Lid");
  // The event has no mSource. The position is taken from the reaction object, and x = 150 is in
  // front of the plane at 110.
  AIEvent.mReactionObject = Where;
  EXPECT_TRUE(Check(Reaction, &AIEvent));
  FGloamSmartObjectEvent Plain;
  Plain.mGroupName = N("Lid");
  EXPECT_FALSE(Check(Reaction, &Plain));
}

// Names and enumeration values are quoted in the text, while the bool, float, int and byte stand
// bare and the float has six decimals.
TEST_F(GSOBConditionPropertiesTest, ParameterTextsAndEditedNamesAreTrimmed) {
  auto* Condition = Property(TEXT("mCount"), SOPEM_Container, SOCPEM_Any);
  Condition->mFloatValue = 1.5f;
  Condition->mNameValue = N("Key");
  Condition->mByteValue = 3;
  EXPECT_STREQ(*Condition->GetParamsString(),
               TEXT("\"mCount\", \"SOPEM_Container\", \"SOCPEM_Any\", \"Slot\", 0, 1.500000, 7, \"Key\", 3"));
  auto* Side = New<UGSOBConditionInteractantPosition>();
  Side->mTestPosition = ETP_Back;
  // Only the tested side is written; the socket and the axis are left out.
  EXPECT_STREQ(*Side->GetParamsString(), TEXT("\"ETP_Back\""));

  Condition->mPropertyName = N(" \tmCount  ");
  FPropertyChangedEvent Edit;
  // The edit is recognised by the property it names, so the property has to be found by reflection
  // first. The assertion stops the test before a null one is passed on.
  Edit.Property = Condition->GetClass()->FindPropertyByName(N("mPropertyName"));
  ASSERT_TRUE(Edit.Property);
  // Takes off the blank and tab in front and the two blanks behind. What remains equals the plain
  // name that a lookup uses.
  Condition->PostEditChangeProperty(Edit);
  EXPECT_EQ(Condition->mPropertyName, N("mCount"));
}

}  // namespace
