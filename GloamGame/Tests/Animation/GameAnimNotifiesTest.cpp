// The game's notifies: the blackboard switch writes both of the mesh's variable tables, and the
// smart-object sound finds its audio descriptor by name (none: the first audio one) in the
// definition or, for a variation, in its template.
#include "Animation/GloamAnimNotifyEvents.h"
#include "SmartObjects/Data/GSOComponentDescriptor.h"
#include "SmartObjects/Data/GloamSmartObjectDefinition.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(GameAnimNotifiesTest, TheBlackboardSwitchSetsTheBoolInBothTablesAndNeedsAMesh) {
  UObject* Outer = UObject::GetTransientPackage();
  auto* Switch = ConstructObject<UGloamAnimNotify_SetBoolBlackboardParameter>(Outer);
  Switch->ParameterName = FName(TEXT("Curtains_bActive"));
  Switch->bValue = TRUE;
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Outer);
  FAnimNotifyEventRecord Record;
  Record.Notify = Switch;
  Switch->Notify(Record);  // no mesh: nothing to write to
  Record.MeshComponent = Mesh;
  Switch->Notify(Record);
  const DWORD Key = GetAnimInputKey(Switch->ParameterName);
  for (const FAnimBlackboard* Table : {&Mesh->AnimTree.GetInputs(), &Mesh->AnimTree.GetOutputs()}) {
    UBOOL bRead = FALSE;
    ASSERT_TRUE(Table->Read(Key, &bRead, sizeof(bRead))) << "added where it did not exist";
    EXPECT_TRUE(bRead);
  }
  Switch->bValue = FALSE;
  Switch->Notify(Record);
  UBOOL bRead = TRUE;
  ASSERT_TRUE(Mesh->AnimTree.GetInputs().Read(Key, &bRead, sizeof(bRead)));
  EXPECT_FALSE(bRead);
}

TEST(GameAnimNotifiesTest, TheSoundIsTheNamedAudioDescriptorOrTheFirstAndAVariationAsksItsTemplate) {
  UObject* Outer = UObject::GetTransientPackage();
  auto* Edition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Outer);
  auto* Lid = ConstructObject<UGSOComponentStandardDescriptor>(Edition);
  Lid->mNameId = FName(TEXT("Creak"));
  auto* Creak = ConstructObject<UGSOComponentAudioDescriptor>(Edition);
  Creak->mNameId = FName(TEXT("Creak"));
  auto* Thud = ConstructObject<UGSOComponentAudioDescriptor>(Edition);
  Thud->mNameId = FName(TEXT("Thud"));
  Edition->mComponentDescriptorList.AddItem(nullptr);
  Edition->mComponentDescriptorList.AddItem(Lid);
  Edition->mComponentDescriptorList.AddItem(Creak);
  Edition->mComponentDescriptorList.AddItem(Thud);
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Outer);
  Variation->mDefinitionTemplate = Edition;

  struct FCase {
    UGloamSmartObjectDefinition* Definition;
    const TCHAR* Name;
    UGSOComponentAudioDescriptor* Expected;
  } const Cases[] = {
      {Edition, nullptr, Creak},  // none: the first audio descriptor, past the standard one
      {Edition, TEXT("Creak"), Creak},  // a match of another kind does not count
      {Edition, TEXT("Thud"), Thud},
      {Edition, TEXT("Bang"), nullptr},
      {Variation, TEXT("Thud"), Thud},
      {nullptr, TEXT("Thud"), nullptr},
  };
  for (const FCase& Case : Cases) {
    const FName Name = Case.Name ? FName(Case.Name) : NAME_None;
    EXPECT_EQ(UGloamAnimNotify_SOSound::FindAudioDescriptor(Case.Definition, Name), Case.Expected)
        << (Case.Name ? Case.Name : TEXT("none"));
  }
}

}  // namespace
