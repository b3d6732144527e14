// Packages.
#include "UnObjPackage.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnObjPrivate.h"

// Finds or makes a top-level package by name: an existing package is returned as it is, while an
// object of another kind holding the name is reported and gives null.
IMPLEMENT_CLASS(UPackage) {}

UPackage* UPackage::CreatePackage(const TCHAR* PackageName) {
  const FName Name(PackageName, FNAME_Add);
  if (UObject* Existing = StaticFindObjectFast(nullptr, nullptr, Name)) {
    if (UPackage* Package = Cast<UPackage>(Existing)) return Package;
    ReportObjectError(nullptr, "Cannot make the package %s: %s has that name", PackageName, *Existing->GetFullName());
    return nullptr;
  }
  return Cast<UPackage>(StaticConstructObject(StaticClass(), nullptr, Name, RF_Public | RF_Standalone));
}
