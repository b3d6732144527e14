#include "PlatformManager.h"

#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UPlatformManager) {}

UPlatformManager* UPlatformManager::Get() {
  // Found by name, so that a manager a collection took is made again rather than used.
  static const TCHAR* const Name = TEXT("PlatformManager");
  UPlatformManager* Manager = FindObject<UPlatformManager>(GetTransientPackage(), Name, TRUE);
  if (!Manager) {
    Manager = ConstructObject<UPlatformManager>(GetTransientPackage(), FName(Name));
    Manager->AddToRoot();
  }
  return Manager;
}
