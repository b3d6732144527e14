/*
 * Runs light-carrying smart objects, the holders that can contain them, and the point light
 * component both use. While a source is contained its own light stays off and the holder's light
 * stands in for it; the bool property mIsContained decides which of the two answers a switch
 * request. Switches arrive as behaviour tree events and either act at once or play a brightness
 * curve, which the component advances in its tick. The component also records its position and
 * effective radius on its owner and notes radii that stray from the exposed templates. Editor
 * hooks mirror the hand-over when a holder's container list is edited.
 */
#include "GSOPointLightSource.h"

#include "GloamDrawLightGameplayRadiusComponent.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOLogicImplementor.h"
#include "GSOPropertyListener.h"
#include "GloamNames.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnMap.h"
#include "UnMapCheck.h"
#include "UnObjPackage.h"

IMPLEMENT_STRUCT(FGloamLightRecord, GloamGame) {
  PROPERTY(mPosition);
  PROPERTY(mRadius);
}
IMPLEMENT_CLASS(UGloamSmartObjectPointLightComponent) {
  CONFIG(Engine);
  PROPERTY(mTransition, CPF_Transient);
  PROPERTY_BOOL(mbTransitionRunning, CPF_Transient);
  PROPERTY(mTransitionElapsed, CPF_Transient);
  PROPERTY(mTransitionBaseBrightness, CPF_Transient);
  PROPERTY(mRadiusLimit, CPF_Edit);
}
IMPLEMENT_CLASS(AGSOPointLightSource) {
  CONFIG(Engine);
  IMPLEMENTS(IGSOBActionNodeListener);
  PROPERTY(mLightComponent, CPF_Transient);
  PROPERTY(mLightConfig, CPF_Transient);
  PROPERTY(mLightDescriptor, CPF_Transient);
  PROPERTY(mLightRecord, CPF_Transient);
  PROPERTY(mContainedListener, CPF_Transient);
  NATIVE(OnPropertyChanged);
}

AGSOPointLightSource::AGSOPointLightSource() {
  Components.AddItem(CreateComponent<UGloamDrawLightGameplayRadiusComponent>(TEXT("GameplayRadius")));
}
IMPLEMENT_CLASS(AGSOPointLightStaticSource) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGSOPointLightSourceHolder) {
  CONFIG(Engine);
  IMPLEMENTS(IGSOBActionNodeListener);
  PROPERTY(mLightComponent, CPF_Transient);
  PROPERTY(mLightConfig, CPF_Transient);
  PROPERTY(mLightDescriptor, CPF_Transient);
  PROPERTY(mLightRecord, CPF_Transient);
}

namespace {

FName LightDefaultGroup() { return FName(TEXT("Default")); }

// The object's bool property; FALSE when it has none of that name.
UBOOL ReadLightBool(AGloamSmartObject* _Object, FName _Name, FName _Group, UBOOL& _OutValue) {
  FGSOPropertyHandle Handle;
  // _OutValue is written only on success, so the caller's default survives a missing object,
  // system or property.
  if (!_Object || !_Object->mSystemComponent || !_Object->mSystemComponent->FindProperty(Handle, _Name, _Group)) return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  // The type tag is what makes the static_cast below valid; a property of another type counts as
  // missing.
  if (Value->GetType() != GSOPROP_Bool) return FALSE;
  _OutValue = static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
  return TRUE;
}

// A missing property and one that is false give the same answer. Callers that must tell them apart
// need ReadLightBool.
UBOOL IsLightBoolTrue(AGloamSmartObject* _Object, FName _Name, FName _Group) {
  UBOOL bValue = FALSE;
  return ReadLightBool(_Object, _Name, _Group, bValue) && bValue;
}

// Its listeners hear of a change.
void WriteLightBool(AGloamSmartObject* _Object, FName _Name, FName _Group, UBOOL _bValue) {
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->mSystemComponent || !_Object->mSystemComponent->FindProperty(Handle, _Name, _Group)) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() != GSOPROP_Bool) return;
  // The change is reported only when SetBoolValue returns true. Reporting reaches the property
  // listeners, so a write to mIsContained can switch a source's light before this call returns.
  if (SetBoolValue(*static_cast<FGSOPropertyBool*>(Value), _bValue, TRUE)) _Object->mSystemComponent->ReportPropertyChange(Value, _Object);
}

