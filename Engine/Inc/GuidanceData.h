// Movement guidance: the guidance data of a mesh (its nodes, edges and surfaces, each with a tag
// and a flag), the guidance materials content assigns per element, and the process-wide registry
// that keeps those assignments per guidance-data record.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

// What content sets on a guidance element; the base answers nothing.
class UGuidanceMaterial : public UObject {
  DECLARE_CLASS(UGuidanceMaterial, UObject, 0, Engine)

public:
  // FALSE, leaving the output, in the base.
  virtual UBOOL GetGuidanceParam(INT& /*_OutParam*/) const { return FALSE; }
  // Zero in the base.
  virtual DWORD GetGuidanceTag() const { return 0; }
};

enum EGuidanceElementKind : BYTE {
  GUIDANCE_Node = 0,
  GUIDANCE_Edge = 1,
  GUIDANCE_Surface = 2,
  GUIDANCE_NumKinds = 3,
};

// 4 bytes: the tag, the flag byte and one more.
struct FGuidanceElement {
  WORD Tag = 0;
  BYTE Flags = 0;
  BYTE Extra = 0;
};

struct FGuidanceDataRecord {
  enum : BYTE {
    // The registry holds guidance materials for this record.
    RECORDFLAG_HasGuidanceMaterials = 0x40,
  };
  // 0, 1 and 4: a mesh component's guidance data; 2: the second source kind; others hold nothing.
  INT SourceType = 0;
  UObject* Owner = nullptr;
  BYTE RecordFlags = 0;
  TArray<FGuidanceElement> Elements[GUIDANCE_NumKinds];
  // The element a guidance tool has picked, which debug texts mark; none while the game plays.
  BYTE SelectedKind = GUIDANCE_NumKinds;
  INT SelectedIndex = -1;

  // FALSE, leaving the outputs, without such an element (counts are bytes: at most 255 a kind).
  UBOOL GetNodeGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag) const;
  // The flag is the low 6 bits, the third value bit 6.
  UBOOL GetEdgeGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag, BYTE& _OutThird) const;
  // The flag is the low 7 bits.
  UBOOL GetSurfaceGuidance(INT _Index, DWORD& _OutTag, BYTE& _OutFlag) const;

private:
  const FGuidanceElement* FindElement(INT _Kind, INT _Index) const;
};

// A mesh's guidance as content writes it, in the mesh's own frame. Each shape carries what its
// guidance material gives its element: the tag (the movement code's EGuidanceFlags bits) and the
// flag byte (the guidance type).
struct FGuidanceNodeShape {
  FVector Position;
  FVector Normal;
  INT Tag = 0;
  BYTE Flag = 0;
};
DECLARE_STRUCT(FGuidanceNodeShape)

struct FGuidanceEdgeShape {
  FVector Start;
  FVector End;
  // Out of the solid, on the side the edge is taken from.
  FVector Normal;
  INT Tag = 0;
  BYTE Flag = 0;
};
DECLARE_STRUCT(FGuidanceEdgeShape)

struct FGuidanceSurfaceShape {
  FVector A;
  FVector B;
  FVector C;
  FVector Normal;
  INT Tag = 0;
  BYTE Flag = 0;
};
DECLARE_STRUCT(FGuidanceSurfaceShape)

class UStaticMesh;

// The guidance of one mesh: its shapes, and the record of their elements (source type 0, built
// when it loads) that every component showing the mesh shares.
class UGuidanceData : public UObject {
  DECLARE_CLASS(UGuidanceData, UObject, 0, Engine)

public:
  UStaticMesh* Mesh = nullptr;
  TArray<FGuidanceNodeShape> Nodes;
  TArray<FGuidanceEdgeShape> Edges;
  TArray<FGuidanceSurfaceShape> Surfaces;
  NOT_REFLECTED FGuidanceDataRecord Record;

  // The element lists from the shapes (a tag beyond 16 bits keeps its low ones).
  void BuildRecord();
  void PostLoad() override;
  void BeginDestroy() override;

  // The guidance of the mesh (built or loaded); null when it has none.
  static UGuidanceData* FindForMesh(const UStaticMesh* _Mesh);
  // Whether the record is one of a live guidance's.
  static UBOOL IsGuidanceRecord(const void* _Record);
};

// The guidance materials assigned to records, per element kind. Game thread.
class FGuidanceMaterialRegistry {
public:
  static FGuidanceMaterialRegistry& Get();
  // The list of the kind for the record; null when the record has no guidance materials.
  const TArray<UGuidanceMaterial*>* Find(const FGuidanceDataRecord* _Record, INT _Kind) const;
  // The record's lists (made when missing).
  TArray<UGuidanceMaterial*>& FindOrAdd(const FGuidanceDataRecord* _Record, INT _Kind);
  void Remove(const FGuidanceDataRecord* _Record);

private:
  struct FEntry {
    const FGuidanceDataRecord* Record = nullptr;
    TArray<UGuidanceMaterial*> Lists[GUIDANCE_NumKinds];
  };
  TArray<FEntry> mEntries;
};
