/*
 * Keeps a running sum over the last mWindowSize samples in a ring, beside a total and extremes.
 */
#include "ZStatWindow.h"

ZStatWindow::ZStatWindow(int32_t _WindowSize) : mWindowSize(_WindowSize > 0 ? _WindowSize : 1) {
  mSamples = static_cast<float*>(Allocate(sizeof(float) * (uint64_t)mWindowSize, "ZStatWindow::ZStatWindow"));
  // Add subtracts the slot's old value, so the fresh block must be zeroed.
  Reset();
}

ZStatWindow::~ZStatWindow() { Free(mSamples); }

void ZStatWindow::Reset() {
  for (int32_t i = 0; i < mWindowSize; ++i) mSamples[i] = 0;
  mSamplesAdded = 0;
  mMaximum = mMinimum = mTotal = mWindowSum = 0;
}

void ZStatWindow::Add(float _Sample) {
  // The counter may wrap: the slot cycles through the window all the same.
  const int32_t Slot = (int32_t)((uint32_t)mSamplesAdded % (uint32_t)mWindowSize);
  // With a window of 3 and samples 1, 2, 3, 4, the last replaces the 1: 6 - 1 + 4 = 9.
  mWindowSum -= mSamples[Slot];
  mSamples[Slot] = _Sample;
  mTotal += _Sample;
  mWindowSum += _Sample;
  const bool bFirst = mSamplesAdded == 0;
  if (bFirst || _Sample > mMaximum) mMaximum = _Sample;
  if (bFirst || _Sample < mMinimum) mMinimum = _Sample;
  mSamplesAdded = (int32_t)((uint32_t)mSamplesAdded + 1);
}