UGloamSmartObjectPointLightComponent* FindOwnLightComponent(AGloamSmartObject* _Object) {
  // Null when there is no component of that name or when it is of another class; the switch
  // helpers accept null.
  return Cast<UGloamSmartObjectPointLightComponent>(_Object->FindComponentByName(FName(NAME_Light)));
}

UGSOComponentInstanceLightDescriptor* FindLightInstanceDescriptor(AGloamSmartObject* _Object) {
  const auto* Definition = Cast<UGloamSmartObjectInstanceDefinition>(_Object->GetDefinition());
  if (!Definition) return nullptr;
  for (UGSOComponentInstanceDescriptor* Descriptor : Definition->mInstanceDescriptorList) {
    auto* Light = Cast<UGSOComponentInstanceLightDescriptor>(Descriptor);
    if (Light && Light->mNameId == FName(NAME_Light)) return Light;
  }
  return nullptr;
}

UGSOConfigDataLight* FindLightConfig(AGloamSmartObject* _Object) {
  return _Object->mSystemComponent
             ? Cast<UGSOConfigDataLight>(_Object->mSystemComponent->FindConfigData(UGSOConfigDataLight::StaticClass(), LightDefaultGroup(), FALSE))
             : nullptr;
}

// The listener hears what the object's trees do (pick-ups, put-backs, light switches).
void ListenToLightLogic(AGloamSmartObject* _Object, UObject* _Listener) {
  // Objects whose logic is not a behaviour tree are passed over silently. The listener has to
  // implement IGSOBActionNodeListener.
  auto* Logic = _Object && _Object->mSystemComponent ? Cast<UGSOLogicBTImplementor>(_Object->mSystemComponent->mLogicImplementor) : nullptr;
  if (Logic) Logic->RegisterListener(TScriptInterface<IGSOBActionNodeListener>(_Listener), NAME_None);
}

// At once; a transition still playing would undo it.
void SwitchLightNow(UGloamSmartObjectPointLightComponent* _Light, UBOOL _bOn) {
  if (!_Light) return;
  if (_Light->mbTransitionRunning) {
    // The curve may have left the brightness part-way, say at 1 for a base of 4. Without putting
    // the 4 back, the light would stay dim and the next transition would take 1 as its base.
    _Light->Brightness = _Light->mTransitionBaseBrightness;
    _Light->mbTransitionRunning = 0;
  }
  _Light->SetEnabled(_bOn);
}

// The editor's switch of the enabled bit, shown at once.
void SetLightEnabledBit(UGloamSmartObjectPointLightComponent* _Light, UBOOL _bOn) {
  if (!_Light) return;
  _Light->bEnabled = _bOn ? 1 : 0;
  _Light->ForceUpdate(FALSE);
}

// A player's switch is at once; others play the configuration's transition when it has one.
void SwitchOrTransition(UGloamSmartObjectPointLightComponent* _Light, const UGSOConfigDataLight* _Config, UBOOL _bImmediate, UBOOL _bOn) {
  if (!_Light) return;
  // A curve is picked only for a request that is not immediate and has a configuration. For
  // example, a non-player switch-off with mLightOffTransition set fades, and with it unset goes
  // dark at once.
  UCurve* Transition = !_bImmediate && _Config ? (_bOn ? _Config->mLightOnTransition : _Config->mLightOffTransition) : nullptr;
  if (Transition) {
    // The component is not told whether this is on or off: the curve's last value decides. An off
    // curve therefore has to end at 0 or below, and an on curve above 0.
    _Light->StartTransition(Transition);
  } else {
    SwitchLightNow(_Light, _bOn);
  }
}

void CollectLightContainers(AGloamSmartObject* _Object, TArray<UGSOConfigDataContainerInstance*>& _Out) {
  for (UGSOConfigDataInstance* Instance : _Object->mConfigDataInstanceList) {
    if (auto* Container = Cast<UGSOConfigDataContainerInstance>(Instance)) _Out.AddItem(Container);
  }
}

UBOOL IsConfigDataInstanceList(const UProperty* _Property) {
  // Matched by the property's name, so renaming mConfigDataInstanceList would silently stop the
  // holder's editor hooks.
  return _Property && _Property->GetFName() == FName(TEXT("mConfigDataInstanceList"));
}

