// Moving-window statistics of float samples: the window's sum, and the extremes and total of every
// sample since the last reset.
#pragma once

#include "ZObject.h"

#include <cstdint>

class ZStatWindow : public ZObject {
public:
  explicit ZStatWindow(int32_t _WindowSize);
  ~ZStatWindow() override;
  ZStatWindow(const ZStatWindow&) = delete;
  ZStatWindow& operator=(const ZStatWindow&) = delete;

  void Reset();
  void Add(float _Sample);
  float Maximum() const { return mMaximum; }
  float Minimum() const { return mMinimum; }
  float Total() const { return mTotal; }
  float WindowSum() const { return mWindowSum; }
  int32_t SamplesAdded() const { return mSamplesAdded; }

private:
  int32_t mSamplesAdded = 0;
  int32_t mWindowSize;
  float mMaximum = 0, mMinimum = 0, mTotal = 0;
  float mWindowSum = 0;
  float* mSamples;
};
