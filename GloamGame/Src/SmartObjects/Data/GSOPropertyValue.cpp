/*
 * Implements the typed values a smart object is described by: comparing, setting, debug text,
 * saving and loading. A setter keeps the old payload as LastValue where the type has one, and its
 * result says whether a change should be announced; queuing it is left to the caller. Lists own
 * their values and are values themselves, so saving recurses through them. In the saved form each
 * value is a frame of name, kind, size and payload, which lets the loader step over what it does
 * not know.
 */
#include "Data/GSOPropertyValue.h"

#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamInventorySystem.h"
#include "GloamRecordArchives.h"
#include "UnObject.h"

#include <cmath>

namespace {

// A minimum and not a limit: longer names are padded with nothing and are not cut.
constexpr INT DebugNameWidth = 40;
// Characters, not bytes, of the text as written.
INT CountCharacters(const FString& _Text) {
  INT Count = 0;
  // In UTF-8 a continuation byte has 10 as its top bits and is skipped. An e with an acute accent
  // is C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not, so it makes one character.
  for (INT Index = 0; Index < _Text.Len(); ++Index) Count += ((BYTE)(*_Text)[Index] & 0xC0) != 0x80;
  return Count;
}

const TCHAR* SavedText(UBOOL _bSaved) { return _bSaved ? TEXT("True") : TEXT("False"); }
const TCHAR* BoolText(BYTE _Value) { return _Value ? TEXT("True") : TEXT("False"); }

// Exact, with no tolerance. A NaN on either side counts as equal, so SetValue takes an attempt to
// store one as no change.
UBOOL FloatsEqual(FLOAT _A, FLOAT _B) { return _A == _B || std::isnan(_A) || std::isnan(_B); }

// TRUE means changed and to be announced, so FALSE does not prove that the value stayed the same.
// Going from 3 to 7 leaves LastValue 3; setting 7 again returns early and LastValue is still 3.
template <class V, class T> UBOOL SetValue(V& _Value, T _NewValue, UBOOL _bNotify) {
  if (GSOPropertyPayloadEquals(_Value.Value, _NewValue)) return FALSE;
  _Value.LastValue = _Value.Value;
  _Value.Value = _NewValue;
  return _bNotify ? TRUE : FALSE;
}

// A value's payload as bytes of their own: names and references travel as the record archives
// write them, with a name table that starts empty, so skipping one block never confuses another.
TArray<BYTE> WritePayload(FGSOPropertyValue& _Value) {
  TArray<BYTE> Bytes;
  {
    FRecordArchiveWriter Writer(Bytes);
    _Value.Save(Writer);
  }
  return Bytes;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Values.

FString FGSOPropertyValue::GetDebugNameText() const {
  FString Text = FString::Printf(TEXT("  Name: \"%s\","), *Name.ToString());
  // Pads with blanks so the columns after the name line up. A value named Door gives 15 characters
  // and gets 25 blanks.
  for (INT Count = CountCharacters(Text); Count < DebugNameWidth; ++Count) Text += TEXT(" ");
  return Text;
}

void FGSOPropertyValue::AddDebugLine(UGloamDebugDrawComponent* _DebugDraw, const FString& _Text) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_Properties)) return;
  _DebugDraw->AddDebugString(DebugStringKey(this), _Text, FColor::Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
}

UBOOL GSOPropertyPayloadEquals(BYTE _A, BYTE _B) { return _A == _B; }
UBOOL GSOPropertyPayloadEquals(FLOAT _A, FLOAT _B) { return FloatsEqual(_A, _B); }
UBOOL GSOPropertyPayloadEquals(INT _A, INT _B) { return _A == _B; }
UBOOL GSOPropertyPayloadEquals(FName _A, FName _B) { return _A == _B; }
// Each component is judged alone: a NaN in X hides a difference in X, but Y and Z still decide.
UBOOL GSOPropertyPayloadEquals(const FVector& _A, const FVector& _B) {
  return FloatsEqual(_A.X, _B.X) && FloatsEqual(_A.Y, _B.Y) && FloatsEqual(_A.Z, _B.Z);
}

