// Component descriptors: each family's exposed and instance classes, the change test, and the
// validation rules of the families, the system descriptor, its override and the zones.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GSOLogicImplementor.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "PhysicReactionBehavior.h"
#include "UnCoreGlobals.h"

#include "UnClass.h"
#include "SmartObjectDataTestSupport.h"

#include "BehaviorTree/GSOBehaviorTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds descriptors in memory and checks which classes they name, when they count as changed and
// what their validation reports. Named supplies a name so that the rule about missing names stays
// quiet and a family's own messages stand alone; cases about that rule construct their descriptor
// directly. Validate turns the messages into an ordered list of texts, so a missing, extra or
// reordered message fails a full comparison. Validation also edits what it checks, dropping null
// animation sets and adding a default interaction record, so several checks depend on running
// after it.
template <class T> T* Named(const TCHAR* _Name) {
  T* Descriptor = ConstructObject<T>();
  Descriptor->mNameId = N(_Name);
  return Descriptor;
}

// Keeps the order of the messages but drops their level. Without a context argument the descriptor
// is validated for no smart object, which silences the rules that need one.
std::vector<std::string> Validate(UGSOComponentDescriptor* _Descriptor, IGloamSmartObjectInterface* _Context = nullptr) {
  TArray<FGSOValidationMessage> Messages;
  _Descriptor->Validate(Messages, _Context);
  std::vector<std::string> Texts;
  for (const FGSOValidationMessage& Message : Messages) Texts.push_back(*Message.Text);
  return Texts;
}

// A null in the table means that the family names no such class. The exposed static mesh
// descriptor names no further exposed class, yet keeps the instance class of the basic mesh.
TEST(GSOComponentDescriptorTest, EachFamilyNamesItsExposedAndInstanceClasses) {
  struct FCase {
    UGSOComponentDescriptor* Descriptor;
    UClass* Exposed;
    UClass* Instance;
  } const Cases[] = {
      {ConstructObject<UGSOComponentBasicMeshDescriptor>(), nullptr, UGSOComponentInstanceBasicMeshDescriptor::StaticClass()},
      {ConstructObject<UGSOComponentStaticMeshDescriptor>(), UGSOComponentStaticMeshExposedDescriptor::StaticClass(),
       UGSOComponentInstanceBasicMeshDescriptor::StaticClass()},
      {ConstructObject<UGSOComponentSkeletalMeshDescriptor>(), UGSOComponentSkeletalMeshExposedDescriptor::StaticClass(),
       UGSOComponentInstanceSkeletalMeshDescriptor::StaticClass()},
      {ConstructObject<UGSOComponentLightScatterDescriptor>(), UGSOComponentLightScatterExposedDescriptor::StaticClass(), nullptr},
      {ConstructObject<UGSOComponentAudioDescriptor>(), nullptr, UGSOComponentInstanceAudioDescriptor::StaticClass()},
      {ConstructObject<UGSOComponentHitSourceDescriptor>(), nullptr, UGSOComponentHitSourceInstanceDescriptor::StaticClass()},
      {ConstructObject<UGSOComponentSystemDescriptor>(), nullptr, nullptr},
      {ConstructObject<UGSOComponentStaticMeshExposedDescriptor>(), nullptr, UGSOComponentInstanceBasicMeshDescriptor::StaticClass()},
  };
  for (const FCase& Case : Cases) {
    // The rows carry no label, so the class name identifies the one that failed.
    SCOPED_TRACE(*Case.Descriptor->GetClass()->GetName());
    EXPECT_EQ(Case.Descriptor->GetExposedDescriptorClass(), Case.Exposed);
    EXPECT_EQ(Case.Descriptor->GetInstanceDescriptorClass(), Case.Instance);
    EXPECT_FALSE(Case.Descriptor->IsExposed());
  }
  auto* Light = ConstructObject<UGSOComponentLightDescriptor>();
  // Being exposed is a setting of the descriptor and does not follow from having an exposed class:
  // the static mesh row names one and still reports false.
  Light->mExpose = 1;
  EXPECT_TRUE(Light->IsExposed());
}

