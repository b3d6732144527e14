// DXBC declarations become zero, one or two AMD IL declarations. Their descriptor slots were given
// by the pre-pass; several declarations (samplers, temporaries, the phases' instance counts) have
// no IL counterpart.
#pragma once

#include <cstdint>

// DXBC value (published numbering) to IL value; values beyond a table map as its last rule says.
uint32_t IlImportUsageMap(uint32_t _SystemValue);
uint32_t IlInterpolationMap(uint32_t _Mode);
uint32_t IlOutputTopologyMap(uint32_t _Topology);
uint32_t IlInputPrimitiveMap(uint32_t _Primitive);
uint32_t IlTessDomainMap(uint32_t _Domain);
uint32_t IlTessPartitioningMap(uint32_t _Partitioning);
uint32_t IlTessOutputPrimitiveMap(uint32_t _Primitive);
uint32_t IlResourceDimensionMap(uint32_t _Dimension);
uint32_t IlReturnTypeMap(uint32_t _ReturnType);
