/*
 * Script variables whose int, float or bool value lives in a named attribute of a waypoint instead
 * of in the variable. The getters look the attribute up at each call and return a pointer into it,
 * so script ops read and write it in place; NotifyValueChanged then stamps the attribute with the
 * time of the write. The three classes differ only in their value type and share the template
 * helpers. After loading, the attribute name may be taken over from an older field.
 */
#include "GloamSeqVar_WaypointAttribute.h"

#include "GloamNPCWaypoint.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnInterface.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamSeqVar_WaypointIntAttribute) {
  CONFIG(Engine);
  PROPERTY(mAttributeName, CPF_Edit);
  PROPERTY(mWaypoint, CPF_Edit);
  PROPERTY(mOldAttributeName);
}

IMPLEMENT_CLASS(UGloamSeqVar_WaypointFloatAttribute) {
  CONFIG(Engine);
  PROPERTY(mAttributeName, CPF_Edit);
  PROPERTY(mWaypoint, CPF_Edit);
  PROPERTY(mOldAttributeName);
}

IMPLEMENT_CLASS(UGloamSeqVar_WaypointBoolAttribute) {
  CONFIG(Engine);
  PROPERTY(mAttributeName, CPF_Edit);
  PROPERTY(mWaypoint, CPF_Edit);
  PROPERTY(mOldAttributeName);
}

// These give the getters a non-null address when no attribute is found. Each is one slot for all
// variables of its class, so a value written there is seen by the others as well.
INT UGloamSeqVar_WaypointIntAttribute::GFallbackValue = 0;
FLOAT UGloamSeqVar_WaypointFloatAttribute::GFallbackValue = 0.f;
UBOOL UGloamSeqVar_WaypointBoolAttribute::GFallbackValue = FALSE;

namespace {

// The engine's time stamps run from this offset, so a stamp is never 0.
constexpr DOUBLE WriteTimeOffset = 16777216.0;

// The variable's waypoint and the index of its attribute there when it has one of kind T.
template <class T> T* FindSeqVarAttribute(UObject* _Waypoint, FName _Name, IWaypointInterface*& _OutWaypoint, INT& _OutIndex) {
  // _OutWaypoint is assigned in every case, but _OutIndex only once a waypoint is found, which is
  // why callers start it at INDEX_NONE.
  _OutWaypoint = _Waypoint ? InterfaceCast<IWaypointInterface>(_Waypoint) : nullptr;
  if (!_OutWaypoint) return nullptr;
  _OutIndex = _OutWaypoint->FindAttribute(_Name);
  // A negative index means that no attribute has this name. One of another kind gets past this
  // test and becomes null in the cast below.
  if (_OutIndex < 0) return nullptr;
  // The route's running copy when the waypoint is on one: the value its actions count and set.
  return Cast<T>(_OutWaypoint->GetWaypointAttribute(_OutIndex, TRUE));
}

// For callers that need the attribute but neither its waypoint nor its index.
template <class T> T* FindSeqVarAttribute(UObject* _Waypoint, FName _Name) {
  IWaypointInterface* Waypoint = nullptr;
  INT Index = INDEX_NONE;
  return FindSeqVarAttribute<T>(_Waypoint, _Name, Waypoint, Index);
}

template <class T> void PublishSeqVarValue(UObject* _Waypoint, FName _Name) {
  IWaypointInterface* Waypoint = nullptr;
  INT Index = INDEX_NONE;
  // The lookup serves as a check here: a variable that resolves to the fallback has nothing to
  // stamp. The attribute to stamp is then requested by index, as it need not be the object found.
  if (!FindSeqVarAttribute<T>(_Waypoint, _Name, Waypoint, Index)) return;
  if (UWaypointAttribute* Modified = Waypoint->GetWaypointAttributeToModify(Index)) {
    // Cycles become seconds before the offset is added, so a write 2 seconds into the clock is
    // stamped 16777218.
    Modified->mLastWriteTime = appCycles64() * GSecondsPerCycle + WriteTimeOffset;
  }
}

// Packages saved before the name moved kept it in the old field.
void MoveOldAttributeName(UObject* _Variable, FName& _Name, const FName& _OldName) {
  const UPackage* Package = _Variable->GetOutermost();
  // Only packages older than this version are converted; in newer ones the old field must not
  // overwrite the name.
  if (!Package || Package->GetFileVersion() >= VER_WAYPOINTATTRIBUTE_SEQVAR_NAME) return;
  _Name = _OldName;
  // Marks the package as changed, so that saving it stores the name in its new place.
  _Variable->MarkPackageDirty();
}

}  // namespace

// -- UGloamSeqVar_WaypointIntAttribute ------------------------------------------------------------

INT* UGloamSeqVar_WaypointIntAttribute::GetRef() {
  // The kind has to match as well as the name: a float attribute called mAttributeName leads to
  // the fallback.
  if (UWaypointVariableAttributeInt* Attribute = FindSeqVarAttribute<UWaypointVariableAttributeInt>(mWaypoint, mAttributeName)) {
    return &Attribute->mValue;
  }
  return &GFallbackValue;
}

// Needed after a write through GetRef, which changes the value without updating the attribute's
// time stamp.
void UGloamSeqVar_WaypointIntAttribute::NotifyValueChanged(const UProperty* /*_Property*/) {
  PublishSeqVarValue<UWaypointVariableAttributeInt>(mWaypoint, mAttributeName);
}

void UGloamSeqVar_WaypointIntAttribute::PostLoad() {
  // The base loads first, then the name is converted before the variable is used.
  Super::PostLoad();
  MoveOldAttributeName(this, mAttributeName, mOldAttributeName);
}

// -- UGloamSeqVar_WaypointFloatAttribute ----------------------------------------------------------

FLOAT* UGloamSeqVar_WaypointFloatAttribute::GetFloatRef() {
  // The pointer belongs to the attribute found now, so it should be fetched anew for each use
  // rather than kept.
  if (UWaypointVariableAttributeFloat* Attribute = FindSeqVarAttribute<UWaypointVariableAttributeFloat>(mWaypoint, mAttributeName)) {
    return &Attribute->mValue;
  }
  return &GFallbackValue;
}

void UGloamSeqVar_WaypointFloatAttribute::NotifyValueChanged(const UProperty* /*_Property*/) {
  PublishSeqVarValue<UWaypointVariableAttributeFloat>(mWaypoint, mAttributeName);
}

void UGloamSeqVar_WaypointFloatAttribute::PostLoad() {
  Super::PostLoad();
  MoveOldAttributeName(this, mAttributeName, mOldAttributeName);
}

// -- UGloamSeqVar_WaypointBoolAttribute -----------------------------------------------------------

UBOOL* UGloamSeqVar_WaypointBoolAttribute::GetBoolRef() {
  // A missing waypoint, an unknown name and an attribute of another kind all end at the fallback.
  if (UWaypointVariableAttributeBool* Attribute = FindSeqVarAttribute<UWaypointVariableAttributeBool>(mWaypoint, mAttributeName)) {
    return &Attribute->mValue;
  }
  return &GFallbackValue;
}

void UGloamSeqVar_WaypointBoolAttribute::NotifyValueChanged(const UProperty* /*_Property*/) {
  PublishSeqVarValue<UWaypointVariableAttributeBool>(mWaypoint, mAttributeName);
}

void UGloamSeqVar_WaypointBoolAttribute::PostLoad() {
  Super::PostLoad();
  MoveOldAttributeName(this, mAttributeName, mOldAttributeName);
}