// The last value goes first, then the current one. The loaders below call these same functions,
// because << reads or writes depending on the archive, so the order cannot drift apart between the
// two.
void GSOPropertySavePayload(FArchive& Ar, BYTE& _Last, BYTE& _Value) { Ar << _Last << _Value; }
void GSOPropertySavePayload(FArchive& Ar, FLOAT& _Last, FLOAT& _Value) { Ar << _Last << _Value; }
void GSOPropertySavePayload(FArchive& Ar, INT& _Last, INT& _Value) { Ar << _Last << _Value; }
void GSOPropertySavePayload(FArchive& Ar, FName& _Last, FName& _Value) { Ar << _Last << _Value; }
void GSOPropertySavePayload(FArchive& Ar, FVector& _Last, FVector& _Value) {
  Ar << _Last.X << _Last.Y << _Last.Z << _Value.X << _Value.Y << _Value.Z;
}

// The loaders fill both arguments before they answer. On FALSE these may already be overwritten,
// so a caller that wants to keep the old payload must read into temporaries.
UBOOL GSOPropertyLoadPayload(FArchive& Ar, BYTE& _Last, BYTE& _Value) {
  GSOPropertySavePayload(Ar, _Last, _Value);
  return !Ar.IsError();
}
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FLOAT& _Last, FLOAT& _Value) {
  GSOPropertySavePayload(Ar, _Last, _Value);
  // A NaN would never change again (it equals everything): saves do not bring one in.
  return !Ar.IsError() && std::isfinite(_Last) && std::isfinite(_Value);
}
UBOOL GSOPropertyLoadPayload(FArchive& Ar, INT& _Last, INT& _Value) {
  GSOPropertySavePayload(Ar, _Last, _Value);
  return !Ar.IsError();
}
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FName& _Last, FName& _Value) {
  GSOPropertySavePayload(Ar, _Last, _Value);
  return !Ar.IsError();
}
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FVector& _Last, FVector& _Value) {
  GSOPropertySavePayload(Ar, _Last, _Value);
  // One component that is not finite, in either vector, rejects the whole payload.
  const UBOOL bFinite = std::isfinite(_Last.X) && std::isfinite(_Last.Y) && std::isfinite(_Last.Z) &&
                        std::isfinite(_Value.X) && std::isfinite(_Value.Y) && std::isfinite(_Value.Z);
  return !Ar.IsError() && bFinite;
}

FString GSOPropertyDescribePayload(INT _Kind, BYTE _Last, BYTE _Value, UBOOL _bSaved) {
  // Bools and bytes share this overload because both are stored as BYTE; the kind alone decides
  // between True/False and a number.
  if (_Kind == GSOPROP_Bool) {
    return FString::Printf(TEXT("%s     LastValue: \"%s\",     Value: \"%s\",     Saved: %s"), TEXT(""), BoolText(_Last),
                           BoolText(_Value), SavedText(_bSaved));
  }
  return FString::Printf(TEXT("%s     LastValue: \"%i\",     Value: \"%i\",     Saved: %s"), TEXT(""), (INT)_Last,
                         (INT)_Value, SavedText(_bSaved));
}

FString GSOPropertyDescribePayload(INT /*_Kind*/, FLOAT _Last, FLOAT _Value, UBOOL _bSaved) {
  return FString::Printf(TEXT("%s     LastValue: \"%0.3f\",     Value: \"%0.3f\",     Saved: %s"), TEXT(""), _Last, _Value,
                         SavedText(_bSaved));
}

FString GSOPropertyDescribePayload(INT /*_Kind*/, INT _Last, INT _Value, UBOOL _bSaved) {
  return FString::Printf(TEXT("%s     LastValue: \"%i\",     Value: \"%i\",     Saved: %s"), TEXT(""), _Last, _Value,
                         SavedText(_bSaved));
}

FString GSOPropertyDescribePayload(INT /*_Kind*/, FName _Last, FName _Value, UBOOL _bSaved) {
  return FString::Printf(TEXT("%s     LastValue: \"%s\",     Value: \"%s\",     Saved: %s"), TEXT(""), *_Last.ToString(),
                         *_Value.ToString(), SavedText(_bSaved));
}

