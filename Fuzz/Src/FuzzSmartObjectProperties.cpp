// A smart object's saved property values, as a save carries them: loaded into the values of a
// data system, then saved, loaded into a second one of the same definition and saved again. The
// two saves must be the same bytes: a load keeps what it read, and a save writes what it holds.
#include "GloamFuzz.h"

#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "UnActor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The values of one definition: every kind, a reference into another list, and the slot's
// never-saved list.
UGloamSmartObjectDataSystem* MakeSystem() {
  UGloamSmartObjectDataSystem* System = ConstructObject<UGloamSmartObjectDataSystem>();
  auto* Default = new FGSOPropertyList(FName(TEXT("Default")));
  Default->AddValue(new FGSOPropertyBool(FName(TEXT("mIsUnlocked")), 0));
  Default->AddValue(new FGSOPropertyByte(FName(TEXT("mState")), 2));
  Default->AddValue(new FGSOPropertyFloat(FName(TEXT("mHealth")), 100.f));
  Default->AddValue(new FGSOPropertyInt(FName(TEXT("mRandomSeedId")), 1234));
  Default->AddValue(new FGSOPropertyName(FName(TEXT("mAction")), FName(TEXT("PickLock"))));
  Default->AddValue(new FGSOPropertyVector(FName(TEXT("mOffset")), FVector(1.f, 2.f, 3.f)));
  Default->AddValue(new FGSOPropertyObject(FName(TEXT("mTarget")), nullptr, AActor::StaticClass()));
  System->AddProperty(Default);
  auto* Lock = new FGSOPropertyList(FName(TEXT("Lock")));
  Lock->AddValue(new FGSOPropertyReference(FName(TEXT("mIsUnlocked"))));
  Lock->AddValue(new FGSOPropertyInt(FName(TEXT("mTries")), 0));
  auto* Pins = new FGSOPropertyList(FName(TEXT("Pins")));
  Pins->AddValue(new FGSOPropertyFloat(FName(TEXT("Pin0")), 0.25f));
  Pins->AddValue(new FGSOPropertyFloat(FName(TEXT("Pin1")), 0.75f));
  Lock->AddValue(Pins);
  System->AddProperty(Lock);
  System->SetReferenceTarget(System->FindPropertyList(FName(TEXT("Lock")))->GetAt(0),
                             System->FindPropertyList(FName(TEXT("Default")))->GetAt(0));
  System->SetUpSlotProperties();
  System->FinishSetup();
  return System;
}

bool RunSmartObjectProperties(const std::uint8_t* Data, std::size_t Size) {
  TArray<BYTE> Bytes;
  Bytes.Add((INT)Size);
  if (Size > 0) std::memcpy(Bytes.GetData(), Data, Size);
  UGloamSmartObjectDataSystem* First = MakeSystem();
  if (!First->LoadProperties(Bytes)) return false;
  TArray<BYTE> Saved;
  First->SaveProperties(Saved);
  TArray<BYTE> Again = Saved;
  UGloamSmartObjectDataSystem* Second = MakeSystem();
  TArray<BYTE> Resaved;
  if (!Second->LoadProperties(Again) || (Second->SaveProperties(Resaved), Resaved != Saved)) {
    std::fprintf(stderr, "A smart object's saved values do not save again as they were loaded\n");
    std::abort();
  }
  return true;
}

void MakeSmartObjectPropertiesSeeds(std::vector<std::string>& OutSeeds) {
  UGloamSmartObjectDataSystem* System = MakeSystem();
  TArray<BYTE> Bytes;
  System->SaveProperties(Bytes);
  OutSeeds.emplace_back(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num());
  FGSOPropertyList* Default = System->FindPropertyList(FName(TEXT("Default")));
  SetBoolValue(*Default->Find<FGSOPropertyBool>(FName(TEXT("mIsUnlocked"))), TRUE, FALSE);
  SetFloatValue(*Default->Find<FGSOPropertyFloat>(FName(TEXT("mHealth"))), 12.5f, FALSE);
  SetNameValue(*Default->Find<FGSOPropertyName>(FName(TEXT("mAction"))), FName(TEXT("Open")), FALSE);
  System->SaveProperties(Bytes);
  OutSeeds.emplace_back(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num());
}

}  // namespace

extern const FFuzzTarget GFuzzSmartObjectProperties = {"smart-object-properties", RunSmartObjectProperties, MakeSmartObjectPropertiesSeeds};
