// How a smart object reads its definition: a variation's descriptors over its template's (in
// place by name, new ones last), the lookups built on them, the rebuild validity, and the
// collection of its global configuration data before its component runs.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

class SmartObjectDefinitionAccessTest : public testing::Test {
protected:
  // The order of the Add calls fixes the merged lists the tests expect: the template holds Lid,
  // Body, Lamp, Urn and the variation Body, Handle, Lamp. Body and Lamp exist in both, Lid and Urn
  // only in the template, and Handle only in the variation.
  SmartObjectDefinitionAccessTest() : Level(TEXT("DefinitionAccessMap")) {
    Package = UPackage::CreatePackage(TEXT("DefinitionAccessDefinitions"));
    Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package);
    Template->mVersion = 2;
    Template->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Template);
    Lid = AddMesh(Template, TEXT("Lid"), TRUE);
    Body = AddMesh(Template, TEXT("Body"), FALSE);
    Lamp = Add<UGSOComponentLightDescriptor>(Template, TEXT("Lamp"));
    Urn = Add<UGSOComponentBreakableMeshDescriptor>(Template, TEXT("Urn"));
    Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package);
    Variation->mVersion = 1;
    Variation->mDefinitionTemplate = Template;
    // Has the name of the template's Body but is targetable, so a lookup that requires a
    // targetable mesh tells which of the two was used.
    NewBody = AddMesh(Variation, TEXT("Body"), TRUE);
    Handle = AddMesh(Variation, TEXT("Handle"), TRUE);
    NewLamp = Add<UGSOComponentLightDescriptor>(Variation, TEXT("Lamp"));
    Object = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
  }

  // Constructs the descriptor inside its definition and appends it. The name is what merging goes
  // by, so two descriptors of one name in a template and its variation stand for the same
  // component.
  template <class T> static T* Add(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* _Name) {
    T* Descriptor = ConstructObject<T>(_Definition);
    Descriptor->mNameId = FName(_Name);
    _Definition->mComponentDescriptorList.AddItem(Descriptor);
    return Descriptor;
  }
  // The group gets the same word as the name, so finding a mesh by either leads to the same
  // descriptor.
  static UGSOComponentStaticMeshDescriptor* AddMesh(UGloamSmartObjectEditionDefinition* _Definition, const TCHAR* _Name,
                                                    UBOOL _bTargetable) {
    auto* Mesh = Add<UGSOComponentStaticMeshDescriptor>(_Definition, _Name);
    Mesh->mGroupName = FName(_Name);
    Mesh->mTargetable = _bTargetable;
    return Mesh;
  }

  FTestLevelBuilder Level;
  UPackage* Package = nullptr;
  UGloamSmartObjectTemplateDefinition* Template = nullptr;
  UGloamSmartObjectVariationDefinition* Variation = nullptr;
  UGSOComponentStaticMeshDescriptor *Lid = nullptr, *Body = nullptr, *NewBody = nullptr, *Handle = nullptr;
  UGSOComponentLightDescriptor *Lamp = nullptr, *NewLamp = nullptr;
  UGSOComponentBreakableMeshDescriptor* Urn = nullptr;
  AGloamSmartObject* Object = nullptr;
};

TEST_F(SmartObjectDefinitionAccessTest, AVariationsDescriptorReplacesItsTemplatesInPlaceAndANewOneGoesLast) {
  Object->mDefinition = Variation;
  TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
  EXPECT_TRUE(Object->CollectBasicMeshDescriptors(Meshes));
  // NewBody stands at Body's index and Handle, which replaces nothing, follows at the end. The
  // lamps and the breakable Urn are not among the basic meshes.
  EXPECT_EQ(Meshes, (TArray<UGSOComponentBasicMeshDescriptor*>{Lid, NewBody, Handle}));
  TArray<UGSOComponentDescriptor*> All;
  EXPECT_TRUE(Object->CollectComponentDescriptors(All));
  // Traced from the template's Lid, Body, Lamp, Urn: Body becomes NewBody, Lamp becomes NewLamp,
  // Urn stays fourth and Handle is appended as fifth.
  EXPECT_EQ(All, (TArray<UGSOComponentDescriptor*>{Lid, NewBody, NewLamp, Urn, Handle}));
  TArray<UGSOComponentBreakableMeshDescriptor*> Breakables;
  EXPECT_TRUE(Object->CollectBreakableMeshDescriptors(Breakables));
  EXPECT_EQ(Breakables.Num(), 1);

  EXPECT_EQ(Object->FindBasicMeshDescriptor(FName(TEXT("Body"))), NewBody);
  EXPECT_EQ(Object->FindTargetableMeshDescriptor(FName(TEXT("Body"))), NewBody) << "the variation made it targetable";
  EXPECT_FALSE(Object->FindTargetableMeshDescriptor(FName(TEXT("Nowhere"))));
  EXPECT_EQ(Object->FindLightDescriptor(FName(TEXT("Lamp"))), NewLamp) << "the variation's first";
  // NAME_None asks for no particular light and still gets the variation's.
  EXPECT_EQ(Object->FindLightDescriptor(NAME_None), NewLamp);
  EXPECT_EQ(Object->GetTemplateDefinition(), Template);

  Object->mDefinition = Template;
  // Emptied so that the comparison below sees what the template alone gives and nothing from the
  // merged list.
  Meshes.Empty();
  Object->CollectBasicMeshDescriptors(Meshes);
  EXPECT_EQ(Meshes, (TArray<UGSOComponentBasicMeshDescriptor*>{Lid, Body}));
  // The template's own Body is not targetable, so the lookup that found NewBody through the
  // variation now finds nothing.
  EXPECT_FALSE(Object->FindTargetableMeshDescriptor(FName(TEXT("Body"))));
  EXPECT_EQ(Object->FindLightDescriptor(FName(TEXT("Lamp"))), Lamp);
}

