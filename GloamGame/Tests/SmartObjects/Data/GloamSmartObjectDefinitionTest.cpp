// Smart-object definitions: the edition, template and variation checks with their texts, the
// version that edits raise, a new template's defaults, copies from a source, and the cook while
// the editor does not ask for it.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOLogicImplementor.h"
#include "GloamSmartObject.h"
#include "PhysicReactionBehavior.h"
#include "UnObjPackage.h"

#include "UnClass.h"
#include "SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds template and variation definitions in a package, hangs component descriptors on them and
// compares the exact texts that validation returns. The helpers write the fields and the
// descriptor list directly, so an edit is only noticed where a test calls the property-change
// hooks itself. Most tests start from a template initialized without a source; the variation tests
// leave that step out to see a definition with no template behind it. Validation may also be given
// a smart object, and it then writes to that object as well as reporting.
class GloamSmartObjectDefinitionTest : public testing::Test {
protected:
  void SetUp() override { Package = UPackage::CreatePackage(TEXT("DefinitionTestPackage")); }
  // The definition is the outer of the new descriptor, as the copy test expects of real
  // definitions. The descriptor goes straight into the list with no edit hook around it, so
  // neither its index nor the definition's version is touched here.
  template <class T> T* Add(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* _Name) {
    T* Descriptor = ConstructObject<T>(_Definition);
    Descriptor->mNameId = N(_Name);
    _Definition->mComponentDescriptorList.AddItem(Descriptor);
    return Descriptor;
  }
  // The group takes the same name as the descriptor, so two meshes added under one name break both
  // the mNameId rule and the mGroupName rule.
  UGSOComponentStaticMeshDescriptor* AddMesh(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* _Name, UBOOL _bMain) {
    auto* Mesh = Add<UGSOComponentStaticMeshDescriptor>(_Definition, _Name);
    Mesh->mGroupName = N(_Name);
    Mesh->mMainMesh = _bMain ? 1 : 0;
    return Mesh;
  }
  // Keeps the messages in the order they were reported, which lets the tests use front() and
  // back() to tell which rule ran first or last. Every message is expected at level 1; another
  // level fails the test, but its text is still collected.
  static std::vector<std::string> Validate(UGloamSmartObjectDefinition* _Definition, IGloamSmartObjectInterface* _SmartObject = nullptr) {
    TArray<FGSOValidationMessage> Messages;
    _Definition->Validate(Messages, _SmartObject);
    std::vector<std::string> Texts;
    for (const FGSOValidationMessage& Message : Messages) {
      EXPECT_EQ(Message.Level, 1);
      Texts.push_back(*Message.Text);
    }
    return Texts;
  }
  // Compares whole strings, so a text that differs by one character counts as 0. An expected 0
  // therefore rules out only this exact wording.
  static INT Count(const std::vector<std::string>& _Texts, const std::string& _Text) {
    return (INT)std::count(_Texts.begin(), _Texts.end(), _Text);
  }
  // The null source selects the defaults: version 1, an object and a logic descriptor, and an
  // empty component list.
  UGloamSmartObjectTemplateDefinition* NewTemplate() {
    auto* Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package);
    Template->InitializeFrom(nullptr);
    return Template;
  }

  UPackage* Package = nullptr;
};

