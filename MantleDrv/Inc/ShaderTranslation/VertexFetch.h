// Mantle has no fixed-function vertex input: a translated vertex shader reads its attributes from
// memory itself. Its "dcl_input" declarations are dropped, each declared input register becomes a
// fresh IL temporary, and these two operations generate what fills them: the stream buffers'
// declarations at the start of the declarations and, at the start of the main code, per input an
// element index, a byte offset, the format's default (0, 0, 0, 1) and the load.
#pragma once

#include <cstdint>
#include <vector>

class VertexInputRecord;
typedef std::vector<uint32_t> IlTokenVector;

// 0, or 5 when a used input has no entry in the input-layout table.
uint32_t DeclareVertexFetch(VertexInputRecord& _Record, IlTokenVector& _Tokens);
uint32_t EmitVertexFetch(VertexInputRecord& _Record, IlTokenVector& _Tokens);
