// Start-up of the object system: the Core package's bootstrap and the registration of each
// native package's enums, structs and classes, in a fixed order.
#include "UnObject.h"

#include "CoreNatives.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnInterface.h"
#include "UnMem.h"
#include "UnTemplate.h"
#include "UnObjPackage.h"
#include "UnObjPrivate.h"
#include "UnProp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// RegisteredPackages holds names in this form and look-ups convert their argument too, so "Core"
// and "CORE" count as the same package.
std::string Lower(const TCHAR* Text) {
  std::string Out(Text);
  for (char& C : Out) C = appToLower(C);
  return Out;
}

UBOOL SamePackage(const TCHAR* A, const TCHAR* B) { return appStricmp(A, B) == 0; }

// Fixed order: by object name, ignoring case, then by spelling.
template <class NodeType> void SortNodes(std::vector<NodeType*>& Nodes, UBOOL bStripPrefix) {
  // std::sort does not preserve the order of equal elements. Without the second comparison, names
  // that differ only in case could come out in either order, and the order of creation would no
  // longer be fixed.
  std::sort(Nodes.begin(), Nodes.end(), [bStripPrefix](const NodeType* A, const NodeType* B) {
    const FString NameA = NativeObjectName(A->CppName, bStripPrefix);
    const FString NameB = NativeObjectName(B->CppName, bStripPrefix);
    const INT Order = appStricmp(*NameA, *NameB);
    return Order != 0 ? Order < 0 : appStrcmp(*NameA, *NameB) < 0;
  });
}

// Enums, structs and classes share one set of names within a package. Since the prefix letter is
// dropped, a struct FThing and a class UThing would both ask for the name Thing, and the second
// one stops here.
void CheckNameFree(UObject* Package, FName Name, const TCHAR* CppName) {
  if (UObject* Existing = UObject::StaticFindObjectFast(nullptr, Package, Name)) {
    appErrorf("%s cannot be registered: %s already exists", CppName, *Existing->GetFullName());
  }
}

void InitClassFromNode(UClass* Class, const FNativeClassNode* Node) {
  // The super's class object must already exist when this is read, which is why both callers work
  // supers first. A node without a SuperNode becomes a root with no super.
  UClass* Super = Node->SuperNode ? Node->SuperNode->Class : nullptr;
  Class->NativeNode = Node;
  Class->ClassConstructor = Node->NativeConstructor;
  Class->SetSuperStruct(Super);
  NoteClassMembersChanged();
  Class->SetPropertiesSize((INT)Node->Size, (INT)Node->Alignment);
  // The node's flags replace whatever the constructor set, and only the CLASS_Inherit part of the
  // super's flags is added. RegisterPackageContents repeats this inheritance just before a class's
  // members are registered.
  Class->ClassFlags = Node->ClassFlags | (Super ? Super->ClassFlags & CLASS_Inherit : 0);
  if (Super) Class->ClassConfigName = Super->ClassConfigName;
}

// What a registration named, checked as it names it.
class FPackageContents final : public FNativePackageContents {
public:
  explicit FPackageContents(const TCHAR* InPackageName) : PackageName(InPackageName) {}

  std::vector<FNativeEnumNode*> Enums;
  std::vector<FNativeStructNode*> Structs;
  std::vector<FNativeClassNode*> Classes;

  // Compares node addresses, not names, so two nodes with the same C++ name are still different
  // entries.
  template <class NodeType> static UBOOL Contains(const std::vector<NodeType*>& Nodes, const NodeType* Node) {
    return std::find(Nodes.begin(), Nodes.end(), Node) != Nodes.end();
  }

protected:
  void AddClass(FNativeClassNode& Node) override { Add(Classes, Node); }
  void AddStruct(FNativeStructNode& Node) override { Add(Structs, Node); }
  void AddEnum(FNativeEnumNode& Node) override { Add(Enums, Node); }

private:
  template <class NodeType> void Add(std::vector<NodeType*>& Nodes, NodeType& Node) {
    // The check runs while the registration is naming its nodes, so the error can give both the
    // node and the package that wrongly claimed it.
    if (!SamePackage(Node.PackageName, PackageName)) {
      appErrorf("%s belongs to the package %s: the registration of %s cannot name it", Node.CppName, Node.PackageName,
                PackageName);
    }
    if (Contains(Nodes, &Node)) appErrorf("The registration of %s names %s twice", PackageName, Node.CppName);
    Nodes.push_back(&Node);
  }

  const TCHAR* PackageName;
};

}  // namespace

