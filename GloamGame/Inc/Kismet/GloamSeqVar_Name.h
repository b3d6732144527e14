// Level scripting: a variable that holds a name.
#pragma once

#include "UnName.h"
#include "UnSequenceVariables.h"

class UGloamSeqVar_Name : public USequenceVariable {
  DECLARE_CLASS(UGloamSeqVar_Name, USequenceVariable, CLASS_Config, GloamGame)

public:
  FName NameValue;
};
