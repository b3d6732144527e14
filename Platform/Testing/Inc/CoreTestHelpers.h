// Small helpers of the tests over the core's types: a text as a std::string, an array as a vector
// (both print in GoogleTest's messages), and vectors compared within a tolerance.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"
#include "UnVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::string Str(const FString& S) { return *S; }

template <class T> std::vector<T> ToVector(const TArray<T>& A) { return std::vector<T>(A.begin(), A.end()); }

inline testing::AssertionResult VecNear(const FVector& A, const FVector& B, FLOAT Tolerance = 1e-5f) {
  if (A.Equals(B, Tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << A.X << ", " << A.Y << ", " << A.Z << ") vs (" << B.X << ", " << B.Y
                                     << ", " << B.Z << ")";
}