TEST_F(GloamSmartObjectDefinitionTest, ANewTemplateHasItsDescriptorsGlobalImplementorAndRecord) {
  UGloamSmartObjectTemplateDefinition* Template = NewTemplate();
  EXPECT_EQ(Template->mVersion, 1);
  // Asserted rather than expected, because the lines below dereference both pointers.
  ASSERT_TRUE(Template->mObjectDescriptor && Template->mLogicDescriptor);
  EXPECT_EQ(Template->mObjectDescriptor->GetOuter(), Template);
  ASSERT_EQ(Template->mLogicDescriptor->mConfigData.Num(), 1);
  EXPECT_TRUE(Template->mLogicDescriptor->mConfigData(0)->IsA(UGSOConfigDataGlobal::StaticClass()));
  EXPECT_EQ(Template->mLogicDescriptor->mConfigData(0)->GetOuter(), Template->mLogicDescriptor);
  EXPECT_TRUE(Cast<UGSOLogicBTImplementor>(Template->mLogicDescriptor->mLogicImplementor));
  ASSERT_EQ(Template->mLogicDescriptor->mInteractionRecords.Num(), 1);
  const FGSOInteractionRecord& Record = Template->mLogicDescriptor->mInteractionRecords(0);
  EXPECT_EQ(Record.mRadius, 0.f);
  EXPECT_EQ(Record.mFlags, 1u);
  EXPECT_EQ(Record.mInteractionName, N(TEXT("Undefined")));
  EXPECT_EQ(Record.mPitchRange, 360.f);
  // A fresh template is complete in its own descriptors but not yet valid: it has no component,
  // and so no main mesh either. Both gaps are reported.
  const std::vector<std::string> Texts = Validate(Template);
  EXPECT_EQ(Count(Texts, "mLogicDescriptor: invalid object descriptor"), 0);
  EXPECT_EQ(Count(Texts, "mObjectDescriptor: invalid object descriptor"), 0);
  EXPECT_EQ(Texts.front(), "Missing Component descriptor!") << "once, then the template's own rules";
  EXPECT_EQ(Count(Texts, "Missing Component descriptor!"), 1);
  EXPECT_EQ(Count(Texts, "Missing GSOComponentBasicMeshDescriptor that define the main mesh!"), 1);

  // A copy takes the standard descriptors and the counter; a variation of it names it.
  AddMesh(Template, TEXT("Body"), TRUE);
  // Set to 5 while the list holds a single descriptor, so a copy that recounted its descriptors
  // instead of taking the counter would not match.
  Template->mNextDescriptorIndex = 5;
  auto* Copy = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package);
  Copy->InitializeFrom(Template);
  ASSERT_EQ(Copy->mComponentDescriptorList.Num(), 1);
  // A different pointer with the copy as its outer: the descriptor is duplicated, so editing the
  // copy leaves the source template alone.
  EXPECT_NE(Copy->mComponentDescriptorList(0), Template->mComponentDescriptorList(0));
  EXPECT_EQ(Copy->mComponentDescriptorList(0)->GetOuter(), Copy);
  EXPECT_EQ(Copy->mNextDescriptorIndex, 5);
  EXPECT_NE(Copy->mLogicDescriptor, Template->mLogicDescriptor);
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package);
  // The same call on a variation keeps a link instead of duplicating: GetLogicDescriptor hands
  // back the template's own pointer, where the copy above got a separate descriptor.
  Variation->InitializeFrom(Template);
  EXPECT_EQ(Variation->mDefinitionTemplate, Template);
  EXPECT_EQ(Variation->GetLogicDescriptor(), Template->mLogicDescriptor);
}

TEST_F(GloamSmartObjectDefinitionTest, TheMeshAndNameRulesReportEachSide) {
  UGloamSmartObjectTemplateDefinition* Template = NewTemplate();
  AddMesh(Template, TEXT("Body"), TRUE);
  AddMesh(Template, TEXT("Lid"), TRUE);
  const std::string Duplicate = "Only 1 GSOComponentBasicMeshDescriptor can be define as the main mesh!";
  EXPECT_EQ(Count(Validate(Template), Duplicate), 2) << "once from the edition rules, once from the template's";

  UGloamSmartObjectTemplateDefinition* Named = NewTemplate();
  UGSOComponentStaticMeshDescriptor* First = AddMesh(Named, TEXT("Body"), TRUE);
  // Only the first mesh is the main one, which keeps the duplicate main-mesh rule out of this case
  // and leaves just the two name clashes.
  UGSOComponentStaticMeshDescriptor* Second = AddMesh(Named, TEXT("Body"), FALSE);
  const std::vector<std::string> Texts = Validate(Named);
  // The name rule reports a pair from both sides, so two clashing descriptors give two texts with
  // the names swapped. The text mixes the object's own name with the mNameId value, hence
  // GetName() beside the literal Body.
  const std::string FirstSide = std::string("GloamSmartObjectTemplateDefinition: Descriptor mNameId is not unique, descriptor1(name: ") +
                                *First->GetName() + ", value: Body) == descriptor2(name: " + *Second->GetName() + ", value: Body)";
  const std::string SecondSide = std::string("GloamSmartObjectTemplateDefinition: Descriptor mNameId is not unique, descriptor1(name: ") +
                                 *Second->GetName() + ", value: Body) == descriptor2(name: " + *First->GetName() + ", value: Body)";
  EXPECT_EQ(Count(Texts, FirstSide), 1);
  EXPECT_EQ(Count(Texts, SecondSide), 1);
  // The group rule, unlike the name rule, reports the pair once, with the list positions 0 and 1
  // of the two meshes.
  EXPECT_EQ(Count(Texts, "GSOComponentBasicMeshDescriptor(FromDefinition: 1): mGroupName is not unique [0->Body] == [1->Body]"), 1);

  // A pushable main mesh without a slide sound loses its push.
  AGloamSmartObject* SmartObject = ConstructObject<AGloamSmartObject>();
  auto* Reaction = ConstructObject<UPhysicReactionBehavior>();
  Reaction->Reactions[0] = UPhysicReactionBehavior::PHYSICREACTION_Push;
  // The reaction and the dynamic collision both go on the main mesh, and the definition holds no
  // audio descriptor, which together lead to the missing sound message.
  First->PhysicReactionBehavior = Reaction;
  First->mCollisionType = GSOCOLLISION_Dynamic;
  EXPECT_EQ(Count(Validate(Named, SmartObject), "Is missing SlideAudio UGSOComponentAudioDescriptor to allow physics pushing."), 1);
  // Validation changes the object it is given: the push flag ends up cleared while the break flag
  // stays set.
  EXPECT_FALSE(SmartObject->mbAllowPhysicsPush);
  EXPECT_TRUE(SmartObject->mbAllowPhysicsBreak);
}

