// Basic types, text macros and the assertion macros every file of the engine uses.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-width integer types in the engine's spelling. Linux is LP64: never use long for 32 bits.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint64_t QWORD;
typedef int8_t SBYTE;
typedef int16_t SWORD;
typedef int32_t INT;
typedef int64_t SQWORD;
typedef float FLOAT;
typedef double DOUBLE;
typedef uint32_t UBOOL;  // engine booleans are 32-bit words
typedef intptr_t PTRINT;
typedef uintptr_t UPTRINT;
typedef size_t SIZE_T;

typedef uint8_t uint8;
typedef uint16_t uint16;
typedef uint32_t uint32;
typedef uint64_t uint64;
typedef int8_t int8;
typedef int16_t int16;
typedef int32_t int32;
typedef int64_t int64;

// Text: TCHAR is char and holds UTF-8. UTF-16 appears only at the formats that need it.
typedef char TCHAR;
typedef char ANSICHAR;
typedef char16_t UNICHAR;

#define TEXT(s) s

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

enum { INDEX_NONE = -1 };

#define ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))

#if defined(__GNUC__) || defined(__clang__)
#define GLOAM_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))
#else
#define GLOAM_PRINTF(fmt, args)
#define FORCEINLINE inline
#define FORCENOINLINE
#endif

// Assertion failures and fatal errors end the program through the crash path (see UnErrors.h
// for the error device and its capture mode for tests).
[[noreturn]] void appFailAssertFunc(const ANSICHAR* Expr, const ANSICHAR* File, INT Line, const TCHAR* Format, ...)
    GLOAM_PRINTF(4, 5);
[[noreturn]] void appErrorf(const TCHAR* Format, ...) GLOAM_PRINTF(1, 2);

#define check(expr)                                                       \
  do {                                                                    \
    if (!(expr)) [[unlikely]] appFailAssertFunc(#expr, __FILE__, __LINE__, "%s", ""); \
  } while (0)
#define checkf(expr, ...)                                                        \
  do {                                                                           \
    if (!(expr)) [[unlikely]] appFailAssertFunc(#expr, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)
// verify evaluates its expression in every build.
#define verify(expr) check(expr)
#define verifyf(expr, ...) checkf(expr, __VA_ARGS__)

#ifndef NDEBUG
#define checkSlow(expr) check(expr)
#define checkfSlow(expr, ...) checkf(expr, __VA_ARGS__)
#else
#define checkSlow(expr) ((void)0)
#define checkfSlow(expr, ...) ((void)0)
#endif
