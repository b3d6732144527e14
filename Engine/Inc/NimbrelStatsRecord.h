// A player-statistics record as the online services take it: its name, its save index and one
// JSON object of typed keys ("i32_", "f_", "b_" and the statistic's name), in the order added.
#pragma once

#include "Json.h"
#include "PlatformManager.h"

#include <string>

class FNimbrelStatsRecord : public IOnlinePlayerStatistics {
public:
  // A key with its prefix fits this many bytes with its terminator; longer ones are cut.
  static constexpr INT KeyCapacity = 1024;

  // Names the record and starts its object ("{").
  void Init(const ANSICHAR* _Name, INT _SaveIndex);
  void AddInt(const ANSICHAR* _Statistic, INT _Value);
  // Six decimals.
  void AddFloat(const ANSICHAR* _Statistic, FLOAT _Value) override;
  void AddBool(const ANSICHAR* _Statistic, UBOOL _bValue);
  void Copy(const FNimbrelStatsRecord& _Source) { *this = _Source; }
  // Closes the object when it is still open; the text to send.
  const FJsonText& Close();

  void AddInteger(const ANSICHAR* _Statistic, INT _Value) override { AddInt(_Statistic, _Value); }
  void AddBoolean(const ANSICHAR* _Statistic, UBOOL _bValue) override { AddBool(_Statistic, _bValue); }

  const std::string& GetName() const { return mName; }
  INT GetSaveIndex() const { return mSaveIndex; }
  const FJsonWriter& GetStatistics() const { return mStatistics; }

private:
  std::string mName;
  INT mSaveIndex = 0;
  FJsonWriter mStatistics;
};
