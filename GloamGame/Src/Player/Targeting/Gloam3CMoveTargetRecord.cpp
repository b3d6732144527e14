/*
 * Saves and loads a move target record through one operator, field by field, so the order of the
 * statements is the stored layout and reading must follow the order of writing.
 */
#include "Targeting/Gloam3CMoveTargetRecord.h"

#include "UnArchive.h"

namespace {

// Bit 0 of the word as one 32-bit value; reading replaces that bit alone.
void SerializeFlagBit(FArchive& _Ar, DWORD& _Word) {
  DWORD Bit = _Word & 1u;
  _Ar << Bit;
  // Saving leaves the word alone; on loading, a word of 6 with a stored 1 becomes 7.
  if (_Ar.IsLoading()) _Word = (_Word & ~1u) | (Bit & 1u);
}

}  // namespace

FArchive& operator<<(FArchive& _Ar, F3CMoveTargetRecord& _Record) {
  _Ar << _Record.mObject;
  _Ar << _Record.mLocation.X << _Record.mLocation.Y << _Record.mLocation.Z;
  SerializeFlagBit(_Ar, _Record.mFlags);
  for (FLOAT& Value : _Record.mValuesA) _Ar << Value;
  _Ar << _Record.mNameA;
  _Ar << _Record.mValue;
  _Ar << _Record.mNameB;
  for (FLOAT& Value : _Record.mValuesB) _Ar << Value;
  _Ar << _Record.mNameC;
  for (FLOAT& Value : _Record.mValuesC) _Ar << Value;
  _Ar << _Record.mByte;
  SerializeFlagBit(_Ar, _Record.mFlagsB);
  return _Ar;
}