TEST(GSOComponentDescriptorTest, AChangeIsANewNameClassOrSettingOfTheFamily) {
  auto* Mesh = Named<UGSOComponentBasicMeshDescriptor>(TEXT("Lid"));
  // The argument can be an object that is no descriptor at all, and that counts as a change. A
  // descriptor of another family with the same name, checked next, does not.
  EXPECT_TRUE(Named<UGSOComponentDescriptor>(TEXT("Lid"))->HasChangedFrom(ConstructObject<UGSOConfigDataGlobal>())) << "no descriptor";
  EXPECT_FALSE(Mesh->HasChangedFrom(Named<UGSOComponentAudioDescriptor>(TEXT("Lid")))) << "another family";
  auto* Same = Named<UGSOComponentBasicMeshDescriptor>(TEXT("Lid"));
  EXPECT_FALSE(Mesh->HasChangedFrom(Same));
  // Name and class still match here, so this one setting is what turns the result from unchanged
  // to changed.
  Same->mMainMesh = 1;
  EXPECT_TRUE(Mesh->HasChangedFrom(Same));
  EXPECT_TRUE(Mesh->HasChangedFrom(Named<UGSOComponentBasicMeshDescriptor>(TEXT("Body"))));

  auto* System = Named<UGSOComponentSystemDescriptor>(TEXT("System"));
  auto* Other = Named<UGSOComponentSystemDescriptor>(TEXT("System"));
  // Each system gets its own configuration object, so the equal result below shows that contents
  // are compared and not pointers.
  System->mConfigData.AddItem(ConstructObject<UGSOConfigDataGlobal>());
  Other->mConfigData.AddItem(ConstructObject<UGSOConfigDataGlobal>());
  EXPECT_FALSE(System->HasChangedFrom(Other)) << "configuration data of the same names";
  Other->mConfigData(0)->mGroupName = N(TEXT("Handle"));
  EXPECT_TRUE(System->HasChangedFrom(Other));
  Other->mConfigData(0)->mGroupName = N(TEXT("Default"));
  auto* Logic = ConstructObject<UGSOLogicBTImplementor>();
  auto* OtherLogic = ConstructObject<UGSOLogicBTImplementor>();
  // The two implementors share a class and differ in their lists, one association against none.
  OtherLogic->mBehaviorSystemAssociationList.AddItem(FGSOBehaviorSystemAssociation{N(TEXT("Default")), nullptr});
  System->mLogicImplementor = Logic;
  Other->mLogicImplementor = OtherLogic;
  EXPECT_TRUE(System->HasChangedFrom(Other)) << "its implementor's associations differ";
}

// The same mesh is validated with and without a smart object; the break rules speak up only in the
// first case.
TEST(GSOComponentDescriptorTest, AMainMeshsPhysicsRulesRunOnlyForASmartObject) {
  AGloamSmartObject* SmartObject = ConstructObject<AGloamSmartObject>();
  auto* Reaction = ConstructObject<UPhysicReactionBehavior>();
  // A single breaking reaction among the entries is enough to bring in the rules on threshold and
  // collision type.
  Reaction->Reactions[3] = UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak;
  auto* Mesh = Named<UGSOComponentBasicMeshDescriptor>(TEXT("Body"));
  Mesh->mMainMesh = 1;
  Mesh->PhysicReactionBehavior = Reaction;
  // Kinematic draws no collision message, which leaves the threshold text as the whole expected
  // list.
  Mesh->mCollisionType = GSOCOLLISION_Kinematic;
  const std::string Threshold =
      "GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can break but our BreakStrengthThreshold is not set "
      "to a non-zero positive value!";
  EXPECT_EQ(Validate(Mesh, SmartObject), (std::vector<std::string>{Threshold}));
  EXPECT_TRUE(Validate(Mesh).empty()) << "validated for nothing";

  // A positive threshold satisfies the first rule, so the collision rule, now broken by Static,
  // comes first in the list.
  Reaction->BreakStrengthThreshold = 10.f;
  Mesh->mCollisionType = GSOCOLLISION_Static;
  Mesh->mLightShadowStrategy = 2;
  const std::vector<std::string> Static = Validate(Mesh, SmartObject);
  // Further messages may follow the first, so the test fixes only the text at index 0 and needs at
  // least one entry to read it.
  ASSERT_GE(Static.size(), 1u);
  EXPECT_EQ(Static[0], "GSOComponentBasicMeshDescriptor: PhysicReactionBehavior says we can break but our mCollisionType is not Dynamic!");
}