UBOOL IsLightSourceOrHolder(const AActor* _Actor) {
  return _Actor && (_Actor->IsA(AGSOPointLightSource::StaticClass()) || _Actor->IsA(AGSOPointLightSourceHolder::StaticClass()));
}

// 0 means no override. Source and holder each keep their own field, so each class is tried in
// turn.
WORD RadiusOverrideOf(const AActor* _Actor) {
  if (const auto* Source = Cast<AGSOPointLightSource>(_Actor)) return Source->mRadiusOverride;
  if (const auto* Holder = Cast<AGSOPointLightSourceHolder>(_Actor)) return Holder->mRadiusOverride;
  return 0;
}

FGloamLightRecord* LightRecordOf(AActor* _Actor) {
  if (auto* Source = Cast<AGSOPointLightSource>(_Actor)) return &Source->mLightRecord;
  if (auto* Holder = Cast<AGSOPointLightSourceHolder>(_Actor)) return &Holder->mLightRecord;
  return nullptr;
}

// The light-quality test of the radius check: a radius that reaches something and is finite.
UBOOL PassesLightQuality(FLOAT _Radius, INT /*_QualityLevel*/) { return _Radius > 0.f && _Radius < 3.4e38f; }

// Package name -> the actors recorded under it, each once.
TMap<FString, TArray<FString>>& RecordedMismatches() {
  // One table for the whole process, created on first use and kept until
  // ClearRecordedLightRadiusMismatches empties it.
  static TMap<FString, TArray<FString>> Table;
  return Table;
}

FString OuterPackageName(const AActor* _Actor) {
  const UObject* Package = _Actor ? _Actor->GetOutermost() : nullptr;
  return Package ? Package->GetName() : FString(TEXT("<uninitialized>"));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The light component.

void UGloamSmartObjectPointLightComponent::StartTransition(UCurve* _Transition) {
  // The base is taken only when no transition is running. If a light of base 4 is faded to 2 and a
  // new curve starts, the base stays 4; taking 2 would make the light dimmer with each
  // interruption.
  if (!mbTransitionRunning) mTransitionBaseBrightness = Brightness;
  mTransition = _Transition;
  mbTransitionRunning = 1;
  mTransitionElapsed = 0.f;
  // Enabled for a switch-off as well, since the fade has to be visible. TickTransition settles the
  // final state.
  SetEnabled(TRUE);
  // Applies the curve's first value now, so a fade-in does not show a flash of full brightness
  // before the next tick.
  if (mTransition) Brightness = mTransitionBaseBrightness * mTransition->GetSafeValueAt(0.f);
}

void UGloamSmartObjectPointLightComponent::TickTransition(FLOAT _DeltaSeconds) {
  if (!mbTransitionRunning) return;
  mTransitionElapsed += _DeltaSeconds;
  // Without a curve the end is 0, so the transition finishes on its first tick and leaves the
  // light disabled.
  const FLOAT End = mTransition ? mTransition->GetLastKeyTime() : 0.f;
  // With a last key at 2 seconds and ticks of 0.5, the curve is followed at 0.5, 1 and 1.5; the
  // tick that reaches 2 finishes it.
  if (mTransition && mTransitionElapsed < End) {
    Brightness = mTransitionBaseBrightness * mTransition->GetSafeValueAt(mTransitionElapsed);
    return;
  }
  mbTransitionRunning = 0;
  // The base brightness comes back whatever the curve ended on: an on curve ending at 0.8 leaves
  // the light at its full base. After a switch-off the light is disabled with its base ready for
  // the next use.
  Brightness = mTransitionBaseBrightness;
  SetEnabled(mTransition && mTransition->GetSafeValueAt(End) > 0.f);
}

void UGloamSmartObjectPointLightComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  TickTransition(_DeltaSeconds);
}

void UGloamSmartObjectPointLightComponent::UpdateTransform() {
  Super::UpdateTransform();
  AActor* Owner = GetOwner();
  // LightRecordOf knows the same two classes as IsLightSourceOrHolder, which is why its result is
  // used below without a null test. A further light class has to be added to both helpers.
  if (!Owner || !Owner->IsA(AGloamSmartObject::StaticClass()) || !IsLightSourceOrHolder(Owner)) return;
  FGloamLightRecord* Record = LightRecordOf(Owner);
  Record->mPosition = GetOrigin();
  Record->mRadius = GetLightRadius(Owner);
  // Checked on each transform update, so CheckLightRadius has to avoid repeating its messages.
  CheckLightRadius(Owner, Record->mRadius);
}