TEST_F(GloamSmartObjectDefinitionTest, AVariationsDescriptorsOverrideItsTemplates) {
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package);
  AddMesh(Variation, TEXT("Knocker"), FALSE);
  std::vector<std::string> Texts = Validate(Variation);
  // The template check comes after the edition rules, so its text is the last one whatever they
  // report before it.
  EXPECT_EQ(Texts.back(), "mDefinitionTemplate: invalid template definition");
  EXPECT_FALSE(Variation->GetLogicDescriptor());

  UGloamSmartObjectTemplateDefinition* Template = NewTemplate();
  AddMesh(Template, TEXT("Body"), TRUE);
  Variation->mDefinitionTemplate = Template;
  Texts = Validate(Variation);
  // Knocker matches no descriptor of the template, which only has Body. The text ends with the
  // template's object name.
  EXPECT_EQ(Texts.back(), std::string("Component descriptor name Knocker do not override any descriptor from the template definition specified ") +
                              *Template->GetName());
}

TEST_F(GloamSmartObjectDefinitionTest, EditsRaiseTheVersionAndNumberTheNewDescriptors) {
  UGloamSmartObjectTemplateDefinition* Template = NewTemplate();
  // Found by its reflected name, so renaming the field without this string stops the test at the
  // assertion below.
  UProperty* List = UGloamSmartObjectEditionDefinition::StaticClass()->FindPropertyByName(N(TEXT("mComponentDescriptorList")));
  ASSERT_TRUE(List);
  FPropertyChangedEvent Event;
  Event.Property = List;
  auto* Body = AddMesh(Template, TEXT("Body"), TRUE);
  auto* Lid = AddMesh(Template, TEXT("Lid"), FALSE);
  // Read after both meshes are in, so the sums below count only what the edit hooks add.
  const INT Start = Template->mVersion;

  // The same count: new descriptors are numbered, and nothing changed.
  Template->PreEditChangeProperty(List);
  // The snapshot taken before the edit is what the later call compares with, so the first hook has
  // to run before any field changes.
  ASSERT_EQ(Template->mPreEditDescriptorList.Num(), 2);
  Template->PostEditChangeProperty(Event);
  EXPECT_EQ(Template->mVersion, Start);
  // Numbers are handed out from the counter in list order: Body takes 0, Lid takes 1, and the
  // counter is left at 2. Numbering alone does not raise the version.
  EXPECT_EQ(Body->mDescriptorIndex, 0);
  EXPECT_EQ(Lid->mDescriptorIndex, 1);
  EXPECT_EQ(Template->mNextDescriptorIndex, 2);

  // A changed descriptor: once.
  Template->PreEditChangeProperty(List);
  // Two descriptors differ from the snapshot, yet the version goes up by one: it counts edits, not
  // changed descriptors.
  Body->mMainMesh = 0;
  Lid->mMainMesh = 1;
  Template->PostEditChangeProperty(Event);
  EXPECT_EQ(Template->mVersion, Start + 1);

  // A new count: raised, nothing numbered.
  Template->PreEditChangeProperty(List);
  // The list goes from two to three between the hooks. The size alone raises the version, and
  // Extra keeps its unset index of -1, since numbering belongs to edits that leave the size as it
  // was.
  auto* Extra = AddMesh(Template, TEXT("Extra"), FALSE);
  Template->PostEditChangeProperty(Event);
  EXPECT_EQ(Template->mVersion, Start + 2);
  EXPECT_EQ(Extra->mDescriptorIndex, -1);

  // A variation counts any edit of its template or override.
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package);
  FPropertyChangedEvent TemplateEdit;
  TemplateEdit.Property = UGloamSmartObjectVariationDefinition::StaticClass()->FindPropertyByName(N(TEXT("mDefinitionTemplate")));
  // No first hook and no snapshot are needed here: the name of the property in the event is
  // enough, even though the template itself is still null.
  Variation->PostEditChangeProperty(TemplateEdit);
  EXPECT_EQ(Variation->mVersion, 1);
}

TEST_F(GloamSmartObjectDefinitionTest, CookingLeavesTheDefinitionWhileTheEditorDoesNotAskForIt) {
  UGloamSmartObjectTemplateDefinition* Template = NewTemplate();
  AddMesh(Template, TEXT("Body"), TRUE);
  const EObjectFlags Before = Template->GetFlags();
  Template->Cook();
  // Flags are compared as a whole and the config data must still sit inside its logic descriptor,
  // so a cook that marked the template or moved its data elsewhere would show.
  EXPECT_EQ(Template->GetFlags(), Before);
  EXPECT_EQ(Template->mLogicDescriptor->mConfigData(0)->GetOuter(), Template->mLogicDescriptor);
}

}  // namespace
