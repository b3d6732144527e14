// The editor's choices of a variation's system override and of a targetable mesh reference.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "SmartObjectDataTestSupport.h"
#include "UnClass.h"
#include "UnPackage.h"
#include "UnProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the choices the editor offers for an override's groups and initial states, and for a mesh
// reference's target and group. They are drawn from a template definition: its component
// descriptors give mesh ids and groups, and the globals in its logic descriptor give further
// groups and state names. The fixture leaves the logic descriptor out until a test calls
// GiveLogic, so both situations can be compared. Descriptor writes a group only if one is passed
// and the type has such a field; Choices returns the texts in the order offered.
template <class T> T* Descriptor(UObject* _Outer, const TCHAR* _Name, const TCHAR* _Group = nullptr) {
  T* Made = ConstructObject<T>(_Outer);
  Made->mNameId = N(_Name);
  if constexpr (requires { Made->mGroupName; }) {
    if (_Group) Made->mGroupName = N(_Group);
  }
  return Made;
}

UGSOConfigDataGlobal* Global(UObject* _Outer, const TCHAR* _Group, std::initializer_list<const TCHAR*> _States) {
  auto* Made = ConstructObject<UGSOConfigDataGlobal>(_Outer);
  Made->mGroupName = N(_Group);
  for (const TCHAR* State : _States) Made->mStateNameList.AddItem(N(State));
  return Made;
}

// The index picks the entry of the override's list being edited. The mesh reference tests have no
// such list and pass 0.
template <class T> std::vector<std::string> Choices(T* _Descriptor, const UProperty* _Property, INT _Index) {
  TArray<FString> Out;
  _Descriptor->GetEditorChoices(_Property, _Index, Out);
  std::vector<std::string> Texts;
  for (const FString& Text : Out) Texts.push_back(*Text);
  return Texts;
}

class GSODescriptorEditorChoicesTest : public testing::Test {
protected:
  GSODescriptorEditorChoicesTest() {
    Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(UObject::GetTransientPackage());
    // The null in second place checks that a walk over the list skips gaps. It also puts the Knob
    // reference at index 2, where a test below fetches it.
    Template->mComponentDescriptorList = {Descriptor<UGSOComponentStaticMeshDescriptor>(Template, TEXT("DoorMesh"), TEXT("Door")),
                                          nullptr,
                                          Descriptor<UGSOComponentTargetableMeshReferenceDescriptor>(Template, TEXT("Knob"), TEXT("Handle")),
                                          Descriptor<UGSOComponentSkeletalMeshDescriptor>(Template, TEXT("LidMesh"), TEXT("Lid"))};
    Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(UObject::GetTransientPackage());
    Variation->mDefinitionTemplate = Template;
    Override = ConstructObject<UGSOComponentSystemOverrideDescriptor>(Variation);
    // Lid is a group of the template's components. Chest is not, so it can be offered only through
    // a global.
    Override->mGroupOverrideList = {FGSOGroupOverride{N(TEXT("Lid")), {}}, FGSOGroupOverride{N(TEXT("Chest")), {}}};
    GroupName = UGSOConfigData::StaticClass()->FindPropertyByName(N(TEXT("mGroupName")));
    InitialStates = TStructTraits<FGSOGroupOverride>::StaticStruct()->FindPropertyByName(N(TEXT("mInitialStateList")));
    MeshId = UGSOComponentTargetableMeshReferenceDescriptor::StaticClass()->FindPropertyByName(N(TEXT("mTargetableMeshComponentId")));
  }
  // Each call makes a new logic descriptor, so nothing from an earlier one remains. Null entries
  // are passed on as they are.
  void GiveLogic(std::initializer_list<UGSOConfigData*> _ConfigData) {
    Template->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Template);
    for (UGSOConfigData* ConfigData : _ConfigData) Template->mLogicDescriptor->mConfigData.AddItem(ConfigData);
  }

  UGloamSmartObjectTemplateDefinition* Template = nullptr;
  UGloamSmartObjectVariationDefinition* Variation = nullptr;
  UGSOComponentSystemOverrideDescriptor* Override = nullptr;
  const UProperty* GroupName = nullptr;
  const UProperty* InitialStates = nullptr;
  const UProperty* MeshId = nullptr;
};

TEST_F(GSODescriptorEditorChoicesTest, AnOverrideOffersItsTemplatesGroupsAndItsEntrysGlobal) {
  // A misspelled property name would give null, and the tests that expect an empty list could then
  // pass for the wrong reason.
  ASSERT_TRUE(GroupName && InitialStates && MeshId);
  auto* Loose = ConstructObject<UGSOComponentSystemOverrideDescriptor>(Template);
  // Copying the entries rules out a missing list as the cause: only the outer, a template instead
  // of a variation, differs.
  Loose->mGroupOverrideList = Override->mGroupOverrideList;
  EXPECT_EQ(Choices(Loose, GroupName, 0), std::vector<std::string>{}) << "outside a variation";

  // Handle comes last although Knob stands before LidMesh in the template, so the groups of the
  // meshes are listed ahead of those of the references.
  EXPECT_EQ(Choices(Override, GroupName, 1), (std::vector<std::string>{"Door", "Lid", "Handle"})) << "no logic descriptor";
  GiveLogic({nullptr, Global(Template, TEXT("Lid"), {TEXT("Shut")}), Global(Template, TEXT("Chest"), {TEXT("Closed"), TEXT("Open")}),
             Global(Template, TEXT("Chest"), {TEXT("Other")})});
  EXPECT_EQ(Choices(Override, GroupName, 1), (std::vector<std::string>{"Door", "Lid", "Handle", "Chest"}));
  EXPECT_EQ(Choices(Override, InitialStates, 1), (std::vector<std::string>{"Closed", "Open"})) << "the first matching global only";
  // Entry 0 is Lid, so its states come from the Lid global alone.
  EXPECT_EQ(Choices(Override, InitialStates, 0), (std::vector<std::string>{"Shut"}));
  // The Chest globals are still there, but Chest drops out of the choices: a global adds its group
  // only when the edited entry already has that name.
  Override->mGroupOverrideList(1).mGroupName = N(TEXT("Crate"));
  EXPECT_EQ(Choices(Override, GroupName, 1), (std::vector<std::string>{"Door", "Lid", "Handle"})) << "no global of that group";
}

TEST_F(GSODescriptorEditorChoicesTest, ATargetableMeshReferenceOffersMeshIdsAndGlobalGroups) {
  auto* Reference = Cast<UGSOComponentTargetableMeshReferenceDescriptor>(Template->mComponentDescriptorList(2));
  // Only the two meshes qualify: the reference's own id, Knob, is left out and the null entry is
  // skipped.
  EXPECT_EQ(Choices(Reference, MeshId, 0), (std::vector<std::string>{"DoorMesh", "LidMesh"}));
  EXPECT_EQ(Choices(Reference, GroupName, 0), std::vector<std::string>{}) << "not even Default without a logic descriptor";
  GiveLogic({Global(Template, TEXT("Door"), {}), nullptr, Global(Template, TEXT("Lid"), {})});
  // Default leads although no global has that group; the globals' groups follow in list order,
  // past the null. The component group Handle is not offered here.
  EXPECT_EQ(Choices(Reference, GroupName, 0), (std::vector<std::string>{"Default", "Door", "Lid"}));

  // Its outer is the transient package and not a template, so there are no meshes to list.
  auto* Orphan = ConstructObject<UGSOComponentTargetableMeshReferenceDescriptor>(UObject::GetTransientPackage());
  EXPECT_EQ(Choices(Orphan, MeshId, 0), std::vector<std::string>{});
}

}  // namespace
