#include "Data/GSOConfigData.h"

#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigData) {
  CONFIG(Engine);
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY(mConfigDataId);
  PROPERTY_CLASS(mInstanceClass, UGSOConfigDataInstance);
}

IMPLEMENT_CLASS(UGSOConfigDataInstance) { PROPERTY(mTemplate); }

IMPLEMENT_CLASS(UGSOConfigDataReference) {
  PROPERTY(mReferencedGroupName, CPF_Edit);
  PROPERTY(mReferencedConfigData, CPF_Edit);
}

UGSOConfigData::UGSOConfigData() : mGroupName(TEXT("Default")) {}

void UGSOConfigData::RegisterProperties(UGloamSmartObjectDataSystem* _DataSystem,
                                        const TArray<UGSOConfigDataReference*>& _References) {
  if (!_DataSystem) return;
  const FName GroupName = GetGroupName();
  auto* Group = new FGSOPropertyList(GroupName);
  AActor* Owner = _DataSystem->GetOwningActor();
  AddRuntimeProperties(*Group, Owner ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr);
  TArray<FName> Names;
  for (INT Index = 0; Index < Group->GetCount(); ++Index) Names.AddItem(Group->GetAt(Index)->Name);

  // Only the first reference to it gets an alias group.
  FName AliasName;
  TArray<FGSOPropertyValue*> Links;
  for (UGSOConfigDataReference* Reference : _References) {
    if (!Reference || Reference->mReferencedConfigData != this) continue;
    AliasName = Reference->GetGroupName();
    auto* Alias = new FGSOPropertyList(AliasName);
    for (FName Name : Names) {
      auto* Link = new FGSOPropertyReference(Name);
      if (Alias->AddValue(Link)) Links.AddItem(Link);
    }
    _DataSystem->AddProperty(Alias);
    break;
  }
  _DataSystem->AddProperty(Group);

  // Merged into lists of the same names, values may have been dropped for ones already there: a
  // link stands for what its group holds now, and only a link its list kept is recorded.
  const FGSOPropertyList* Aliases = Links.Num() ? _DataSystem->FindPropertyList(AliasName) : nullptr;
  const FGSOPropertyList* Targets = _DataSystem->FindPropertyList(GroupName);
  for (FGSOPropertyValue* Link : Links) {
    FGSOPropertyValue* Target = Targets ? Targets->FindByName(Link->Name) : nullptr;
    if (Aliases && Aliases->FindByName(Link->Name) == Link && Target) _DataSystem->SetReferenceTarget(Link, Target);
  }
}

void UGSOConfigData::DumpUnrealID(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)this, FString::Printf(TEXT("UnrealID: \"%s\""), *GetName()),
                             FColor(255, 255, 0, 255), FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
}

void UGSOConfigData::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const { DumpUnrealID(_DebugDraw); }

void UGSOConfigData::Validate(TArray<FGSOValidationMessage>& _Messages) {
  if (mGroupName.IsNone()) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOConfigData: mGroupName must be different than None and should be set to \"Default\" if you "
                              "don't require property grouping."));
  }
}

AGloamSmartObject* UGSOConfigData::GetOwnerSmartObject() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (auto* SmartObject = Cast<AGloamSmartObject>(Outer)) return SmartObject;
  }
  return nullptr;
}

const FName& UGSOConfigDataInstance::GetGroupName() const { return mTemplate ? mTemplate->GetGroupName() : mGroupName; }

void UGSOConfigDataInstance::SetTemplate(UGSOConfigData* _ConfigData) {
  mTemplate = _ConfigData;
  if (_ConfigData) mGroupName = _ConfigData->GetGroupName();
}

void UGSOConfigDataInstance::RefreshGroupName() { mGroupName = mTemplate ? mTemplate->GetGroupName() : FName(); }

UBOOL IsAbsentOrStatic(const AActor* _Actor) { return !_Actor || _Actor->bStatic; }