FLOAT UGloamSmartObjectPointLightComponent::GetLightRadius(AActor* _Actor) {
  if (!_Actor) return 0.f;
  // An override wins outright: neither the configured scale nor the component's limit is applied
  // to it.
  if (const WORD Override = RadiusOverrideOf(_Actor); Override > 0) return Override;
  UPointLightComponent* Light = nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    // The first point light in the component list counts, and it may be of any derived class.
    if ((Light = Cast<UPointLightComponent>(Component)) != nullptr) break;
  }
  if (!Light) return 0.f;
  FLOAT Scale = 1.f;
  if (auto* Object = Cast<AGloamSmartObject>(_Actor)) {
    if (const UGSOConfigDataLight* Config = FindLightConfig(Object)) Scale = Config->mRadiusScale;
  }
  // With radius 1000 and scale 1.5 this is 1500; a limit of 1200 set on the game's own component
  // then cuts it to 1200.
  FLOAT Radius = Light->Radius * Scale;
  // The limit only counts on the game's own light, and only when it is set.
  if (const auto* Own = Cast<UGloamSmartObjectPointLightComponent>(Light); Own && Own->mRadiusLimit > 0.f) Radius = Min(Radius, Own->mRadiusLimit);
  return Radius;
}

UBOOL UGloamSmartObjectPointLightComponent::CheckLightRadius(AActor* _Actor, FLOAT _Radius) {
  auto* Object = Cast<AGloamSmartObject>(_Actor);
  if (!Object) return TRUE;
  FLOAT Largest = 0.f;
  for (UGSOComponentDescriptor* Descriptor : Object->mExposedDescriptorList) {
    if (!Cast<UGSOComponentLightExposedDescriptor>(Descriptor)) continue;
    // Of all exposed light templates the largest radius is the reference. Descriptors without a
    // point light template leave it alone.
    if (const auto* Template = Cast<UPointLightComponent>(Descriptor->mComponentTemplate)) Largest = Max(Largest, Template->Radius);
  }
  // A zero, negative, infinite or not-a-number radius fails here. The level passed is not read.
  const UBOOL bQuality = PassesLightQuality(_Radius, 2);
  // A reference of 0 means there is nothing to compare with, which passes. For a reference of
  // 1000, 1200 still passes and 1201 is recorded, as is any radius that fails the quality test.
  if (Largest == 0.f || (Abs(Largest - _Radius) <= 200.f && bQuality)) return TRUE;
  const FString Package = OuterPackageName(_Actor);
  TArray<FString>* Found = RecordedMismatches().Find(Package);
  // An existing list is reused, because setting the key again would replace the names already
  // recorded for the package.
  TArray<FString>& Names = Found ? *Found : RecordedMismatches().Set(Package, TArray<FString>());
  const FString Name = _Actor->GetName();
  // The message is added only the first time an actor is recorded. A radius that is merely too far
  // from the reference is recorded without one; the result is FALSE in both cases.
  if (Names.FindItemIndex(Name) == INDEX_NONE) {
    Names.AddItem(Name);
    if (!bQuality) {
      FMapCheck::Add(MCTYPE_LightingSeverity, _Actor,
                     *FString::Printf(TEXT("%s: light radius %.1f fails the light quality"), *Name, _Radius), MAPCHECK_Category,
                     TEXT(""));
    }
  }
  return FALSE;
}

UBOOL UGloamSmartObjectPointLightComponent::IsLightRadiusMismatchRecorded(const AActor* _Actor) {
  // Looked up by package and actor name, not by pointer, so a renamed actor no longer matches its
  // entry.
  const TArray<FString>* Names = _Actor ? RecordedMismatches().Find(OuterPackageName(_Actor)) : nullptr;
  return Names && Names->FindItemIndex(_Actor->GetName()) != INDEX_NONE;
}

// After this the same actors can be recorded, and their messages added, again.
void UGloamSmartObjectPointLightComponent::ClearRecordedLightRadiusMismatches() { RecordedMismatches().Empty(); }

// ----------------------------------------------------------------------------------------------
// The light source.

