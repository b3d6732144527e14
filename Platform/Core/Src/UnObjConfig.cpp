// Configuration properties: read from and written to the class's configuration file.
#include "UnObject.h"

#include "UnClass.h"
#include "UnConfig.h"
#include "UnMem.h"
#include "UnTemplate.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

namespace {

// Imports Text into element Index of the property at Container, keeping the old value when the
// text does not read as one.
void ImportConfigValue(UObject* Object, UProperty* Property, void* Dest, const FString& Text, const FString& Key) {
  // The text is parsed into a scratch value so that a failed import cannot leave Dest half
  // changed. The block is at least 4 bytes and 16-aligned: a 1-byte property gets 4 bytes.
  BYTE* Scratch = static_cast<BYTE*>(appMalloc((SIZE_T)Max(Property->GetSize(), 4), (DWORD)Max(Property->GetMinAlignment(), 16)));
  Property->InitializeValue(Scratch);
  // Starting from the current value means that whatever the import leaves untouched carries over
  // when Scratch is copied back.
  Property->CopySingleValue(Scratch, Dest);
  FOutputDeviceMemory Errors;
  const TCHAR* End = Property->ImportText(*Text, Scratch, PPF_None, &Errors);
  if (End) {
    Property->CopySingleValue(Dest, Scratch);
  } else {
    debugf(NAME_Warning, "%s: the configuration value %s=%s does not read as a %s; it keeps its value",
           *Object->GetFullName(), *Key, *Text, *Property->GetID().ToString());
  }
  Property->DestroyValue(Scratch);
  appFree(Scratch);
}

// Replaces the whole array with one element per line. With no lines it returns FALSE before the
// resize, so the array keeps its contents. A line that fails to import still takes up an element,
// which stays as the resize made it.
UBOOL LoadArrayFromLines(UObject* Object, UArrayProperty* Array, void* Value, const TArray<FString>& Lines,
                         const FString& Key) {
  if (Lines.Num() == 0) return FALSE;
  Array->Ops->Resize(Value, 0);
  for (const FString& Line : Lines) {
    const INT Index = Array->Num(Value);
    Array->Ops->Resize(Value, Index + 1);
    ImportConfigValue(Object, Array->Inner, Array->GetElement(Value, Index), Line, Key);
  }
  return TRUE;
}

}  // namespace

FString UObject::GetConfigFilename(const UClass* ConfigClass) {
  // An empty result tells LoadConfig and SaveConfig that there is no file, and both then return
  // without doing anything.
  if (!ConfigClass || ConfigClass->ClassConfigName.IsNone()) return FString();
  FConfigFileKind* Kind = appFindConfigFileKind(*ConfigClass->ClassConfigName.ToString());
  return Kind && Kind->GeneratedIni ? FString(Kind->GeneratedIni) : FString();
}

FString UObject::GetConfigSectionName(const UClass* ConfigClass) const {
  const UClass* SectionClass = ConfigClass ? ConfigClass : Class;
  // A class default object uses the class's section even when the class is configured per object,
  // since its values stand for the class.
  if (SectionClass->HasAnyClassFlags(CLASS_PerObjectConfig) && !HasAnyFlags(RF_ClassDefaultObject)) {
    return FConfigCacheIni::MakePerObjectSectionName(*GetName(), *SectionClass->GetName());
  }
  return SectionClass->GetPathName();
}

