// Material options put the materials their option names on the definition's meshes; frame search
// finds its setting entry.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOGameplaySettings.h"
#include "GloamSmartObject.h"
#include "SmartObjectDataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnMaterial.h"
#include "UnProp.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a smart object with two static meshes, each matched by name with a descriptor of its
// definition, and checks which recorded materials an option id puts on them. The records sit on
// the descriptors, the id on the instance and the result on the components, so a test writes
// records with Bind, sets an id, then reads the components. ApplyDefinitionState reaches both
// meshes, while InitializeRuntime and an editor change keep to the template's group. The last test
// reads the same records as a list of choices and checks the setting look-up of frame search.
class GSOConfigDataMaterialOptionsTest : public testing::Test {
protected:
  GSOConfigDataMaterialOptionsTest() {
    SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
    Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Level.GetPackage());
    SmartObject->mDefinition = Definition;
    Gold = ConstructObject<UMaterial>(Level.GetPackage());
    Silver = ConstructObject<UMaterial>(Level.GetPackage());
    Frame = AddMesh(TEXT("Frame"));
    Canvas = AddMesh(TEXT("Canvas"));
    Option = ConstructObject<UGSOConfigDataMaterialOption>(Level.GetPackage());
    Option->mGroupName = N(TEXT("Frame"));
    Instance = ConstructObject<UGSOConfigDataMaterialOptionInstance>(SmartObject);
    Instance->SetTemplate(Option);
  }
  // Call order fixes the descriptor index that Bind takes: Frame is 0 and Canvas is 1. Descriptor
  // and component entry get the same name, so the two can be matched.
  UStaticMeshComponent* AddMesh(const TCHAR* _Name) {
    auto* Descriptor = ConstructObject<UGSOComponentStaticMeshDescriptor>(Definition);
    Descriptor->mNameId = N(_Name);
    Definition->mComponentDescriptorList.AddItem(Descriptor);
    auto* Component = ConstructObject<UStaticMeshComponent>(SmartObject);
    FGloamSOComponentEntry Entry;
    Entry.mName = Entry.mIdentifier = N(_Name);
    Entry.mComponent = Component;
    SmartObject->mComponentList.AddItem(Entry);
    return Component;
  }
  void Bind(INT _Descriptor, const TCHAR* _Option, UMaterialInterface* _Material, BYTE _Element,
            const TCHAR* _Property = TEXT("mMaterialId")) {
    auto* Descriptor = Cast<UGSOComponentBasicMeshDescriptor>(Definition->mComponentDescriptorList(_Descriptor));
    Descriptor->mPropertyMaterials.AddItem(FGSOPropertyBoundMaterial{N(_Option), _Material, _Element, N(_Property)});
  }
  std::vector<std::string> Choices(UGSOConfigDataInstance* _Instance, const TCHAR* _Property) {
    TArray<FString> Out;
    _Instance->GetPropertyValueChoices(_Instance->GetClass()->FindPropertyByName(N(_Property)), Out);
    std::vector<std::string> Texts;
    for (const FString& Text : Out) Texts.push_back(*Text);
    return Texts;
  }
  // The event carries only the property, not the value, so the new id has to be stored before
  // PostEditChangeProperty runs.
  void EditMaterialId(const TCHAR* _Option) {
    Instance->mMaterialId = N(_Option);
    FPropertyChangedEvent Edit;
    Edit.Property = Instance->GetClass()->FindPropertyByName(N(TEXT("mMaterialId")));
    Instance->PostEditChangeProperty(Edit);
  }

  // The pointers below own nothing: their objects are spawned in this level or have its package,
  // the definition or the smart object as outer.
  FTestLevelBuilder Level{TEXT("MaterialOptionMap")};
  AGloamSmartObject* SmartObject = nullptr;
  UGloamSmartObjectTemplateDefinition* Definition = nullptr;
  UMaterial* Gold = nullptr;
  UMaterial* Silver = nullptr;
  UStaticMeshComponent* Frame = nullptr;
  UStaticMeshComponent* Canvas = nullptr;
  UGSOConfigDataMaterialOption* Option = nullptr;
  UGSOConfigDataMaterialOptionInstance* Instance = nullptr;
};