// The nodes the program links, one list per kind (UnObjBase.h); empty when it links none.
extern "C" {
// The linker defines the __start_ and __stop_ symbols as the bounds of a section whose name is a
// valid C identifier. Being weak, they resolve to null when no node was linked into the section,
// instead of failing the link.
extern FNativeClassNode* __start_gloam_native_classes[] __attribute__((weak, visibility("hidden")));
extern FNativeClassNode* __stop_gloam_native_classes[] __attribute__((weak, visibility("hidden")));
extern FNativeStructNode* __start_gloam_native_structs[] __attribute__((weak, visibility("hidden")));
extern FNativeStructNode* __stop_gloam_native_structs[] __attribute__((weak, visibility("hidden")));
extern FNativeEnumNode* __start_gloam_native_enums[] __attribute__((weak, visibility("hidden")));
extern FNativeEnumNode* __stop_gloam_native_enums[] __attribute__((weak, visibility("hidden")));
}

namespace {

// What the program declares in the package but its registration does not name, as "A, B".
template <class NodeType>
void FindUnnamed(NodeType* const* Begin, NodeType* const* End, const std::vector<NodeType*>& Named,
                 const TCHAR* PackageName, FString& Missing) {
  // A null start means the program links no nodes of this kind.
  if (!Begin) return;
  for (NodeType* const* It = Begin; It != End; ++It) {
    if (SamePackage((*It)->PackageName, PackageName) && !FPackageContents::Contains(Named, *It)) {
      if (!Missing.IsEmpty()) Missing += ", ";
      Missing += (*It)->CppName;
    }
  }
}

// Compares what is linked into the program with what the registration named. A declared type left
// out of the registration would otherwise get no object and be noticed only when something used
// it. All three kinds are gathered first, so one error lists everything that is absent.
void CheckEverythingNamed(const FPackageContents& Contents, const TCHAR* PackageName) {
  FString Missing;
  FindUnnamed(__start_gloam_native_enums, __stop_gloam_native_enums, Contents.Enums, PackageName, Missing);
  FindUnnamed(__start_gloam_native_structs, __stop_gloam_native_structs, Contents.Structs, PackageName, Missing);
  FindUnnamed(__start_gloam_native_classes, __stop_gloam_native_classes, Contents.Classes, PackageName, Missing);
  if (!Missing.IsEmpty()) {
    appErrorf("The registration of %s does not name what the package declares: %s", PackageName, *Missing);
  }
}

// Makes the class, supers first, and appends what it made to Created.
void CreateClass(FNativeClassNode* Node, UPackage* Package, const FPackageContents& Contents, const TCHAR* PackageName,
                 std::vector<FNativeClassNode*>& Created) {
  // Already made, either by the bootstrap or as the super of a class handled earlier. With Apple
  // deriving from Zebra, sorting visits Apple first, which makes Zebra on the way; the later visit
  // to Zebra ends here.
  if (Node->Class) return;
  FNativeClassNode* SuperNode = Node->SuperNode;
  if (SuperNode && !SuperNode->Class) {
    // A super in another package cannot be made from here, because its name and members belong to
    // that package's own registration. The order in which packages are registered therefore has to
    // follow inheritance.
    if (!SamePackage(SuperNode->PackageName, PackageName)) {
      appErrorf("%s derives from %s of package %s, which must be registered before %s", Node->CppName,
                SuperNode->CppName, SuperNode->PackageName, PackageName);
    }
    if (!FPackageContents::Contains(Contents.Classes, SuperNode)) {
      appErrorf("%s derives from %s, which the registration of %s does not name", Node->CppName, SuperNode->CppName,
                PackageName);
    }
    CreateClass(SuperNode, Package, Contents, PackageName, Created);
  }
  const FName Name(*NativeObjectName(Node->CppName, TRUE));
  CheckNameFree(Package, Name, Node->CppName);
  auto* Class = static_cast<UClass*>(FObjectSystem::ConstructRaw(UClass::StaticClass(), Package, Name,
                                                                 RF_Native | RF_Public | RF_Standalone, nullptr));
  InitClassFromNode(Class, Node);
  Node->Class = Class;
  // Appended after the recursive call for the super, so a super made in this run comes before its
  // subclasses in Created.
  Created.push_back(Node);
}

void RegisterStructMembers(UScriptStruct* Struct, const FNativeStructNode* Node) {
  // Offsets come from a default value of the C++ type.
  BYTE* Scratch = static_cast<BYTE*>(appMalloc(Node->Size, (DWORD)Max<SIZE_T>(Node->Alignment, 16)));
  Node->Construct(Scratch);
  {
    // The inner braces end the builder's life before the value it was given is destroyed and its
    // memory released.
    FMemberBuilder Builder(Struct, FMemberBuilder::Mode_CreateAndLink, Scratch, Scratch, Node->Size);
    Node->RegisterMembers(Builder);
    Builder.FinishLink();
  }
  Node->Destruct(Scratch);
  appFree(Scratch);
}

// Everything the registration names that is not made yet: enums, structs, classes, then the
// members.
void RegisterPackageContents(UPackage* Package, const TCHAR* PackageName, FNativePackageRegistration Register) {
  FPackageContents Contents(PackageName);
  // A null Register names nothing, which passes the next check only if the program declares
  // nothing in this package.
  if (Register) Register(Contents);
  CheckEverythingNamed(Contents, PackageName);

  std::vector<FNativeEnumNode*> Enums;
  for (FNativeEnumNode* Node : Contents.Enums) {
    if (!Node->Enum) Enums.push_back(Node);
  }
  std::vector<FNativeStructNode*> Structs;
  for (FNativeStructNode* Node : Contents.Structs) {
    if (!Node->Struct) Structs.push_back(Node);
  }
  // Unlike enums and structs, classes that already exist stay in the list, because those made by
  // the bootstrap still need their members registered below.
  std::vector<FNativeClassNode*> Classes = Contents.Classes;
  // Enums are sorted and named by their full C++ name, while structs and classes lose their prefix
  // letter. The flag here has to agree with how the names are built below.
  SortNodes(Enums, FALSE);
  SortNodes(Structs, TRUE);
  SortNodes(Classes, TRUE);

  for (FNativeEnumNode* Node : Enums) {
    const FName Name(Node->CppName);
    CheckNameFree(Package, Name, Node->CppName);
    auto* Enum = static_cast<UEnum*>(
        FObjectSystem::ConstructRaw(UEnum::StaticClass(), Package, Name, RF_Native | RF_Public | RF_Standalone, nullptr));
    TArray<FName> Names;
    TArray<FString> DisplayNames;
    for (INT i = 0; i < Node->NumNames; ++i) {
      FString Entry(Node->Names[i]), ValueName, DisplayName;
      // An entry can carry a display name after a bar: "Red|Bright red" gives the value Red shown
      // as "Bright red", while a plain "Red" is the value name itself. Only the value name is
      // trimmed.
      if (!Entry.Split("|", &ValueName, &DisplayName)) ValueName = Entry;
      ValueName.Trim();
      ValueName.TrimTrailing();
      const FName Value(*ValueName);
      checkf(!Value.IsNone() && Names.FindItemIndex(Value) == INDEX_NONE, "%s: the value name '%s' is empty or repeated",
             Node->CppName, *ValueName);
      Names.AddItem(Value);
      DisplayNames.AddItem(DisplayName);
    }
    Enum->SetEnums(Names, DisplayNames);
    Node->Enum = Enum;
  }
  // Only the struct objects are made here. Their members wait until the enums, structs and classes
  // of the package all exist, so a member can refer to any of them whatever the sort order.
  for (FNativeStructNode* Node : Structs) {
    const FName Name(*NativeObjectName(Node->CppName, TRUE));
    CheckNameFree(Package, Name, Node->CppName);
    auto* Struct = static_cast<UScriptStruct*>(FObjectSystem::ConstructRaw(
        UScriptStruct::StaticClass(), Package, Name, RF_Native | RF_Public | RF_Standalone, nullptr));
    Struct->SetPropertiesSize((INT)Node->Size, (INT)Node->Alignment);
    Struct->SetNativeOps(Node->Construct, Node->Destruct, Node->Copy);
    Node->Struct = Struct;
  }
  std::vector<FNativeClassNode*> Created;
  for (FNativeClassNode* Node : Classes) CreateClass(Node, Package, Contents, PackageName, Created);
  // Core's own classes were made before the package; their members come with the rest.
  for (FNativeClassNode* Node : Classes) {
    // Picks up classes that exist but have no members yet. The flag keeps a class whose members
    // were already registered from getting them twice.
    if (std::find(Created.begin(), Created.end(), Node) == Created.end() && !FObjectSystem::MembersRegisteredOf(Node->Class))
      Created.push_back(Node);
  }

  for (FNativeStructNode* Node : Structs) RegisterStructMembers(Node->Struct, Node);
  // Members in the order of creation (fixed, supers first), so the table's order is the same
  // on every run and a class inherits what its super's list declared (its configuration).
  for (FNativeClassNode* Node : Created) {
    UClass* Class = Node->Class;
    FObjectSystem::MembersRegisteredOf(Class) = TRUE;
    // Flags and configuration name were first copied when the class was made, before the super's
    // member list had run. That list may have changed them since, so both are taken again.
    if (UClass* Super = Class->GetSuperClass()) {
      Class->ClassFlags |= Super->ClassFlags & CLASS_Inherit;
      Class->ClassConfigName = Super->ClassConfigName;
    }
    // Class members are only created at this point, unlike struct members, which are linked at
    // once; classes are linked against their default object.
    FMemberBuilder Builder(Class, FMemberBuilder::Mode_Create);
    Node->RegisterMembers(Builder);
  }
}

// Core's own classes, supers first: they are made before the class of classes exists.
FNativeClassNode* const GCoreBootstrap[] = {
    &UObject::StaticClassNode,        &UField::StaticClassNode,           &UStruct::StaticClassNode,
    &UScriptStruct::StaticClassNode,  &UFunction::StaticClassNode,        &UClass::StaticClassNode,
    &UEnum::StaticClassNode,          &UConst::StaticClassNode,           &UProperty::StaticClassNode,
    &UByteProperty::StaticClassNode,  &UIntProperty::StaticClassNode,     &UBoolProperty::StaticClassNode,
    &UFloatProperty::StaticClassNode, &UNameProperty::StaticClassNode,    &UStrProperty::StaticClassNode,
    &UObjectProperty::StaticClassNode, &UClassProperty::StaticClassNode,  &UInterfaceProperty::StaticClassNode,
    &UDelegateProperty::StaticClassNode, &UStructProperty::StaticClassNode, &UArrayProperty::StaticClassNode,
    &UMapProperty::StaticClassNode,   &UPackage::StaticClassNode,         &UInterface::StaticClassNode,
};

}  // namespace

