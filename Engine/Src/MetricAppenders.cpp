// The buffered and debug appenders and their records.
#include "MetricAppenders.h"

#include "UnClassBuilder.h"
#include "UnStringConv.h"

#include <cstring>

// ----------------------------------------------------------------------------------------------
// FBufferedMetric

FBufferedMetric::FBufferedMetric(const UBufferedMetricAppender* _Owner, const ANSICHAR* _Name)
    : mOwner(_Owner), mName(_Name) {}

// Each value but a string travels as 64 raw bits, and the kind tells Replay how to read them back.
// Strings use their own field and leave the value at 0.
void FBufferedMetric::Add(EValueKind _Kind, const ANSICHAR* _Key, QWORD _Value, const ANSICHAR* _String) {
  FParam& Param = mParams(mParams.Add());
  Param.Kind = _Kind;
  Param.Value = _Value;
  Param.String = _String;
  Param.Key = _Key;
}

void FBufferedMetric::SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) { Add(VALUE_String, _Key, 0, _Value); }
void FBufferedMetric::SetBool(const ANSICHAR* _Key, UBOOL _bValue) { Add(VALUE_Bool, _Key, _bValue ? 1 : 0); }
// Goes through DWORD, so -1 is kept as 0xFFFFFFFF in the low half; Replay narrows it again before
// making it signed.
void FBufferedMetric::SetInt(const ANSICHAR* _Key, INT _Value) { Add(VALUE_Int, _Key, (DWORD)_Value); }

void FBufferedMetric::SetFloat(const ANSICHAR* _Key, FLOAT _Value) {
  DWORD Bits;
  // Copies the bits, as a cast to an integer would cut 1.5 down to 1. 1.0 is kept as 0x3F800000.
  std::memcpy(&Bits, &_Value, sizeof(Bits));
  Add(VALUE_Float, _Key, Bits);
}

void FBufferedMetric::SetDouble(const ANSICHAR* _Key, DOUBLE _Value) {
  QWORD Bits;
  std::memcpy(&Bits, &_Value, sizeof(Bits));
  Add(VALUE_Double, _Key, Bits);
}

void FBufferedMetric::SetInt64(const ANSICHAR* _Key, SQWORD _Value) { Add(VALUE_Int64, _Key, (QWORD)_Value); }
void FBufferedMetric::SetUInt64(const ANSICHAR* _Key, QWORD _Value) { Add(VALUE_UInt64, _Key, _Value); }

// Sets the parameters on the target in the order they were recorded, repeated keys included. The
// record itself is unchanged.
void FBufferedMetric::Replay(FMetric& _Target) const {
  for (const FParam& Param : mParams) {
    const ANSICHAR* Key = *Param.Key;
    switch (Param.Kind) {
      case VALUE_String:
        _Target.SetString(Key, *Param.String);
        break;
      case VALUE_Bool:
        _Target.SetBool(Key, (DWORD)Param.Value != 0);
        break;
      case VALUE_Int:
        _Target.SetInt(Key, (INT)(DWORD)Param.Value);
        break;
      case VALUE_Float: {
        const DWORD Bits = (DWORD)Param.Value;
        FLOAT Value;
        std::memcpy(&Value, &Bits, sizeof(Value));
        _Target.SetFloat(Key, Value);
        break;
      }
      case VALUE_Double: {
        DOUBLE Value;
        std::memcpy(&Value, &Param.Value, sizeof(Value));
        _Target.SetDouble(Key, Value);
        break;
      }
      case VALUE_Int64:
        _Target.SetInt64(Key, (SQWORD)Param.Value);
        break;
      case VALUE_UInt64:
        _Target.SetUInt64(Key, Param.Value);
        break;
    }
  }
}

// Readies a spare record for a new name; its owner stays the same.
void FBufferedMetric::Reset(const ANSICHAR* _Name) {
  mName = _Name;
  mParams.Reset();
}

// ----------------------------------------------------------------------------------------------
// UBufferedMetricAppender

IMPLEMENT_CLASS(UBufferedMetricAppender) {
  PROPERTY(Target);
  PROPERTY(Size);
}

// The ring keeps at least one slot free, so equal head and tail mean empty. With 18 slots, head 16
// and tail 2, (2 - 16 + 18) % 18 gives 4 waiting.
INT UBufferedMetricAppender::NumWaiting() const {
  const INT Capacity = mRing.Num();
  return Capacity ? (mTail - mHead + Capacity) % Capacity : 0;
}

// Index 0 is the oldest record. The ring still owns what is returned, and an index out of range
// gives null.
const FBufferedMetric* UBufferedMetricAppender::GetWaiting(INT _Index) const {
  if (_Index < 0 || _Index >= NumWaiting()) return nullptr;
  return mRing((mHead + _Index) % mRing.Num());
}

UBOOL UBufferedMetricAppender::IsOwnRecord(const FMetric* _Metric) const {
  // A buffered target hands out records of the same kind: those are its own, not ours.
  return _Metric->GetType() == METRICTYPE_Buffered && static_cast<const FBufferedMetric*>(_Metric)->GetOwner() == this;
}

// Delivers the waiting records oldest first, until none is left or the target gives no metric.
void UBufferedMetricAppender::Drain() {
  if (!Target) return;
  while (NumWaiting() > 0) {
    FBufferedMetric* Oldest = mRing(mHead);
    FMetric* Delivered = Target->NewMetric(Oldest->GetName());
    // The record is still in the ring here, so it waits for the next attempt.
    if (!Delivered) return;
    Oldest->Replay(*Delivered);
    Target->SaveMetric(Delivered);
    DropOldest();
  }
}

