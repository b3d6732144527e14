// FGuid: a 128-bit globally unique identifier as four 32-bit words. All zero is "no GUID".
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnString.h"

struct FGuid {
  DWORD A = 0;
  DWORD B = 0;
  DWORD C = 0;
  DWORD D = 0;

  constexpr FGuid() = default;
  constexpr FGuid(DWORD InA, DWORD InB, DWORD InC, DWORD InD) : A(InA), B(InB), C(InC), D(InD) {}

  friend constexpr bool operator==(const FGuid& X, const FGuid& Y) {
    return X.A == Y.A && X.B == Y.B && X.C == Y.C && X.D == Y.D;
  }
  friend constexpr bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
  // By A, then B, C and D.
  friend constexpr bool operator<(const FGuid& X, const FGuid& Y) {
    if (X.A != Y.A) return X.A < Y.A;
    if (X.B != Y.B) return X.B < Y.B;
    if (X.C != Y.C) return X.C < Y.C;
    return X.D < Y.D;
  }

  constexpr UBOOL IsValid() const { return (A | B | C | D) != 0; }
  constexpr void Invalidate() { A = B = C = D = 0; }

  // Thirty-two upper-case hexadecimal digits: A, B, C and D, eight each.
  FString ToString() const;
  // Reads the ToString form (either case, nothing else around it). FALSE, leaving Out as it
  // was, for anything else.
  static UBOOL Parse(const TCHAR* Text, FGuid& Out);

  friend FArchive& operator<<(FArchive& Ar, FGuid& G) { return Ar << G.A << G.B << G.C << G.D; }
};

DWORD GetTypeHash(const FGuid& G);

// A new random GUID from the system's generator.
FGuid appCreateGuid();
