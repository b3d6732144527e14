// Shared by the tests of the smart objects' data model.
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnName.h"
#include "UnObject.h"

#include <string>
#include <vector>

// A name, briefly: the tests compare and look up many.
inline FName N(const TCHAR* _Name) { return FName(_Name); }

// The texts of the messages, in order.
inline std::vector<std::string> TextsOf(const TArray<FGSOValidationMessage>& _Messages) {
  std::vector<std::string> Texts;
  for (const FGSOValidationMessage& Message : _Messages) Texts.push_back(*Message.Text);
  return Texts;
}

// Configuration data of that group.
template <class T> T* Make(UObject* _Outer, const TCHAR* _Group) {
  T* Data = ConstructObject<T>(_Outer);
  Data->mGroupName = N(_Group);
  return Data;
}