TEST_F(SmartObjectDefinitionAccessTest, WithoutADefinitionEverythingIsEmpty) {
  EXPECT_EQ(Object->GetVersion(), 0);
  EXPECT_EQ(Object->GetDefinitionVersion(), 0);
  EXPECT_EQ(Object->GetDefinitionPathName(), FString());
  EXPECT_FALSE(Object->GetTemplateDefinition());
  EXPECT_FALSE(Object->IsDefinitionNewer());
  TArray<UGSOComponentDescriptor*> All;
  EXPECT_FALSE(Object->CollectComponentDescriptors(All));
  EXPECT_EQ(All.Num(), 0);
  EXPECT_FALSE(Object->FindLightDescriptor(NAME_None));
  // A null class means no filter, so the empty result comes from the missing definition.
  TArray<UGSOConfigDataGlobalInstance*> Globals;
  Object->CollectGlobalConfigDataInstances(nullptr, Globals, FALSE);
  EXPECT_EQ(Globals.Num(), 0);
  // A variation whose template is gone gives nothing either.
  Variation->mDefinitionTemplate = nullptr;
  Object->mDefinition = Variation;
  EXPECT_FALSE(Object->CollectComponentDescriptors(All));
}

TEST_F(SmartObjectDefinitionAccessTest, AnOutOfDateObjectIsValidOnlyWithSomethingToBuildFrom) {
  Object->mDefinition = Variation;
  // The template is at version 2, so a recorded version of 1 makes the object out of date, as the
  // ASSERT confirms before validity is judged.
  Object->mTemplateVersion = 1;
  ASSERT_TRUE(Object->IsDefinitionNewer());
  TArray<FGSOValidationMessage> Messages;
  Object->RefreshConstructionValidity(Messages);
  EXPECT_TRUE(Object->IsConstructionValid());
  // The variation has no system descriptor of its own in this fixture, so clearing the template's
  // leaves nothing to build the system from.
  Template->mLogicDescriptor = nullptr;
  Object->RefreshConstructionValidity(Messages);
  EXPECT_FALSE(Object->IsConstructionValid()) << "no system descriptor";
  // Messages is shared by both calls and never emptied, so the zero covers the valid and the
  // invalid pass.
  EXPECT_EQ(Messages.Num(), 0) << "the placement checks wait for the rebuild";
}

TEST_F(SmartObjectDefinitionAccessTest, GlobalDataComeFromTheDefinitionAndOnlyTheirInstancesAreCollected) {
  Object->mDefinition = Template;
  auto* Plain = ConstructObject<UGSOConfigDataGlobal>(Template->mLogicDescriptor);
  auto* Instanced = ConstructObject<UGSOConfigDataGlobal>(Template->mLogicDescriptor);
  Instanced->mInstanceClass = UGSOConfigDataGlobalInstance::StaticClass();
  auto* Reference = ConstructObject<UGSOConfigDataReference>(Template->mLogicDescriptor);
  // Instanced is not in mConfigData itself and can be reached only through this reference.
  Reference->mReferencedConfigData = Instanced;
  // Mis-authored: a global data whose instances are of another kind.
  auto* Odd = ConstructObject<UGSOConfigDataGlobal>(Template->mLogicDescriptor);
  Odd->mInstanceClass = UGSOConfigDataObjectSlaveInstance::StaticClass();
  auto* Slave = ConstructObject<UGSOConfigDataObjectSlave>(Template->mLogicDescriptor);
  // Of the four entries only Reference leads to a global instance. Plain is given no instance
  // class, Odd names the slave instance class, and Slave is another kind of data.
  Template->mLogicDescriptor->mConfigData = {Plain, Reference, Odd, Slave};
  auto* Instance = ConstructObject<UGSOConfigDataGlobalInstance>(Object);
  auto* SlaveInstance = ConstructObject<UGSOConfigDataObjectSlaveInstance>(Object);
  // SlaveInstance is of the class that Odd names, so it would be collected if the instance's own
  // kind were not checked. Instance is listed twice to show that duplicates are dropped.
  Object->mConfigDataInstanceList = {SlaveInstance, Instance, Instance};

  TArray<UGSOConfigDataGlobalInstance*> Globals;
  Object->CollectGlobalConfigDataInstances(nullptr, Globals, FALSE);
  EXPECT_EQ(Globals, (TArray<UGSOConfigDataGlobalInstance*>{Instance}))
      << "the reference followed, each instance once; the plain data and the odd instances are no global instances";
  Globals.Empty();
  // The reference leads to global data, which is not of the slave class asked for, so the instance
  // found a moment ago is now filtered out.
  Object->CollectGlobalConfigDataInstances(UGSOConfigDataObjectSlave::StaticClass(), Globals, FALSE);
  EXPECT_EQ(Globals.Num(), 0) << "the class filters by the referenced data";
}

}  // namespace