// Resolves a circle: a class object is itself an instance of UClass, and its outer is a package,
// but neither exists at the start. The steps below therefore make bare class objects first, then
// fill in class and outer. A repeated call returns at once.
void UObject::StaticInit() {
  FObjectSystem& System = FObjectSystem::Get();
  if (System.bInitialized) return;
  checkf(FName::IsInitialized(), "UObject::StaticInit needs the name table: call FName::StaticInit first");
  CheckObjectThread();

  // The class objects of Core: made with no class and no outer, then given both.
  std::vector<UClass*> CoreClasses;
  // The list order matters, as InitClassFromNode reads the super's class object from its node.
  for (FNativeClassNode* Node : GCoreBootstrap) {
    FObjectInitializer Init;
    Init.Name = FName(*NativeObjectName(Node->CppName, TRUE));
    Init.Flags = RF_Native | RF_Public | RF_Standalone;
    // Pending is how the new object's constructor gets its name and flags. It points to a local of
    // this iteration, so it must be cleared before the iteration ends; the check after
    // construction confirms that.
    System.Pending = &Init;
    auto* Class = static_cast<UClass*>(UClass::StaticClassNode.Construct());
    check(System.Pending == nullptr);
    InitClassFromNode(Class, Node);
    Node->Class = Class;
    CoreClasses.push_back(Class);
  }
  // UClass now has a class object, so each of the bootstrap classes can be given its class, UClass
  // itself included.
  for (UClass* Class : CoreClasses) FObjectSystem::SetClass(Class, UClass::StaticClass());
  auto* Core = static_cast<UPackage*>(FObjectSystem::ConstructRaw(UPackage::StaticClass(), nullptr, FName(NAME_Core),
                                                                  RF_Public | RF_Standalone | RF_Native, nullptr));
  // The package could be made only once UPackage had a usable class, so the classes move into it
  // afterwards and keep their names.
  for (UClass* Class : CoreClasses) FObjectSystem::SetOuterAndName(Class, Core, Class->GetFName());

  // Set before the Core packages are registered, because StaticRegisterNativePackage insists on
  // it.
  System.bInitialized = true;
  // The Core library's packages, Core first: the rest of Core's classes and the bootstrap's members.
  RegisterCoreNatives();

  // Duplication falls back to this package when it is given no outer.
  UObject* Transient = StaticConstructObject(UPackage::StaticClass(), nullptr, FName(TEXT("Transient")),
                                             RF_Transient | RF_Public | RF_RootSet);
  System.TransientPackage = static_cast<UPackage*>(Transient);
}

void UObject::StaticRegisterNativePackage(const TCHAR* PackageName, FNativePackageRegistration Register) {
  FObjectSystem& System = FObjectSystem::Get();
  checkf(System.bInitialized, "StaticRegisterNativePackage(%s) before UObject::StaticInit", PackageName);
  CheckObjectThread();
  // Registering a package again has no effect, and Register is not called a second time.
  if (IsNativePackageRegistered(PackageName)) return;
  // Returns the existing package if there is one, so registering Core fills the package made by
  // the bootstrap.
  UPackage* Package = UPackage::CreatePackage(PackageName);
  checkf(Package, "The native package %s could not be made", PackageName);
  Package->SetFlags(RF_Native);
  RegisterPackageContents(Package, PackageName, Register);
  // Recorded last, so IsNativePackageRegistered stays false while the contents are still being
  // made.
  System.RegisteredPackages.push_back(Lower(PackageName));
}

UBOOL UObject::IsNativePackageRegistered(const TCHAR* PackageName) {
  const std::vector<std::string>& Registered = FObjectSystem::Get().RegisteredPackages;
  return std::find(Registered.begin(), Registered.end(), Lower(PackageName)) != Registered.end();
}
