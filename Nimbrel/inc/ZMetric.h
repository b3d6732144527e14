// A metric record of the library: a name and a flat, name-ordered set of typed values. Every new
// metric carries its identity members ("s__UUID" unless the game is retail, "i32__STime").
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZTree.h"
#include "ZTypedValue.h"

#include <cstdint>

class ZMetric : public ZObject {
public:
  using ValueMap = ZTree<ZString, ZTypedValue*>;

  explicit ZMetric(const char* _Name);
  ZMetric(const ZMetric& _Other);
  ZMetric& operator=(const ZMetric&) = delete;
  ~ZMetric() override;

  const ZString& GetName() const { return mName; }
  // Double quotes become single quotes: the service's records cannot hold them.
  void SetString(const char* _Name, const char* _Value);
  void SetString(const char* _Name, const ZString& _Value);
  void SetInt32(const char* _Name, int32_t _Value);
  void SetInt64(const char* _Name, int64_t _Value);
  void SetDouble(const char* _Name, double _Value);
  // A clone of the value under the name; a value stored there before is deleted.
  void SetValue(const ZString& _Name, const ZTypedValue& _Value);
  bool Contains(const char* _Name) const;
  // Null when absent.
  const ZTypedValue* Find(const char* _Name) const;
  ValueMap::Iterator Begin() const { return mValues.Begin(); }
  uint64_t Count() const { return mValues.Count(); }
  void Clear();
  // One "name:value\n" line per value, in map order.
  ZString ToText() const;

private:
  // Replaces whatever the name held.
  void Put(const char* _Name, ZTypedValue* _Value);

  ZString mName;
  ValueMap mValues;
};