void UObject::LoadConfig(UClass* ConfigClass, const TCHAR* Filename) {
  if (!GConfig) return;
  UClass* BaseClass = ConfigClass ? ConfigClass : Class;
  const FString File = Filename ? FString(Filename) : GetConfigFilename(BaseClass);
  if (File.IsEmpty()) return;
  const UBOOL bPerObject = BaseClass->HasAnyClassFlags(CLASS_PerObjectConfig) && !HasAnyFlags(RF_ClassDefaultObject);

  for (UProperty* Property : BaseClass->GetProperties()) {
    if (!Property->HasAnyPropertyFlags(CPF_Config)) continue;
    // Where to look, nearest first.
    TArray<FString> Sections;
    const UClass* Owner = Property->GetOwnerClass();
    if (bPerObject) {
      Sections.AddItem(GetConfigSectionName(BaseClass));
    } else if (Property->HasAnyPropertyFlags(CPF_GlobalConfig)) {
      // A global property is looked up only under the class that declares it, so a subclass
      // section cannot override it.
      Sections.AddItem(Owner->GetPathName());
    } else {
      // Goes from the loaded class up to the declaring one. For a property declared in A, with C
      // deriving from B and B from A, loading C tries C, then B, then A.
      for (const UClass* C = BaseClass; C; C = C->GetSuperClass()) {
        Sections.AddItem(C->GetPathName());
        if (C == Owner) break;
      }
    }
    const FString Key = Property->GetName();
    UArrayProperty* Array = Cast<UArrayProperty>(Property);
    // Each element searches the sections on its own, so element 0 may come from a subclass section
    // and element 1 from a super's.
    for (INT Index = 0; Index < Property->ArrayDim; ++Index) {
      void* Value = Property->ContainerPtrToValuePtr(this, Index);
      const FString IndexedKey = FString::Printf("%s[%d]", *Key, Index);
      for (const FString& Section : Sections) {
        const FConfigSection* Found = GConfig->GetSectionPrivate(*Section, FALSE, TRUE, *File);
        if (!Found) continue;
        TArray<FString> Lines;
        if (Property->ArrayDim > 1) {
          Found->GetValues(IndexedKey, Lines);
          // A key without an index stands for element 0 only: for a property Size, "Size=4" sets
          // Size[0] when there is no "Size[0]" line, while Size[1] still needs its own.
          if (Lines.Num() == 0 && Index == 0) Found->GetValues(Key, Lines);
        } else {
          Found->GetValues(Key, Lines);
        }
        if (Lines.Num() == 0) continue;
        // A dynamic array takes all the lines found, but a single value takes the last one, so a
        // later repeat of a key wins.
        if (Array) LoadArrayFromLines(this, Array, Value, Lines, Key);
        else ImportConfigValue(this, Property, Value, Lines.Last(), Key);
        // The nearest section that has lines ends the search, even if its text then fails to
        // import.
        break;
      }
    }
  }
}

void UObject::SaveConfig(QWORD Flags, const TCHAR* Filename) {
  if (!GConfig) return;
  const FString File = Filename ? FString(Filename) : GetConfigFilename(Class);
  if (File.IsEmpty()) return;
  const FString Section = GetConfigSectionName();
  for (UProperty* Property : Class->GetProperties()) {
    if (!Property->HasAnyPropertyFlags(Flags)) continue;
    const FString Key = Property->GetName();
    if (UArrayProperty* Array = Cast<UArrayProperty>(Property)) {
      void* Value = Property->ContainerPtrToValuePtr(this);
      TArray<FString> Lines;
      for (INT i = 0; i < Array->Num(Value); ++i) {
        FString Line;
        Array->Inner->ExportTextItem(Line, Array->GetElement(Value, i), PPF_None);
        Lines.AddItem(Line);
      }
      // An empty array has no line to write, so its key is removed; otherwise the elements of an
      // earlier save would stay in the file and be loaded again.
      if (Lines.Num() > 0) GConfig->SetArray(*Section, *Key, Lines, *File);
      else GConfig->RemoveKey(*Section, *Key, *File);
      continue;
    }
    for (INT Index = 0; Index < Property->ArrayDim; ++Index) {
      FString Text;
      Property->ExportTextItem(Text, Property->ContainerPtrToValuePtr(this, Index), PPF_None);
      // Uses the same "Key[Index]" spelling that LoadConfig looks for; a property with a single
      // element is saved under its bare key.
      const FString IndexedKey = Property->ArrayDim > 1 ? FString::Printf("%s[%d]", *Key, Index) : Key;
      GConfig->SetString(*Section, *IndexedKey, *Text, *File);
    }
  }
}