FString GSOPropertyDescribePayload(INT /*_Kind*/, const FVector& _Last, const FVector& _Value, UBOOL _bSaved) {
  return FString::Printf(TEXT("%s     LastValue: \"(%f, %f, %f)\",    Value: \"(%f, %f, %f)\",     Saved: %s"), TEXT(""),
                         _Last.X, _Last.Y, _Last.Z, _Value.X, _Value.Y, _Value.Z, SavedText(_bSaved));
}

// ----------------------------------------------------------------------------------------------
// Objects.

FGSOPropertyObject::FGSOPropertyObject(FName _Name, UObject* _Value, UClass* _ObjectClass)
    : FGSOPropertyValue(_Name), Value(_Value), ObjectClass(_ObjectClass ? _ObjectClass : UObject::StaticClass()) {}

// Compares which object is referred to, not its contents, and leaves out the property's name and
// class.
UBOOL FGSOPropertyObject::IsEqual(const FGSOPropertyValue* _Other) const {
  return _Other && _Other->GetType() == GSOPROP_Object && static_cast<const FGSOPropertyObject*>(_Other)->Value == Value;
}

void FGSOPropertyObject::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const {
  const FString Object = Value ? Value->GetName() : FString(TEXT("NULL"));
  AddDebugLine(_DebugDraw, GetDebugNameText() + FString::Printf(TEXT("%s     Value: \"(%s)\",     Saved: %s"), TEXT(""),
                                                                *Object, SavedText(IsSaved())));
}

void FGSOPropertyObject::Save(FArchive& Ar) { Ar << Value; }

void FGSOPropertyObject::Load(FArchive& Ar) {
  // Read into a local first: a failed read, or an object of the wrong class, leaves the present
  // Value in place. A saved null is accepted and clears it.
  UObject* Loaded = nullptr;
  Ar << Loaded;
  if (Ar.IsError() || (Loaded && !Loaded->IsA(ObjectClass))) return;
  Value = Loaded;
}

void FGSOPropertyObject::AddReferencedObjects(TArray<UObject*>& _Collector, INT /*_Index*/) {
  if (Value) _Collector.AddItem(Value);
}

// Hands over the member itself, so an archive that rewrites references changes this value.
void FGSOPropertyObject::SerializeReferences(FArchive& Ar, INT /*_Index*/) { Ar << Value; }

FGSOPropertyInventory::FGSOPropertyInventory(FName _Name, UGloamInventorySystem* _Inventory)
    : FGSOPropertyObject(_Name, _Inventory, UGloamInventorySystem::StaticClass()) {}

UGloamInventorySystem* FGSOPropertyInventory::GetInventory() const { return Cast<UGloamInventorySystem>(Value); }

// Writes the reference and then the inventory's contents, the second only if there is an
// inventory.
void FGSOPropertyInventory::Save(FArchive& Ar) {
  Ar << Value;
  if (UGloamInventorySystem* Inventory = GetInventory()) Inventory->WriteCheckpointData(Ar);
}

void FGSOPropertyInventory::Load(FArchive& Ar) {
  // The saved reference is read only to get past it. The contents go into the inventory this value
  // already holds; without one they stay unread, which disturbs nothing because the payload is a
  // block of its own.
  UObject* Discarded = nullptr;
  Ar << Discarded;
  if (UGloamInventorySystem* Inventory = GetInventory(); Inventory && !Ar.IsError()) Inventory->ReadCheckpointData(Ar);
}

// ----------------------------------------------------------------------------------------------
// Setters.

UBOOL SetBoolValue(FGSOPropertyBool& _Value, UBOOL _NewValue, UBOOL _bNotify) {
  // The caller's word against the stored byte.
  if ((UBOOL)_Value.Value == _NewValue) return FALSE;
  // Any non-zero word is stored as 1. Since the test above looks at the word as given, a 4 over a
  // stored 1 passes as a change, with both LastValue and Value ending up 1.
  _Value.LastValue = _Value.Value;
  _Value.Value = (BYTE)(_NewValue ? 1 : 0);
  return _bNotify ? TRUE : FALSE;
}