void AGSOPointLightSource::CheckForErrors() {
  Super::CheckForErrors();
  if (!mDefinition) return;
  TArray<UGSOConfigData*> ConfigData;
  CollectDefinitionConfigData(ConfigData);
  for (UGSOConfigData* Entry : ConfigData) {
    // One light configuration anywhere in the definition's data is enough.
    if (Cast<UGSOConfigDataLight>(Entry)) return;
  }
  FMapCheck::Add(MCTYPE_ERROR, this, TEXT("GSOPointLightSource: Missing GSOConfigDataLight"), MAPCHECK_Category, TEXT(""));
}

void AGSOPointLightSource::OnSmartObjectInitializing(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializing(_SmartObject);
  // Found in this first phase because the later ones, and a holder that contains this source, work
  // through mLightComponent.
  mLightComponent = FindOwnLightComponent(this);
}

void AGSOPointLightSource::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitialized(_SmartObject);
  if (!mSystemComponent) return;
  ListenToLightLogic(this, this);
  mLightConfig = FindLightConfig(this);
  // The listener object is made once and reused if initialization runs again.
  if (!mContainedListener) {
    mContainedListener = ConstructObject<UGSOPropertyListener>(this);
    mContainedListener->__OnValueChanged__Delegate.Bind(this, FName(NAME_OnPropertyChanged));
  }
  mSystemComponent->RegisterPropertyListener(FName(NAME_mIsContained), mContainedListener, LightDefaultGroup());
  mLightDescriptor = FindLightInstanceDescriptor(this);
}

void AGSOPointLightSource::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
  if (!mSystemComponent) return;
  // These handles are kept for later: ApplyContainedState reads mIsLitHandle when the source
  // leaves its holder.
  mSystemComponent->FindProperty(mIsLitHandle, FName(NAME_mIsLit), LightDefaultGroup());
  mSystemComponent->FindProperty(mIsPickedUpHandle, FName(NAME_mIsPickedUp), LightDefaultGroup());
}

void AGSOPointLightSource::OnPropertyChanged(AActor* /*_Owner*/, UObject* /*_Instigator*/, FName _ArrayName, FName _PropertyName) {
  if (_PropertyName != FName(NAME_mIsContained) || !mSystemComponent) return;
  FGSOPropertyHandle Contained;
  // The notification carries only names, so the property is looked up again, with the array name
  // as its group.
  if (mSystemComponent->FindProperty(Contained, _PropertyName, _ArrayName)) ApplyContainedState(Contained);
}

void AGSOPointLightSource::ApplyContainedState(const FGSOPropertyHandle& _Contained) {
  const FGSOPropertyValue* Value = _Contained.GetValue();
  if (!mLightComponent || Value->GetType() != GSOPROP_Bool) return;
  // Contained always means dark. Once released, the light follows mIsLit, which containing does
  // not change: a source that was lit when put in lights up again when taken out.
  if (static_cast<const FGSOPropertyBool*>(Value)->Value) {
    SwitchLightNow(mLightComponent, FALSE);
    return;
  }
  const FGSOPropertyValue* Lit = mIsLitHandle.GetValue();
  SwitchLightNow(mLightComponent, Lit->GetType() == GSOPROP_Bool && static_cast<const FGSOPropertyBool*>(Lit)->Value);
}

void AGSOPointLightSource::OnLightSwitchRequest(const FGSOBActionNodeEvent& _Request, UBOOL _bOn) {
  // Held, its holder carries the light.
  if (IsLightBoolTrue(this, FName(NAME_mIsContained), _Request.Group)) return;
  // The event's bPlayer flag is what makes the switch immediate.
  SwitchOrTransition(mLightComponent, mLightConfig, _Request.bPlayer, _bOn);
}

UBOOL AGSOPointLightSource::IsLightTransitionRunning() const { return mLightComponent && mLightComponent->mbTransitionRunning; }

// ----------------------------------------------------------------------------------------------
// The holder.

