/*
 * Flattens the values of a broadcast message into the key and value pairs of a metric record.
 * EncodeMetricParameter picks the form by the value's kind; an object is written as pointer, name
 * and class, followed by further details if it is an actor or an objective. Keys are built in one
 * static buffer, so a key holds only until the next call of Key, and two threads must not encode
 * at the same time.
 */
#include "GloamGameplayMetricParameters.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamObjective.h"
#include "GloamPawn_NPC.h"
#include "MetricAppender.h"
#include "UnActor.h"

#include <cstdio>
#include <string>

namespace {

// An index outside the table gives an empty text instead of a read past the end; 4 is already
// outside a table of four.
const ANSICHAR* TableText(const ANSICHAR* const* _Table, INT _Count, INT _Index) {
  return _Index >= 0 && _Index < _Count ? _Table[_Index] : "";
}

// The key of parameter _Index. One buffer for every encoder, as the telemetry's format has it;
// bounded, so an overlong prefix or tag is cut rather than written past it.
const ANSICHAR* Key(INT _Index, const ANSICHAR* _Prefix, const ANSICHAR* _Tag) {
  static ANSICHAR Buffer[METRICPARAM_MaxKeyLength + 1];
  // Index 2 with ACTOR_ and VECTOR_X gives parameter_2_ACTOR_VECTOR_X. The size includes the
  // closing zero, hence the extra byte in the buffer.
  std::snprintf(Buffer, sizeof(Buffer), "parameter_%d_%s%s", _Index, _Prefix, _Tag);
  return Buffer;
}

void EncodeName(FMetric& _Record, FName _Name, INT _Index, const ANSICHAR* _Prefix) {
  std::string Text = _Name.ToString().GetStdString();
  // Done only for longer texts, since resize would pad a shorter one with zero characters.
  if ((INT)Text.size() > METRICPARAM_MaxNameLength) Text.resize(METRICPARAM_MaxNameLength);
  _Record.SetString(Key(_Index, _Prefix, "NAME_STRING"), Text.c_str());
  _Record.SetInt(Key(_Index, _Prefix, "NAME_INDEX"), _Name.GetIndex());
}

void SetPointer(FMetric& _Record, const ANSICHAR* _Key, const void* _Pointer) {
  _Record.SetUInt64(_Key, (QWORD)(PTRINT)_Pointer);
}

}  // namespace

// In these tables the position is the value, so an entry put in the middle renames all those after
// it, and the count passed must change with the table.
const ANSICHAR* GetNPCMainTypeName(INT _Type) {
  static const ANSICHAR* const Types[] = {"Uninitialized", "Unarmed", "Melee", "Ranged"};
  return TableText(Types, 4, _Type);
}

const ANSICHAR* GetNPCSubTypeName(INT _Type) {
  static const ANSICHAR* const SubTypes[] = {"Uninitialised", "Civilian", "Rookie", "Experienced", "Crossbow",
                                            "BarricadeShield", "Captain", "Freak", "RVK"};
  return TableText(SubTypes, 9, _Type);
}

const ANSICHAR* GetObjectiveStateName(INT _State) {
  static const ANSICHAR* const States[] = {"Active", "Canceled", "Failed", "Completed", "Invalid"};
  return TableText(States, 5, _State);
}

// The actor must not be null. Rotations go out in the engine's own units, 65536 to a full turn, so
// 16384 is a quarter turn.
void EncodeMetricActor(FMetric& _Record, const AActor* _Actor, INT _Index) {
  _Record.SetFloat(Key(_Index, "ACTOR_", "VECTOR_X"), _Actor->Location.X);
  _Record.SetFloat(Key(_Index, "ACTOR_", "VECTOR_Y"), _Actor->Location.Y);
  _Record.SetFloat(Key(_Index, "ACTOR_", "VECTOR_Z"), _Actor->Location.Z);
  _Record.SetInt(Key(_Index, "ACTOR_", "ROTATOR_Pitch"), _Actor->Rotation.Pitch);
  _Record.SetInt(Key(_Index, "ACTOR_", "ROTATOR_Yaw"), _Actor->Rotation.Yaw);
  _Record.SetInt(Key(_Index, "ACTOR_", "ROTATOR_Roll"), _Actor->Rotation.Roll);
  if (const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor))) {
    // The main type comes from mNPCVariant and the subtype from mNPCKind.
    _Record.SetString(Key(_Index, "", "NPC_MAINTYPE"), GetNPCMainTypeName(NPC->mNPCVariant));
    _Record.SetString(Key(_Index, "", "NPC_SUBTYPE"), GetNPCSubTypeName(NPC->mNPCKind));
  }
}

void EncodeMetricObjective(FMetric& _Record, const UGloamObjectiveBase* _Objective, INT _Index) {
  const FGloamTessitId Phase = _Objective->GetCurrentVariant();
  _Record.SetString(Key(_Index, "OBJECTIVE_CURRENT_PHASE_", "TESSITID_SECTION"), Phase.mSection);
  _Record.SetString(Key(_Index, "OBJECTIVE_CURRENT_PHASE_", "TESSITID_KEY"), Phase.mKey);
  // The state's key is not the parameter's: two objectives write it twice.
  _Record.SetString("OBJECTIVE_STATE", GetObjectiveStateName(GetObjectiveState(_Objective)));
}

void EncodeMetricObject(FMetric& _Record, const UObject* _Object, INT _Index) {
  // Written for null too, as 0, so the parameter still shows up in the record.
  SetPointer(_Record, Key(_Index, "OBJECT_", "POINTER"), _Object);
  if (!_Object) return;
  static const FName Uninitialized(TEXT("<uninitialized>"));
  const FName Name = _Object->GetFName();
  EncodeName(_Record, Name.IsNone() ? Uninitialized : Name, _Index, "OBJECT_");
  const FName ClassName = _Object->GetClass() ? _Object->GetClass()->GetFName() : NAME_None;
  EncodeName(_Record, ClassName.IsNone() ? Uninitialized : ClassName, _Index, "OBJECT_CLASS_");
  UObject* Mutable = const_cast<UObject*>(_Object);
  if (const AActor* Actor = Cast<AActor>(Mutable)) EncodeMetricActor(_Record, Actor, _Index);
  else if (const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(Mutable)) EncodeMetricObjective(_Record, Objective, _Index);
}

// A missing slot or a kind without a case adds nothing. The tag names the type, so an integer in
// slot 0 gets the key parameter_0_INT.
void EncodeMetricParameter(FMetric& _Record, const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  if (!Value) return;
  switch (Value->Kind) {
    case BVK_Boolean: _Record.SetBool(Key(_Index, "", "UBOOL"), Value->GetBoolean()); break;
    case BVK_Integer: _Record.SetInt(Key(_Index, "", "INT"), Value->GetInteger()); break;
    case BVK_Float: _Record.SetFloat(Key(_Index, "", "FLOAT"), Value->GetFloat()); break;
    case BVK_Name: EncodeName(_Record, Value->GetName(), _Index, ""); break;
    case BVK_String: _Record.SetString(Key(_Index, "", "STRING"), FString(Value->GetString())); break;
    case BVK_Object: EncodeMetricObject(_Record, Value->GetObject(), _Index); break;
    case BVK_Pointer: SetPointer(_Record, Key(_Index, "", "POINTER"), Value->GetPointer()); break;
    default: break;
  }
}
