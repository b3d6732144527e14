// The game's navigation data actor: its blobs may carry the game's two kinds of custom per-vertex
// data ("AddGraphVertexAddData": an array of 32-bit values; "GraphVertexAddData": an array of such
// arrays), which it reads with the tiles, in this machine's byte order whatever order they were
// written in.
#pragma once

#include "KynapsePathdata.h"

class AGloamKynapsePathData : public AKynapsePathdata {
  DECLARE_CLASS(AGloamKynapsePathData, AKynapsePathdata, CLASS_Placeable | CLASS_Config, GloamGame)

public:
  static constexpr const TCHAR* AddGraphVertexAddDataKind = TEXT("AddGraphVertexAddData");
  static constexpr const TCHAR* GraphVertexAddDataKind = TEXT("GraphVertexAddData");
  // The kit's memory mode while the game's data loads.
  static constexpr INT LoadMemoryMode = 3;

  // The tiles and the custom data; a blob whose custom data do not fit their sizes loads nothing
  // (with a log line). FALSE for an empty blob.
  UBOOL GetPathdataDescriptor(FKynapsePathdataEntry& _Entry, Ky::PathdataDescriptor& _OutDescriptor) override;
};

// The readers of the two kinds: every count and offset checked against the payload before it is
// read or swapped; with _bSwapped, the value, every count, offset and element are swapped in place.
bool ReadAddGraphVertexAddData(unsigned char* _Payload, std::size_t _Size, bool _bSwapped);
bool ReadGraphVertexAddData(unsigned char* _Payload, std::size_t _Size, bool _bSwapped);