UBOOL SetFloatValue(FGSOPropertyFloat& _Value, FLOAT _NewValue, UBOOL _bNotify) { return SetValue(_Value, _NewValue, _bNotify); }
UBOOL SetIntValue(FGSOPropertyInt& _Value, INT _NewValue, UBOOL _bNotify) { return SetValue(_Value, _NewValue, _bNotify); }
UBOOL SetNameValue(FGSOPropertyName& _Value, FName _NewValue, UBOOL _bNotify) { return SetValue(_Value, _NewValue, _bNotify); }

// No last value is recorded for objects, and the class is not checked here as it is in Load.
UBOOL SetObjectValue(FGSOPropertyObject& _Value, UObject* _NewValue, UBOOL _bNotify) {
  if (_Value.Value == _NewValue) return FALSE;
  _Value.Value = _NewValue;
  return _bNotify ? TRUE : FALSE;
}

// One lambda serves bools and bytes, as both have a byte Value and LastValue. Other types are left
// untouched and give FALSE.
UBOOL SetByteValue(FGSOPropertyValue& _Value, INT _NewValue, UBOOL _bNotify) {
  auto Set = [&](auto& _Byte) -> UBOOL {
    // The whole number is compared but only its low byte is kept. 258 over a stored 2 differs, so
    // it counts as a change and stores 2 again; a bool is not brought down to 0 or 1 here.
    if ((DWORD)_NewValue == (DWORD)_Byte.Value) return FALSE;
    _Byte.LastValue = _Byte.Value;
    _Byte.Value = (BYTE)(_NewValue & 0xFF);
    return _bNotify ? TRUE : FALSE;
  };
  switch (_Value.GetType()) {
    case GSOPROP_Bool: return Set(static_cast<FGSOPropertyBool&>(_Value));
    case GSOPROP_Byte: return Set(static_cast<FGSOPropertyByte&>(_Value));
    default: return FALSE;
  }
}

// ----------------------------------------------------------------------------------------------
// Lists.

FGSOPropertyList::~FGSOPropertyList() {
  // The list owns what it holds. Whoever wants to keep the values has to take them out with
  // ReleaseValues first.
  for (FGSOPropertyValue* Value : mValues) delete Value;
}

// Order counts: the same values in another order make the lists unequal.
UBOOL FGSOPropertyList::IsEqual(const FGSOPropertyValue* _Other) const {
  if (!_Other || _Other->GetType() != GSOPROP_List) return FALSE;
  const FGSOPropertyList& Other = *static_cast<const FGSOPropertyList*>(_Other);
  if (Other.mValues.Num() != mValues.Num()) return FALSE;
  for (INT Index = 0; Index < mValues.Num(); ++Index) {
    // Names are compared here because a value's own IsEqual may look at the payload only, as the
    // object one does.
    if (mValues(Index)->Name != Other.mValues(Index)->Name || !mValues(Index)->IsEqual(Other.mValues(Index))) return FALSE;
  }
  return TRUE;
}

