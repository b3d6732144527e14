// A metric of the online library: an event name and values under typed keys, as the metric
// service posts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NimbrelMetric {
public:
  enum EValueType { VALUE_String, VALUE_Int, VALUE_Int64, VALUE_Double };
  struct Value {
    std::string mKey;
    EValueType mType = VALUE_String;
    std::string mString;
    int64_t mInt = 0;  // VALUE_Int and VALUE_Int64
    double mDouble = 0.0;
  };

  // A null name is empty.
  explicit NimbrelMetric(const char* _Name);

  const char* GetName() const { return mName.c_str(); }
  // Setting a key again replaces its value where it stands. A null key or value is empty.
  // The service's records cannot hold double quotes: each becomes an apostrophe.
  void SetString(const char* _Key, const char* _Value);
  void SetInt(const char* _Key, int32_t _Value);
  void SetInt64(const char* _Key, int64_t _Value);
  void SetDouble(const char* _Key, double _Value);

  // In the order the keys were first set.
  const std::vector<Value>& GetValues() const { return mValues; }
  // Null when the key was never set.
  const Value* FindValue(const char* _Key) const;

private:
  Value& Slot(const char* _Key, EValueType _Type);

  std::string mName;
  std::vector<Value> mValues;
};
