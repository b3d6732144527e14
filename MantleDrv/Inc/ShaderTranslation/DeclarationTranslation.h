// DXBC declarations become zero, one or two AMD IL declarations. Their descriptor slots were given
// by the pre-pass; several declarations (samplers, temporaries, the phases' instance counts) have
// no IL counterpart.
#pragma once

#include <cstdint>

// DXBC value (published numbering) to IL value; values beyond a table map as its last rule says.
uint32_t IlImportUsage(uint32_t _SystemValue);
uint32_t IlOutputTopology(uint32_t _Topology);
uint32_t IlInputPrimitive(uint32_t _Primitive);
uint32_t IlTessDomain(uint32_t _Domain);
uint32_t IlTessPartitioning(uint32_t _Partitioning);
uint32_t IlTessOutputPrimitive(uint32_t _Primitive);
uint32_t IlResourceDimension(uint32_t _Dimension);
uint32_t IlReturnType(uint32_t _ReturnType);