void FGSOPropertyList::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_Properties)) return;
  // Keyed by the array's storage, since the list's own address is the key of the blank line that
  // closes the block.
  _DebugDraw->AddDebugString(DebugStringKey(mValues.GetData()), FString::Printf(TEXT("  Array Name : \"%s\""), *Name.ToString()),
                             FColor::Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  for (const FGSOPropertyValue* Value : mValues) Value->DrawDebug(_DebugDraw);
  _DebugDraw->AddDebugString(DebugStringKey(this), FString(), FColor::White, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
}

void FGSOPropertyList::Save(FArchive& Ar) { SaveGSOPropertyValues(Ar, mValues); }

// The lambda captures nothing so that it converts to a plain function pointer; the list travels as
// the context instead.
void FGSOPropertyList::Load(FArchive& Ar) {
  LoadGSOPropertyValues(
      Ar, [](void* _List, FName _Name) { return static_cast<FGSOPropertyList*>(_List)->FindByName(_Name); }, this);
}

void FGSOPropertyList::Shrink() {
  mValues.Shrink();
  for (FGSOPropertyValue* Value : mValues) Value->Shrink();
}

void FGSOPropertyList::AddReferencedObjects(TArray<UObject*>& _Collector, INT /*_Index*/) {
  for (INT Index = 0; Index < mValues.Num(); ++Index) mValues(Index)->AddReferencedObjects(_Collector, Index);
}

void FGSOPropertyList::SerializeReferences(FArchive& Ar, INT /*_Index*/) {
  for (INT Index = 0; Index < mValues.Num(); ++Index) mValues(Index)->SerializeReferences(Ar, Index);
}

// Takes ownership whatever the outcome. If the name is already there or the list is full, the new
// value is deleted, so after FALSE the caller must not touch its pointer again.
UBOOL FGSOPropertyList::AddValue(FGSOPropertyValue* _Value) {
  if (!_Value) return FALSE;
  if (FindByName(_Value->Name) || mValues.Num() >= MaxValues) {
    delete _Value;
    return FALSE;
  }
  mValues.AddItem(_Value);
  return TRUE;
}

void FGSOPropertyList::ReleaseValues(TArray<FGSOPropertyValue*>& _OutValues) {
  // Ownership passes to the caller. Pointers already in _OutValues are overwritten, not deleted.
  _OutValues = std::move(mValues);
  // Leaves the list surely empty after the move, so its destructor deletes none of the values
  // given away.
  mValues.Empty();
}

FGSOPropertyValue* FGSOPropertyList::FindByName(FName _Name) const {
  for (FGSOPropertyValue* Value : mValues) {
    if (Value->Name == _Name) return Value;
  }
  return nullptr;
}

FGSOPropertyValue* FGSOPropertyList::GetAt(INT _Index) const { return mValues.IsValidIndex(_Index) ? mValues(_Index) : nullptr; }

// ----------------------------------------------------------------------------------------------
// The framed form.

void SaveGSOPropertyValues(FArchive& Ar, const TArray<FGSOPropertyValue*>& _Values) {
  // The count stands ahead of the frames, so they are counted first. This test and the one in the
  // loop below must agree, or a reader would expect the wrong number of frames.
  INT Count = 0;
  for (const FGSOPropertyValue* Value : _Values) Count += Value && Value->IsSaved();
  Ar << Count;
  for (FGSOPropertyValue* Value : _Values) {
    if (!Value || !Value->IsSaved()) continue;
    FName Name = Value->Name;
    BYTE Kind = (BYTE)Value->GetType();
    // Built in memory because the size has to be written before the bytes it measures.
    TArray<BYTE> Payload = WritePayload(*Value);
    INT Size = Payload.Num();
    Ar << Name << Kind << Size;
    Ar.Serialize(Payload.GetData(), Size);
  }
}

// Values are matched by name, so their order may differ and some may be absent. FALSE means the
// framing is broken; values loaded before that point keep what they read, and a value that refuses
// its own payload is not reported.
UBOOL LoadGSOPropertyValues(FArchive& Ar, FGSOPropertyValue* (*_Find)(void* _Context, FName _Name), void* _Context) {
  INT Count = 0;
  Ar << Count;
  if (Ar.IsError() || Count < 0) return FALSE;
  for (INT Index = 0; Index < Count; ++Index) {
    FName Name;
    BYTE Kind = GSOPROP_None;
    INT Size = 0;
    Ar << Name << Kind << Size;
    const SQWORD Left = Ar.TotalSize() - Ar.Tell();
    // Checked before anything is allocated, so a damaged size cannot ask for more than the archive
    // has left: at 90 of 100 bytes a size of 20 fails. An archive with a negative total size is
    // not held to that limit.
    if (Ar.IsError() || Size < 0 || (Ar.TotalSize() >= 0 && Size > Left)) return FALSE;
    TArray<BYTE> Payload;
    Payload.AddZeroed(Size);
    Ar.Serialize(Payload.GetData(), Size);
    if (Ar.IsError()) return FALSE;
    FGSOPropertyValue* Value = _Find(_Context, Name);
    // The payload has already been read at this point, so skipping an unknown, unsaved or retyped
    // value leaves the archive at the next frame.
    if (!Value || !Value->IsSaved() || Value->GetType() != Kind) continue;
    // The value gets a reader over its own bytes, so reading too little or too much cannot shift
    // the frames after it.
    FRecordArchiveReader Reader(Payload);
    Value->Load(Reader);
  }
  return TRUE;
}