void AGSOPointLightSourceHolder::CheckForErrors() {
  Super::CheckForErrors();
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  // The container count is settled first, so that the object checks below can rely on there being
  // exactly one list, at index 0.
  if (Containers.Num() == 0) {
    FMapCheck::Add(MCTYPE_ERROR, this, TEXT("GSOPointLightSourceHolder: Missing GSOConfigDataContainer"), MAPCHECK_Category, TEXT(""));
    return;
  }
  if (Containers.Num() > 1) {
    FMapCheck::Add(MCTYPE_ERROR, this, TEXT("GSOPointLightSourceHolder: Can only contain 1 GSOConfigDataContainer"), MAPCHECK_Category,
                   TEXT(""));
    return;
  }
  const TArray<FGSOContainedObject>& Objects = Containers[0]->mObjectList;
  for (INT i = 0; i < Objects.Num(); ++i) {
    if (!Objects[i].mObject) {
      FMapCheck::Add(MCTYPE_ERROR, this,
                     *FString::Printf(TEXT("GSOPointLightSourceHolder: GSOConfigDataContainer contain an invalid object at index %d"), i),
                     MAPCHECK_Category, TEXT(""));
    } else if (!Objects[i].mObject->IsA(AGSOPointLightSource::StaticClass())) {
      // The message is the editor's, spelling and all.
      const TCHAR* Format =
          TEXT("GSOPointLightSourceHolder: GSOConfigDataContainer contain an invalid object at index %d, it can only contain GSOPointLightSource smart obejct");
      FMapCheck::Add(MCTYPE_ERROR, this, *FString::Printf(Format, i), MAPCHECK_Category, TEXT(""));
    }
  }
}

void AGSOPointLightSourceHolder::PreEditChangeProperty(UProperty* PropertyAboutToChange) {
  Super::PreEditChangeProperty(PropertyAboutToChange);
  if (!IsConfigDataInstanceList(PropertyAboutToChange) || !mDefinition || mConfigDataInstanceList.Num() == 0) return;
  // Emptied before the early return below, so that an older snapshot cannot be compared with this
  // edit.
  mContainerSnapshot.Empty();
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  if (Containers.Num() == 0) return;
  // Remembers the contained objects before the edit. PostEditChangeProperty compares against this
  // list, as the property itself then holds only the new contents.
  for (const FGSOContainedObject& Contained : Containers[0]->mObjectList) mContainerSnapshot.AddItem(Contained.mObject);
}

void AGSOPointLightSourceHolder::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!IsConfigDataInstanceList(PropertyChangedEvent.Property)) return;
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  TArray<AActor*> Objects;
  if (Containers.Num() > 0) {
    for (const FGSOContainedObject& Contained : Containers[0]->mObjectList) Objects.AddItem(Contained.mObject);
  }
  // In the editor no start of play has kept the component yet.
  UGloamSmartObjectPointLightComponent* Own = FindOwnLightComponent(this);
  // The counts tell the direction of the edit. Going from one source to two, the one not in the
  // snapshot goes dark and the holder's light comes on.
  if (Objects.Num() > mContainerSnapshot.Num()) {
    // A source put in gives its light to the holder.
    for (AActor* Object : Objects) {
      auto* Source = Cast<AGSOPointLightSource>(Object);
      if (!Source || mContainerSnapshot.ContainsItem(Object)) continue;
      SetLightEnabledBit(FindOwnLightComponent(Source), FALSE);
      SetLightEnabledBit(Own, TRUE);
    }
  } else {
    // A source taken out lights again, the holder goes dark.
    for (AActor* Object : mContainerSnapshot) {
      auto* Source = Cast<AGSOPointLightSource>(Object);
      // Sources still in the list keep their state; only those that have left it are lit again.
      if (!Source || Objects.ContainsItem(Object)) continue;
      SetLightEnabledBit(FindOwnLightComponent(Source), TRUE);
      SetLightEnabledBit(Own, FALSE);
    }
  }
  // The snapshot serves one edit only.
  mContainerSnapshot.Empty();
}

void AGSOPointLightSourceHolder::OnSmartObjectInitializing(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializing(_SmartObject);
  mLightComponent = FindOwnLightComponent(this);
}

