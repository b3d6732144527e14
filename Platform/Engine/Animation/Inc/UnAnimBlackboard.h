// Animation blackboards: the named variables through which game code and an animation tree talk.
//
// A tree instance owns two: the input blackboard, which game code writes and nodes read (a speed,
// a direction, a bone index), and the output blackboard, in which nodes publish their state (their
// relevance and weight) for game code to read. A variable has a 32-bit key, a fixed size and an
// offset into the blackboard's data; entries are kept in ascending key order. Nodes bind to a
// variable once, by its offset, and read it each update; a variable a node needs that does not
// exist yet is added with the node's default value.
//
// Keys come from input names. A name that begins with "./" is taken relative to the sub-tree
// that holds the node: "./Speed" under the sub-tree path "Legs" is "Legs/Speed"; a path of "//"
// counts as empty. Any other name stands as it is. Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

// Entry flags of the input blackboard.
enum : DWORD {
  // Written with a new value since a listening node last looked.
  ANIMVAR_Changed = 0x1,
};

// The value types of typed writes, for readers that do not know a variable's binder.
enum EAnimValueType : BYTE {
  ANIMVALUE_None = 0,
  ANIMVALUE_Bool = 1,  // a 32-bit 0 or 1
  ANIMVALUE_Int = 2,
  ANIMVALUE_Float = 3,
  ANIMVALUE_Name = 4,
  ANIMVALUE_Vector2D = 5,
};

// A published node state: the output blackboard's 8-byte value of a node that publishes.
struct FAnimPublishedNodeState {
  DWORD Flags = 0;  // bit 0: relevant
  FLOAT Weight = 0.f;
};
enum : DWORD { ANIMPUBLISH_Relevant = 0x1 };

// The name an input name stands for under a sub-tree path.
FString ResolveAnimInputName(const TCHAR* InputName, const TCHAR* SubTreePath);
// The key of a (resolved) input name; 0 for None. Names that differ only in case share a key.
DWORD GetAnimInputKey(FName ResolvedName);
DWORD ResolveAnimInputKey(FName InputName, const TCHAR* SubTreePath);
// The name of a key; None for 0 or an unknown key.
FName GetAnimInputName(DWORD Key);

struct FAnimBlackboardEntry {
  DWORD Key = 0;
  DWORD Flags = 0;
  INT Offset = 0;
  INT Size = 0;
  // What a typed write stored (EAnimValueType); None for variables only sized.
  BYTE ValueType = 0;
};

class FAnimBlackboard {
public:
  // The entry of a key; INDEX_NONE when there is none.
  INT FindEntry(DWORD Key) const;
  // The offset of a variable of Size bytes, added with Initial (Size bytes, or zeros) when it does
  // not exist; INDEX_NONE for key 0, a size of 0 or above 128, or an existing variable of another size.
  INT FindOrAdd(DWORD Key, INT Size, const void* Initial);

  // Writes a variable, adding it when missing; an existing one of another size is left alone
  // (FALSE). A changed value marks the entry ANIMVAR_Changed.
  UBOOL Write(DWORD Key, const void* Value, INT Size);
  // FALSE, leaving Out, when the variable does not exist or has another size.
  UBOOL Read(DWORD Key, void* Out, INT Size) const;

  // Typed writes: as Write, and the entry takes the type when it has none yet.
  UBOOL WriteTyped(DWORD Key, BYTE ValueType, const void* Value, INT Size);
  UBOOL SetBool(DWORD Key, UBOOL Value);
  UBOOL SetInt(DWORD Key, INT Value) { return WriteTyped(Key, ANIMVALUE_Int, &Value, sizeof(Value)); }
  UBOOL SetFloat(DWORD Key, FLOAT Value) { return WriteTyped(Key, ANIMVALUE_Float, &Value, sizeof(Value)); }
  UBOOL SetName(DWORD Key, FName Value) { return WriteTyped(Key, ANIMVALUE_Name, &Value, sizeof(Value)); }
  UBOOL SetVector2D(DWORD Key, FLOAT X, FLOAT Y);

  // By binding offset; an offset of INDEX_NONE reads as nothing.
  void* GetData(INT Offset) { return Offset == INDEX_NONE ? nullptr : Data.GetData() + Offset; }
  const void* GetData(INT Offset) const { return Offset == INDEX_NONE ? nullptr : Data.GetData() + Offset; }
  template <class T> T* Get(INT Offset) { return static_cast<T*>(GetData(Offset)); }
  template <class T> const T* Get(INT Offset) const { return static_cast<const T*>(GetData(Offset)); }

  // Bytes of data in use: an offset held from an earlier binding is only good below it.
  INT GetDataSize() const { return Data.Num(); }

  FAnimBlackboardEntry& GetEntry(INT Index) { return Entries[Index]; }
  const FAnimBlackboardEntry& GetEntry(INT Index) const { return Entries[Index]; }
  INT Num() const { return Entries.Num(); }
  void Empty();

private:
  TArray<FAnimBlackboardEntry> Entries;
  // Each variable starts at a multiple of 8.
  TArray<BYTE> Data;
};