// The ring must not be empty: the slot is read and the remainder taken without a check.
void UBufferedMetricAppender::DropOldest() {
  delete mRing(mHead);
  mRing(mHead) = nullptr;
  mHead = (mHead + 1) % mRing.Num();
}

// Stores a copy, so the record passed in still belongs to the caller.
void UBufferedMetricAppender::Append(const FBufferedMetric& _Metric) {
  const INT Capacity = mRing.Num();
  if (Capacity == 0 || (mTail + 1) % Capacity == mHead) {
    // Full: a larger ring by the engine's slack rule, the records moved to its start in order.
    const INT Count = NumWaiting();
    const INT Needed = Count + 2;
    TArray<FBufferedMetric*> Grown;
    // The first append needs 2 slots and gets 2 + 0 + 16 = 18. With 17 waiting, Needed is 19 and
    // the ring grows to 19 + 7 + 16 = 42.
    Grown.AddZeroed(Needed + 3 * Needed / 8 + 16);
    // With no ring yet Count is 0, so the remainder by a zero capacity is never taken.
    for (INT i = 0; i < Count; ++i) Grown(i) = mRing((mHead + i) % Capacity);
    mRing = std::move(Grown);
    mHead = 0;
    mTail = Count;
  }
  mRing(mTail) = new FBufferedMetric(_Metric);
  mTail = (mTail + 1) % mRing.Num();
}

void UBufferedMetricAppender::DestroyRecords() {
  while (NumWaiting() > 0) DropOldest();
  mRing.Empty();
  mHead = mTail = 0;
}

// Tries to empty the ring first. The target's own metric is handed out only when nothing waits,
// since a new one would otherwise overtake older records.
FMetric* UBufferedMetricAppender::NewMetric(const ANSICHAR* _Name) {
  Drain();
  if (NumWaiting() == 0 && Target) {
    if (FMetric* PassThrough = Target->NewMetric(_Name)) return PassThrough;
  }
  return mSpare.Take([&] { return new FBufferedMetric(this, _Name); }, [&](FBufferedMetric& Spare) { Spare.Reset(_Name); });
}

void UBufferedMetricAppender::SaveMetric(FMetric* _Metric) {
  if (!_Metric) return;
  if (!IsOwnRecord(_Metric)) {
    // This metric came from the target through NewMetric, so it goes back there and is not
    // buffered.
    if (Target) Target->SaveMetric(_Metric);
    return;
  }
  const INT Waiting = NumWaiting();
  // Makes room by giving up the oldest: with Size 3 and 3 waiting, one is dropped before the new
  // one goes in. A Size of 0 still keeps the latest record.
  if (Waiting >= Size && Waiting > 0) DropOldest();
  Append(*static_cast<FBufferedMetric*>(_Metric));
  // The ring holds a copy by now, so the record can be used again.
  DiscardMetric(_Metric);
}

// Returns our own record to the spare, cleared of its name and parameters, and passes any other to
// the target that made it.
void UBufferedMetricAppender::DiscardMetric(FMetric* _Metric) {
  if (!_Metric) return;
  if (!IsOwnRecord(_Metric)) {
    if (Target) Target->DiscardMetric(_Metric);
    return;
  }
  mSpare.GiveBack(_Metric, [](FBufferedMetric& Spare) { Spare.Reset(""); });
}

// Records the target does not take remain in the ring after the flush.
void UBufferedMetricAppender::Flush() {
  if (!Target) return;
  Drain();
  Target->Flush();
}

void UBufferedMetricAppender::BeginDestroy() {
  // A target collected with us may have released its state already.
  if (Target && !Target->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed)) Flush();
  // Released after the flush, the last chance to deliver; what still waits is destroyed with the
  // ring.
  mSpare.Release();
  DestroyRecords();
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// FDebugMetric and UDebugMetricAppender

void FDebugMetric::SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) {
  // Both narrow and FString values are converted to UTF-16 and passed on to the overload for wide
  // text.
  const std::u16string Wide = appUtf8ToUtf16(_Value);
  SetString(_Key, Wide.c_str());
}

void FDebugMetric::SetString(const ANSICHAR* _Key, const FString& _Value) {
  const std::u16string Wide = appToUtf16(_Value);
  SetString(_Key, Wide.c_str());
}

IMPLEMENT_CLASS(UDebugMetricAppender) { PROPERTY_BOOL(bVerbose); }

FMetric* UDebugMetricAppender::NewMetric(const ANSICHAR* _Name) {
  return mSpare.Take([&] { return new FDebugMetric(_Name); }, [&](FDebugMetric& Spare) { Spare.SetName(_Name); });
}

// Nothing is queued or sent here: saving just returns the record for the next NewMetric.
void UDebugMetricAppender::SaveMetric(FMetric* _Metric) { DiscardMetric(_Metric); }

void UDebugMetricAppender::DiscardMetric(FMetric* _Metric) {
  // The type is checked before the record is treated as an FDebugMetric; a metric of another type
  // is left alone.
  if (!_Metric || _Metric->GetType() != METRICTYPE_Debug) return;
  mSpare.GiveBack(_Metric, [](FDebugMetric& Spare) { Spare.SetName(""); });
}

void UDebugMetricAppender::BeginDestroy() {
  mSpare.Release();
  Super::BeginDestroy();
}