TEST(GSOComponentDescriptorTest, TheFamiliesReportTheirMissingSettings) {
  struct FCase {
    const char* What;
    UGSOComponentDescriptor* Descriptor;
    std::vector<std::string> Texts;
  };
  auto* Skeletal = Named<UGSOComponentSkeletalMeshDescriptor>(TEXT("Body"));
  Skeletal->mCollisionType = 5;
  Skeletal->mLightShadowStrategy = GSOLIGHTSHADOW_Dynamic;
  // A list holding nothing but null counts as empty: validation removes the entry and then reports
  // the list, so the length goes from 1 to 0.
  Skeletal->mAnimSets.AddItem(nullptr);
  auto* Particles = Named<UGSOComponentParticleSystemDescriptor>(TEXT("Sparks"));
  // Both targets are set, which breaks the rule that allows one of them. The particle itself is
  // left out too, hence two messages for this row.
  Particles->mPlayOnInteractant = 1;
  Particles->mMeshNameToPlayOn = N(TEXT("Body"));
  auto* Events = Named<UGSOComponentFXEventDescriptor>(TEXT("Events"));
  // A zeroed entry has nothing in it, and its index, 0, reappears in the expected text.
  Events->mFXEvents.AddZeroed(1);
  auto* Override = Named<UGSOComponentSystemOverrideDescriptor>(TEXT("Override"));
  // One zeroed group override breaks two rules at once, the missing group and the empty list of
  // initial states.
  Override->mGroupOverrideList.AddZeroed(1);
  // Each row lists its complete expected output, so an empty list means silence. The two audio
  // rows differ in name alone: DefaultHitSound may go without sounds, Creak may not.
  const FCase Cases[] = {
      {"a descriptor without a name", ConstructObject<UGSOComponentPODescriptor>(),
       {"GSOComponentDescriptor: mNameId do not contain a valid identifier"}},
      {"the default hit sound plays nothing", Named<UGSOComponentAudioDescriptor>(TEXT("DefaultHitSound")), {}},
      {"a sound that plays nothing", Named<UGSOComponentAudioDescriptor>(TEXT("Creak")),
       {"GSOComponentAudioDescriptor: mPlayEvent and mStopEvent do not contain any sound"}},
      {"a skeletal mesh without physics needs no asset", Skeletal,
       {"GSOComponentSkeletalMeshDescriptor: mMesh cannot be empty", "GSOComponentSkeletalMeshDescriptor: mAnimTree cannot be empty",
        "GSOComponentSkeletalMeshDescriptor: mAnimSets cannot be empty"}},
      {"particles on both", Particles,
       {"GSOComponentParticleSystemDescriptor: mParticle cannot be empty",
        "GSOComponentParticleSystemDescriptor: You can only play the particle on the interactant or on the mesh, not both."}},
      {"an event entry with nothing", Events, {"GSOComponentFXEventDescriptor: mFXEvent at index 0 cannot be None"}},
      {"outside the editor a light checks only its name", ConstructObject<UGSOComponentLightDescriptor>(),
       {"GSOComponentDescriptor: mNameId do not contain a valid identifier"}},
      {"an override entry of nothing", Override,
       {"UGSOComponentSystemOverrideDescriptor: mGroupOverrideList no group specified at index: 0",
        "UGSOComponentSystemOverrideDescriptor: mInitialStateList cannot be empty it must contain at least an initial state"}},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(Validate(Case.Descriptor), Case.Texts) << Case.What;
  // Must follow the loop, since it is the Validate call on the skeletal row that removes the null
  // entry.
  EXPECT_EQ(Skeletal->mAnimSets.Num(), 0) << "the empty entries go";
}

TEST(GSOComponentDescriptorTest, TheSystemDescriptorChecksItsDataAndCompletesItsRecords) {
  auto* System = Named<UGSOComponentSystemDescriptor>(TEXT("System"));
  // A null entry does not count as configuration data, so the list is reported as if it were
  // empty.
  System->mConfigData.AddItem(nullptr);
  EXPECT_EQ(Validate(System), (std::vector<std::string>{
                                  "GSOComponentSystemDescriptor: mConfigData cannot be empty it must contain at least a GSOConfigDataGlobal",
                                  "GSOComponentSystemDescriptor: mLogicImplementor cannot be empty"}));
  // The descriptor began without records, so this one was added by validation. The assertion is
  // fatal because the next line takes a reference into the array.
  ASSERT_EQ(System->mInteractionRecords.Num(), 1) << "a default record";
  const FGSOInteractionRecord& Record = System->mInteractionRecords(0);
  EXPECT_EQ(Record.mRadius, 6.f);
  EXPECT_EQ(Record.mGroupName, N(TEXT("Default")));
  EXPECT_EQ(Record.mInteractionName, N(TEXT("Undefined")));
  EXPECT_EQ(Record.mYawRange, 360.f);
  // Called for its effect on the records, not for its messages. The reference taken above points
  // into that array, so it is read before this call and not after.
  Validate(System);
  EXPECT_EQ(System->mInteractionRecords.Num(), 1) << "a record not set explicitly ends the walk";

  // An action by hand needs a zone; zones check their names.
  auto* Global = ConstructObject<UGSOConfigDataGlobal>(System);
  // From here the system gets its input name, action, implementor and behavior tree, so that the
  // missing zone is the one complaint left.
  Global->mInputActionName = N(TEXT("Interact"));
  auto* Action = ConstructObject<UGSOConfigSubDataAction>(Global);
  Action->mNameId = N(TEXT("Open"));
  Action->mInteractions.AddItem(FGSOInteraction{1, 0});
  Global->mActionList.AddItem(Action);
  // Replaces the whole list, which also drops the null entry from the first part of the test.
  System->mConfigData = {Global};
  System->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(System);
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(System);
  Tree->mLogicNode = ConstructObject<UGSOBActionSendKismetEventNode>(Tree);
  Cast<UGSOLogicBTImplementor>(System->mLogicImplementor)->mBehaviorSystemAssociationList.AddItem(
      FGSOBehaviorSystemAssociation{N(TEXT("Default")), Tree});
  EXPECT_EQ(Validate(System), (std::vector<std::string>{"GSOComponentSystemDescriptor: No zone specified"}));
  // Adding a zone answers the system's complaint, but the zone has neither name nor socket, so its
  // own two messages take the place of the first.
  System->mInteractionZones.AddItem(ConstructObject<UGSOInteractionZone>(System));
  EXPECT_EQ(Validate(System), (std::vector<std::string>{"GSOInteractionZone: mNameId is invalid", "GSOInteractionZone: mSocketName is invalid"}));

  // The editor's choices.
  const UProperty* GroupName = UGSOConfigData::StaticClass()->FindPropertyByName(N(TEXT("mGroupName")));
  TArray<FString> Choices;
  // This descriptor has no configuration data of its own, so the group name Default is offered
  // even when there is nothing to collect names from.
  Named<UGSOComponentSystemDescriptor>(TEXT("Empty"))->GetEditorChoices(GroupName, 0, Choices);
  EXPECT_EQ(Choices, (TArray<FString>{TEXT("Default")}));
}

}  // namespace
