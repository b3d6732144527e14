// The library's strings, the object accessor and the allocator they go through.
#include "NimbrelTestSupport.h"
#include "ZObjectAccessor.h"
#include "ZString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Checks reference-shared strings, the allocator hook they go through, and the registry that
// guards objects by handle. The string tests compare contents and also whether two strings share
// one buffer, since copies and operations that change nothing must not allocate. Null and empty
// strings are kept apart throughout, which is why this helper prints null as a text of its own.
// The last test walks one handle through registration, access and removal, with a second thread
// waiting for it.
std::string StringText(const ZString& _String) { return _String.IsNull() ? "<null>" : std::string(_String.CStr(), _String.Length()); }

std::atomic<int> GTaggedStrings{0};
// Only allocations with the string tag are counted, so other users of the allocator do not disturb
// the test. At least 1 byte is requested because malloc(0) may return null, which would look like
// a failure.
void* CountingAllocate(uint64_t _Size, const char* _Tag) {
  if (_Tag && strcmp(_Tag, "ZString::AllocateInternalString") == 0) ++GTaggedStrings;
  return malloc(_Size ? _Size : 1);
}
// A size of 0 is raised to 1, since realloc to 0 may free the block and return null.
void* CountingReallocate(void* _Block, uint64_t _Size, const char*) { return realloc(_Block, _Size ? _Size : 1); }
void CountingFree(void* _Block) { free(_Block); }

}  // namespace

TEST(ZStringTest, StringsAreAllocatedThroughTheInstalledAllocatorAndCopiesShare) {
  const ZAllocator Counting = {&CountingAllocate, &CountingReallocate, &CountingFree};
  ZSetAllocator(&Counting);
  GTaggedStrings = 0;
  {
    // The strings live in an inner scope so that their buffer goes back through the counting
    // functions before the allocator is changed again.
    ZString A("hello");
    ZString B = A;
    ZString C;
    C = B;
    EXPECT_TRUE(C.SharesBufferWith(A));
    EXPECT_EQ(GTaggedStrings.load(), 1) << "copies share the one buffer";
  }
  ZSetAllocator(nullptr);
  FLogCapture Log;
  void* Block = ZObject::Allocate(0, nullptr);
  ZObject::Free(Block);
  ASSERT_EQ(Log.With("Allocating 0 bytes! This can cause some abnormal behavior.").size(), 1u);
  EXPECT_NE(Log.Lines()[0].find("|[ZObject::operator new] | "), std::string::npos);
}

TEST(ZStringTest, SlicesWarnOfMisuseAndAreNull) {
  const ZString Hello("hello world");
  // A case with no warning must leave the log empty. An empty slice at 5 is a valid empty string,
  // while one at 0 warns and gives null. The count ~0ull guards the range check against overflow:
  // 2 + ~0ull wraps to 1, which a plain sum would accept as within the 5 characters.
  struct FCase {
    const char* Of;
    uint64_t Start, Count;
    const char* Result;
    const char* Warning;
  } const Cases[] = {
      {"hello world", 0, 0, "<null>", "Trying to slice an empty range.\n"},
      {"hello world", 5, 0, "", nullptr},
      {"hello world", 6, 5, "world", nullptr},
      {"hello", 2, 20, "<null>", "Trying to slice beyond the length of the string.\n"},
      {"hello", 2, ~0ull, "<null>", "Trying to slice beyond the length of the string.\n"},
      {nullptr, 0, 1, "<null>", "Trying to slice a NULL string.\n"},
  };
  for (const FCase& Case : Cases) {
    // A new capture for each case keeps one case's warning out of the next one's text.
    FLogCapture Log;
    EXPECT_EQ(StringText(ZString(Case.Of).Slice(Case.Start, Case.Count)), Case.Result) << Case.Start << "," << Case.Count;
    const std::string All = Log.GetText();
    if (Case.Warning) {
      EXPECT_NE(All.find("|[Warn ]|"), std::string::npos) << All;
      EXPECT_NE(All.find(std::string("| ") + Case.Warning + "\t@"), std::string::npos) << All;
    } else {
      EXPECT_EQ(All, "");
    }
  }
  EXPECT_TRUE(Hello.Slice(0, Hello.Length()).SharesBufferWith(Hello));
  EXPECT_TRUE(Hello.Mid(0).SharesBufferWith(Hello));
  EXPECT_EQ(StringText(Hello.Mid(6)), "world");
}