void AGSOPointLightSourceHolder::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitialized(_SmartObject);
  if (!mSystemComponent) return;
  mLightConfig = FindLightConfig(this);
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  for (UGSOConfigDataContainerInstance* Container : Containers) {
    for (const FGSOContainedObject& Contained : Container->mObjectList) {
      auto* Object = Cast<AGloamSmartObject>(Contained.mObject);
      if (!Object || !Object->IsConstructionValid()) continue;
      // The source's component is null until its own OnSmartObjectInitializing has run, and
      // SwitchLightNow then does nothing.
      if (auto* Source = Cast<AGSOPointLightSource>(Object)) SwitchLightNow(Source->mLightComponent, FALSE);
      WriteLightBool(Object, FName(NAME_mIsContained), LightDefaultGroup(), TRUE);
      // The holder takes over the lit state of what it contains. With several contained objects
      // each one sets it in turn, so the last one decides.
      SwitchLightNow(mLightComponent, IsLightBoolTrue(Object, FName(NAME_mIsLit), LightDefaultGroup()));
      // Requests raised by the contained object's own tree have to reach the holder as well, since
      // the source ignores them while contained.
      ListenToLightLogic(Object, this);
      if (UPrimitiveComponent* Mesh = Object->GetMainMesh()) Mesh->SetHiddenGame(TRUE);
    }
  }
  // The holder's own tree is listened to as well, and the same three handlers serve both.
  ListenToLightLogic(this, this);
}

void AGSOPointLightSourceHolder::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
  mLightDescriptor = FindLightInstanceDescriptor(this);
}

void AGSOPointLightSourceHolder::OnLightTaken(const FGSOBActionNodeEvent& _Request) {
  auto* Object = Cast<AGloamSmartObject>(_Request.Owner);
  if (!Object) return;
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  // Removal repeats until ContainsObject says no, so an object listed more than once leaves no
  // entry behind.
  for (UGSOConfigDataContainerInstance* Container : Containers) {
    while (Container->ContainsObject(Object)) Container->RemoveObject(Object);
  }
  // When the group is Default, this change reaches the source's property listener, and
  // ApplyContainedState lights the source again if mIsLit is set.
  WriteLightBool(Object, FName(NAME_mIsContained), _Request.Group, FALSE);
  // The holder is free for a put-back once its light is taken; OnLightPutBack sets this to FALSE
  // again.
  WriteLightBool(this, FName(NAME_mAvailableForPutBack), LightDefaultGroup(), TRUE);
  SwitchLightNow(mLightComponent, FALSE);
}

void AGSOPointLightSourceHolder::OnLightPutBack(const FGSOBActionNodeEvent& _Request) {
  auto* Object = Cast<AGloamSmartObject>(_Request.Owner);
  if (!Object) return;
  TArray<UGSOConfigDataContainerInstance*> Containers;
  CollectLightContainers(this, Containers);
  for (UGSOConfigDataContainerInstance* Container : Containers) {
    // The test keeps a repeated event from listing the object twice.
    if (!Container->ContainsObject(Object)) Container->AddObject(Object, FName(TEXT("Container01")));
  }
  // For the Default group this darkens the source through its property listener, before the
  // holder's light comes on below.
  WriteLightBool(Object, FName(NAME_mIsContained), _Request.Group, TRUE);
  Object->SetHidden(TRUE);
  WriteLightBool(this, FName(NAME_mAvailableForPutBack), LightDefaultGroup(), FALSE);
  SwitchLightNow(mLightComponent, TRUE);
}

void AGSOPointLightSourceHolder::OnLightSwitchRequest(const FGSOBActionNodeEvent& _Request, UBOOL _bOn) {
  // Only the light of a source it holds.
  auto* Object = Cast<AGloamSmartObject>(_Request.Owner);
  // This is the opposite of the test in the source's handler. Both hear the contained source's
  // tree, so for one request either the source or its holder acts, not both.
  if (!Object || !IsLightBoolTrue(Object, FName(NAME_mIsContained), _Request.Group)) return;
  SwitchOrTransition(mLightComponent, mLightConfig, _Request.bPlayer, _bOn);
}

UBOOL AGSOPointLightSourceHolder::IsLightTransitionRunning() const { return mLightComponent && mLightComponent->mbTransitionRunning; }

void RegisterSmartObjectLightSourceNatives(FNativePackageContents& P) {
  // Lists the types set up by the macros above, plus UGloamDrawLightGameplayRadiusComponent, which
  // the AGSOPointLightSource constructor creates.
  P.Struct<FGloamLightRecord>();
  P.Class<UGloamSmartObjectPointLightComponent>();
  P.Class<UGloamDrawLightGameplayRadiusComponent>();
  P.Class<AGSOPointLightSource>();
  P.Class<AGSOPointLightStaticSource>();
  P.Class<AGSOPointLightSourceHolder>();
}