TEST_F(GSOConfigDataMaterialOptionsTest, AnOptionPutsItsMaterialsOnEveryMeshThatListsIt) {
  // With the id Gilded, the first record puts Gold in element 1 of Frame and the third puts Silver
  // in element 0 of Canvas. The second is passed over for its option, the fourth for its property.
  Bind(0, TEXT("Gilded"), Gold, 1);
  Bind(0, TEXT("Plain"), Silver, 0);
  Bind(1, TEXT("Gilded"), Silver, 0);
  Bind(1, TEXT("Gilded"), Gold, 2, TEXT("mOtherId"));
  Instance->mMaterialId = N(TEXT("Gilded"));
  Instance->ApplyDefinitionState();
  EXPECT_EQ(Frame->GetMaterial(1), Gold);
  EXPECT_EQ(Frame->GetMaterial(0), nullptr) << "another option's record";
  EXPECT_EQ(Canvas->GetMaterial(0), Silver) << "each mesh its own record";
  EXPECT_EQ(Canvas->GetMaterial(2), nullptr) << "a record of another property";

  // The start of play applies it to its own group only.
  Canvas->Materials.Empty();
  Instance->InitializeRuntime();
  EXPECT_EQ(Canvas->GetNumElements(), 0);

  // None at run time leaves the meshes as they are.
  Instance->mMaterialId = NAME_None;
  // Gold is still on Frame from the calls above, so finding it again shows that None does not act
  // as a reset here, unlike the editor path in the next test.
  Instance->ApplyDefinitionState();
  EXPECT_EQ(Frame->GetMaterial(1), Gold);
}

TEST_F(GSOConfigDataMaterialOptionsTest, TheEditorAppliesAnOptionAndNoneRestoresTheGroupsOwnMaterials) {
  Bind(0, TEXT("Gilded"), Gold, 1);
  Bind(1, TEXT("Gilded"), Silver, 0);
  EditMaterialId(TEXT("Gilded"));
  EXPECT_EQ(Frame->GetMaterial(1), Gold);
  EXPECT_EQ(Canvas->GetNumElements(), 0) << "an edit reaches the instance's group only";

  // Set by hand outside the instance's group, so that a reset reaching too far would show as a
  // lost Silver.
  Canvas->SetMaterial(0, Silver);
  EditMaterialId(TEXT("None"));
  // Elements 0 and 1 stay in the list and both read null, since the fixture gives the Frame mesh
  // no materials of its own.
  ASSERT_EQ(Frame->GetNumElements(), 2);
  EXPECT_EQ(Frame->GetMaterial(0), nullptr);
  EXPECT_EQ(Frame->GetMaterial(1), nullptr);
  EXPECT_EQ(Canvas->GetMaterial(0), Silver);
}

TEST_F(GSOConfigDataMaterialOptionsTest, FrameSearchOffersAndFindsItsSettingEntries) {
  Bind(0, TEXT("Gilded"), Gold, 1);
  Bind(1, TEXT("Gilded"), Silver, 0);
  Bind(1, TEXT("Plain"), Silver, 0);
  auto* Search = ConstructObject<UGSOConfigDataFrameSearch>(Level.GetPackage());
  Search->mGroupName = N(TEXT("Frame"));
  Search->mGPSettings = ConstructObject<UGSOGameplaySettingsFrameSearch>(Level.GetPackage());
  Search->mGPSettings->mSettings = {FFrameSearchSetting{N(TEXT("Easy"))}, FFrameSearchSetting{N(TEXT("Hard"))}};
  auto* Frames = ConstructObject<UGSOConfigDataFrameSearchInstance>(SmartObject);
  Frames->SetTemplate(Search);

  // The choices are not limited to the template's group, nor are repeats merged: None comes first,
  // then one entry per record in descriptor order, so Gilded appears once for Frame and once for
  // Canvas.
  EXPECT_EQ(Choices(Frames, TEXT("mMaterialId")), (std::vector<std::string>{"None", "Gilded", "Gilded", "Plain"}));
  EXPECT_EQ(Choices(Frames, TEXT("mSettingId")), (std::vector<std::string>{"None", "Easy", "Hard"}));

  FFrameSearchSetting Setting{N(TEXT("Untouched"))};
  Frames->mSettingId = N(TEXT("Hard"));
  EXPECT_TRUE(Frames->GetSetting(Setting));
  EXPECT_EQ(Setting.mName, N(TEXT("Hard")));
  // Medium is not among the settings. The name is put back to Untouched because the successful
  // call above left Hard in it, and a failed one must not write to its output.
  Frames->mSettingId = N(TEXT("Medium"));
  Setting.mName = N(TEXT("Untouched"));
  EXPECT_FALSE(Frames->GetSetting(Setting));
  EXPECT_EQ(Setting.mName, N(TEXT("Untouched")));
}

}  // namespace