TEST(ZStringTest, SplitFindAndCompare) {
  ZArray<ZString> Parts;
  // Leading and inner empty parts are kept, but nothing follows the last separator: ",a,,b," gives
  // "", "a", "", "b".
  ZString(",a,,b,").Split(',', &Parts);
  ASSERT_EQ(Parts.Count(), 4u);
  EXPECT_EQ(Parts.Capacity(), 16u);
  const char* const Expected[] = {"", "a", "", "b"};
  for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(StringText(Parts[i]), Expected[i]) << i;
  // The array is reused on purpose: splitting empties it first, and an empty string adds no part.
  ZString("").Split(',', &Parts);
  EXPECT_EQ(Parts.Count(), 0u);

  const ZString Text1("abcabc");
  // Results are indexes into the whole string, not offsets from the start position: the search
  // from 3 finds the second 'c' at 5.
  EXPECT_EQ(Text1.Find('c', 3), 5);
  EXPECT_EQ(Text1.Find(ZString("bc"), 2), 4);
  EXPECT_EQ(Text1.Find(ZString("")), -1);
  // The terminator can be found as well, at the index equal to the length.
  EXPECT_EQ(Text1.FindLast('\0'), 6);
  EXPECT_EQ(Text1.FindLast('a'), 3);
  // The byte is returned as a signed character, so 0xFF gives -1, the same answer as an index past
  // the end on the next line.
  EXPECT_EQ(ZString("\xFF").CharAt(0), -1);
  EXPECT_EQ(Text1.CharAt(6), -1);
  EXPECT_TRUE(ZString().StartsWith((const char*)nullptr));
  EXPECT_FALSE(ZString().StartsWith("a"));
  EXPECT_FALSE(ZString("ab").EndsWith("abc"));
  EXPECT_TRUE(ZString().Equals(ZString()));
  EXPECT_FALSE(ZString("").Equals(ZString())) << "the empty string is not the null string";
  // Null sorts before empty, in keeping with the two being unequal.
  EXPECT_TRUE(ZString().Less(ZString("")));
  EXPECT_TRUE(ZString("ABC").EqualsIgnoreCase("abc"));
  EXPECT_EQ(ZString("-42x").ToInt64(), -42);
  // A minus sign is understood but a plus sign is not, so parsing stops at once with 0. In "-42x"
  // it stops at the 'x' and keeps what it has.
  EXPECT_EQ(ZString("+42").ToInt64(), 0);
  EXPECT_EQ(StringText(ZString((int32_t)-7)), "-7");
  EXPECT_EQ(StringText(ZString((uint64_t)18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(StringText(ZString("  a b \t").Trim()), "a b");
  EXPECT_EQ(StringText(ZString("   ").Trim()), "");
  const ZString Lower("abc");
  EXPECT_TRUE(Lower.ToLower().SharesBufferWith(Lower));
  EXPECT_EQ(StringText(ZString("AbC").ToLower()), "abc");
  EXPECT_TRUE((Lower + "").SharesBufferWith(Lower));
  EXPECT_TRUE(("" + Lower).SharesBufferWith(Lower));
  EXPECT_EQ(StringText("x" + Lower + ZString("y")), "xabcy");

  // The hash of equal bytes, computed or not yet.
  ZString A("same"), B("same");
  // A hash of real text has its top bit set, so it can never equal the 0 of a null string. Only A
  // has been hashed here, and equality must hold in both directions all the same.
  EXPECT_EQ(A.GetHash() & 0x80000000u, 0x80000000u);
  EXPECT_TRUE(B.Equals(A));
  EXPECT_TRUE(A.Equals(B));
  EXPECT_EQ(ZString().GetHash(), 0u);
}

TEST(ZStringTest, ReplaceCharOnACopyLeavesTheFirstString) {
  ZString First("say \"hi\"");
  const uint32_t Hash = First.GetHash();
  ZString Copy = First;
  // The result is the index of the last character replaced: the quotes stand at 4 and 7. The copy
  // shared its buffer until now, so it has to take one of its own before writing, and its hash
  // must be worked out anew.
  EXPECT_EQ(Copy.ReplaceChar('"', '\'', 0, true), 7);
  EXPECT_EQ(StringText(Copy), "say 'hi'");
  EXPECT_EQ(StringText(First), "say \"hi\"");
  EXPECT_EQ(First.GetHash(), Hash);
  EXPECT_NE(Copy.GetHash(), Hash);
  EXPECT_EQ(Copy.ReplaceChar('x', 'y', 0, true), -1);
  ZString Once("aaa");
  // Starting at 1 and without the flag for all, only the middle 'a' changes.
  EXPECT_EQ(Once.ReplaceChar('a', 'b', 1, false), 1);
  EXPECT_EQ(StringText(Once), "aba");
  EXPECT_EQ(Once.ReplaceChar(0, 'b', 0, true), -1);
}

TEST(ZObjectAccessorTest, RegistrationsAreCountedAndAnObjectInUseStays) {
  ZObjectAccessor* Accessor = ZObjectAccessor::GetInstance();
  const uint64_t Handle = 0x1234500000042ull;
  EXPECT_EQ(Accessor->RegisterObject(0), ZACCESS_Invalid);
  EXPECT_EQ(Accessor->AccessObject(Handle), ZACCESS_NotFound);
  EXPECT_EQ(Accessor->RegisterObject(Handle), ZACCESS_Registered);
  EXPECT_EQ(Accessor->RegisterObject(Handle), ZACCESS_Registered);
  // The handle has been registered twice but not accessed, so there is nothing to release, and one
  // removal only lowers the count from 2 to 1.
  EXPECT_EQ(Accessor->ReleaseObject(Handle), ZACCESS_NotAccessed);
  EXPECT_EQ(Accessor->UnRegisterObject(Handle), ZACCESS_CountDecreased);

  EXPECT_EQ(Accessor->AccessObject(Handle), ZACCESS_Accessed);
  EXPECT_EQ(Accessor->UnRegisterObject(Handle), ZACCESS_AlreadyAccessed);
  EXPECT_EQ(Accessor->FindEntry(Handle)->mCount, 1) << "the count is unchanged";
  // Another thread waits for it until this one releases.
  std::atomic<bool> bGot{false};
  std::thread Other([&] {
    EXPECT_EQ(Accessor->AccessObject(Handle), ZACCESS_Accessed);
    bGot = true;
    EXPECT_EQ(Accessor->ReleaseObject(Handle), ZACCESS_Released);
  });
  while (Accessor->FindEntry(Handle)->mWaiters == 0) std::this_thread::yield();
  // The loop above waits until the other thread is counted as a waiter. Without it, bGot could be
  // false merely because that thread had not started.
  EXPECT_FALSE(bGot.load());
  EXPECT_EQ(Accessor->UnRegisterObject(Handle), ZACCESS_AlreadyAccessed);
  EXPECT_EQ(Accessor->ReleaseObject(Handle), ZACCESS_Released);
  // The release has to come before this join, because the other thread cannot finish while the
  // handle is held here.
  Other.join();
  EXPECT_TRUE(bGot.load());
  EXPECT_EQ(Accessor->UnRegisterObject(Handle), ZACCESS_Removed);
  EXPECT_EQ(Accessor->UnRegisterObject(Handle), ZACCESS_NotFound);
  // Removed has no text of its own and gets the fallback.
  EXPECT_STREQ(ZAccessResultText(ZACCESS_Removed), "unknown");
  EXPECT_STREQ(ZAccessResultText(ZACCESS_AlreadyAccessed), "already accessed");
}
