/*
 * Checks that maps, multimaps and sets iterate in the order things were added, look keys up by the
 * key type's own equality and hash, and survive removal, copying, moving and saving. The helpers
 * at the top supply key types that stress hashing and turn a container into a std::vector, so that
 * order and contents are compared in one step. A randomised run then plays the same operations on
 * a map and a plain list and stops at the first difference. The last tests save to a byte archive,
 * load back, and feed in counts that the data cannot satisfy.
 */
#include "UnMap.h"

#include "ContainerTestArchive.h"
#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A text key that compares and hashes without case, as FString does.
struct FNameKey {
  // The spelling is kept as given, so tests can tell which of two equal keys the container stored.
  std::string Text;
  // Left implicit so that a plain string literal can be passed wherever a key is wanted.
  FNameKey(const char* InText = "") : Text(InText) {}
  bool operator==(const FNameKey& Other) const {
    // The four-iterator form also compares lengths, so "ab" does not equal "abc". The cast to
    // unsigned char matters because tolower is undefined for negative char values.
    return std::equal(Text.begin(), Text.end(), Other.Text.begin(), Other.Text.end(),
                      [](char A, char B) { return std::tolower((unsigned char)A) == std::tolower((unsigned char)B); });
  }
};
// Has to fold case just as operator== does: equal keys with different hashes could be missed by a
// lookup. "ab" and "AB" both give 97 * 31 + 98 = 3105. Long texts wrap around, which is well
// defined for an unsigned type.
DWORD GetTypeHash(const FNameKey& Key) {
  DWORD Hash = 0;
  for (char C : Key.Text) Hash = Hash * 31 + (DWORD)std::tolower((unsigned char)C);
  return Hash;
}

// Every key lands in the same chain, so removals unlink from the middle of long chains.
struct FCollidingKey {
  INT Value = 0;
  bool operator==(const FCollidingKey& Other) const { return Value == Other.Value; }
};
// With one hash for all values, equality alone tells these keys apart.
DWORD GetTypeHash(const FCollidingKey&) { return 7; }

// The maps tested here differ in the last flag of TMapKeyFuncs, so there is one overload for each
// value of it. Taking the base class lets K and V be deduced from a derived map.
template <class K, class V> std::vector<std::pair<K, V>> Pairs(const TMapBase<K, V, TMapKeyFuncs<K, V, false>>& Map) {
  std::vector<std::pair<K, V>> Out;
  for (const auto& Pair : Map) Out.emplace_back(Pair.Key, Pair.Value);
  return Out;
}
template <class K, class V> std::vector<std::pair<K, V>> Pairs(const TMapBase<K, V, TMapKeyFuncs<K, V, true>>& Map) {
  std::vector<std::pair<K, V>> Out;
  for (const auto& Pair : Map) Out.emplace_back(Pair.Key, Pair.Value);
  return Out;
}
// Copies in iteration order, so a comparison of the result checks order as well as membership.
template <class T> std::vector<T> ToVector(const TSet<T>& Set) {
  std::vector<T> Out;
  for (const T& Element : Set) Out.push_back(Element);
  return Out;
}

// Compares as std::string, which is case-sensitive, where comparing FNameKey values would let a
// changed spelling pass.
std::vector<std::string> Texts(const TSet<FNameKey>& Set) {
  std::vector<std::string> Out;
  for (const FNameKey& Key : Set) Out.push_back(Key.Text);
  return Out;
}

using FIntPairs = std::vector<std::pair<INT, INT>>;

}  // namespace

TEST(Map, IteratesInInsertionOrderThroughRemoveReAddAndReplace) {
  TMap<INT, INT> Map;
  for (INT Key : {40, 10, 30, 20}) Map.Set(Key, Key + 1);
  // Remove returns how many pairs went: 1 here, then 0 for the same key once it is gone.
  EXPECT_EQ(Map.Remove(10), 1);
  EXPECT_EQ(Map.Remove(10), 0);
  EXPECT_EQ(Pairs(Map), (FIntPairs{{40, 41}, {30, 31}, {20, 21}}));
  Map.Set(10, 5);
  EXPECT_EQ(Pairs(Map), (FIntPairs{{40, 41}, {30, 31}, {20, 21}, {10, 5}})) << "a re-added key goes last";
  EXPECT_EQ(Map.Set(30, 99), 99);
  EXPECT_EQ(Pairs(Map), (FIntPairs{{40, 41}, {30, 99}, {20, 21}, {10, 5}})) << "replacing keeps the place";
  EXPECT_EQ(Map.Num(), 4);

  // The 7 is there to show that GenerateKeyArray replaces what the array held instead of appending
  // to it.
  TArray<INT> Keys = {7}, Values;
  Map.GenerateKeyArray(Keys);
  Map.GenerateValueArray(Values);
  EXPECT_EQ(ToVector(Keys), (std::vector<INT>{40, 30, 20, 10}));
  EXPECT_EQ(ToVector(Values), (std::vector<INT>{41, 99, 21, 5}));
}

TEST(Map, Lookups) {
  TMap<INT, std::string> Map;
  Map.Set(1, "one");
  Map.Set(2, "two");
  Map.Set(3, "one");
  // ASSERT rather than EXPECT, since the next line dereferences the pointer and must not run if it
  // is null.
  ASSERT_NE(Map.Find(2), nullptr);
  EXPECT_EQ(*Map.Find(2), "two");
  EXPECT_EQ(Map.Find(4), nullptr);
  EXPECT_EQ(Map.FindRef(1), "one");
  // A missing key yields an empty string, not a failure. FindChecked, at the end of this test,
  // asserts instead.
  EXPECT_EQ(Map.FindRef(4), "");
  EXPECT_TRUE(Map.HasKey(3));
  EXPECT_FALSE(Map.HasKey(0));
  // FindChecked returns a reference into the map, so this changes the stored value. It also leaves
  // key 1 as the one holder of "one", which makes the FindKey result below unambiguous.
  Map.FindChecked(3) = "three";
  // Reading through a const reference makes the calls below use the const overloads.
  const TMap<INT, std::string>& Const = Map;
  EXPECT_EQ(Const.FindChecked(3), "three");
  EXPECT_EQ(*Const.Find(1), "one");
  ASSERT_NE(Map.FindKey("one"), nullptr);
  EXPECT_EQ(*Map.FindKey("one"), 1);
  EXPECT_EQ(Map.FindKey("none"), nullptr);

  TMap<INT, INT*> Pointers;
  EXPECT_EQ(Pointers.FindRef(5), nullptr) << "missing values are value-initialised";
  // The statement runs in a child process, so the failed assertion ends that process and the test
  // goes on.
  EXPECT_DEATH(Map.FindChecked(9), "Assertion failed");
}

TEST(Map, KeysCompareWithTheirOwnEquality) {
  TMap<FNameKey, INT> Map;
  Map.Set("Guard", 1);
  Map.Set("Door", 2);
  // Equal to "Guard" without case, so this replaces the value 1 and adds no pair.
  Map.Set("GUARD", 3);
  EXPECT_EQ(Map.Num(), 2);
  EXPECT_EQ(Map.FindRef("guard"), 3);
  EXPECT_EQ(Map.begin()->Key.Text, "Guard") << "replacing a value keeps the first spelling of the key";
  EXPECT_EQ(Map.Remove("gUaRd"), 1);

  // +0 and -0 are one key; keys of every scalar kind work.
  TMap<FLOAT, INT> Floats;
  Floats.Set(0.0f, 1);
  // The two zeros compare equal but differ in the sign bit, so a hash of the raw bits could place
  // them in different chains and leave two entries.
  Floats.Set(-0.0f, 2);
  EXPECT_EQ(Floats.Num(), 1);
  EXPECT_EQ(Floats.FindRef(0.0f), 2);
  enum class EKind : BYTE { A, B };
  TMap<EKind, INT> Enums;
  Enums.Set(EKind::B, 4);
  EXPECT_EQ(Enums.FindRef(EKind::B), 4);
  EXPECT_FALSE(Enums.HasKey(EKind::A));
  // Only the addresses serve as keys and the elements are never read, so they need no values.
  INT Objects[2];
  TMap<const INT*, INT> ByAddress;
  ByAddress.Set(&Objects[1], 1);
  EXPECT_FALSE(ByAddress.HasKey(&Objects[0]));
  EXPECT_TRUE(ByAddress.HasKey(&Objects[1]));
  TMap<SQWORD, INT> Wide;
  // The low 32 bits of this key are all zero, so cutting it down to 32 bits would make it equal to
  // key 0.
  Wide.Set(SQWORD(1) << 40, 1);
  EXPECT_FALSE(Wide.HasKey(0));
  EXPECT_TRUE(Wide.HasKey(SQWORD(1) << 40));
}

TEST(Map, IteratorRemoveCurrentAndRangeForValues) {
  TMap<INT, INT> Map;
  for (INT i = 0; i < 10; ++i) Map.Set(i, i * i);
  std::vector<INT> Seen;
  // Removing the current pair must leave the iterator able to step on: the ten keys are still each
  // seen once, with none skipped after a removal.
  for (TMap<INT, INT>::TIterator It(Map); It; ++It) {
    Seen.push_back(It.Key());
    if (It.Key() % 3 != 0) It.RemoveCurrent();
  }
  EXPECT_EQ(Seen, (std::vector<INT>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Pairs(Map), (FIntPairs{{0, 0}, {3, 9}, {6, 36}, {9, 81}}));

  // Both loops write through to the map. The surviving values 0, 9, 36 and 81 become 1, 10, 37 and
  // 82, and are then doubled, so the sum below is 260.
  for (auto& Pair : Map) Pair.Value += 1;
  for (TMap<INT, INT>::TIterator It(Map); It; ++It) It.Value() *= 2;
  INT Sum = 0;
  for (TMap<INT, INT>::TConstIterator It(Map); It; ++It) Sum += It.Value();
  EXPECT_EQ(Sum, 2 * (1 + 10 + 37 + 82));

  // Removing everything while iterating, then refilling.
  for (TMap<INT, INT>::TIterator It(Map); It; ++It) It.RemoveCurrent();
  EXPECT_EQ(Map.Num(), 0);
  // An empty map that has held pairs must give an empty range, with no removed slot showing up as
  // an element.
  EXPECT_EQ(Map.begin(), Map.end());
  Map.Set(5, 5);
  EXPECT_EQ(Pairs(Map), (FIntPairs{{5, 5}}));
}

namespace {

// Drives a map and an insertion-ordered reference list with the same random operations, enough
// of them to go through many rehashes and compactions, and compares them throughout.
template <class KeyType> void RunAgainstModel(KeyType (*MakeKey)(INT), INT KeySpace) {
  // The fixed seed repeats the same sequence on each run, so a reported step number can be
  // reproduced.
  std::mt19937 Random(12345);
  TMap<KeyType, INT> Map;
  // Holds the raw INT keys, oldest first: a new key is appended, a replaced one keeps its place
  // and a removed one is erased. MakeKey must give distinct keys for distinct inputs, or map and
  // model would drift apart.
  std::vector<std::pair<INT, INT>> Model;
  auto FindInModel = [&Model](INT Key) {
    return std::find_if(Model.begin(), Model.end(), [Key](const auto& P) { return P.first == Key; });
  };
  for (INT Step = 0; Step < 20000; ++Step) {
    const INT Key = (INT)(Random() % (unsigned)KeySpace);
    // Rolls 0 to 4 set a pair, 5 to 8 remove one and 9 looks one up. Sets only slightly outnumber
    // removals, so slots are freed and filled throughout.
    const INT Op = (INT)(Random() % 10);
    if (Op < 5) {
      Map.Set(MakeKey(Key), Step);
      auto It = FindInModel(Key);
      if (It != Model.end()) It->second = Step;
      else Model.emplace_back(Key, Step);
    } else if (Op < 9) {
      auto It = FindInModel(Key);
      // The model is searched before either side changes, so the expected count reflects the state
      // before the removal. A failed ASSERT returns from this helper only; the calling test
      // carries on with its next run.
      ASSERT_EQ(Map.Remove(MakeKey(Key)), It != Model.end() ? 1 : 0);
      if (It != Model.end()) Model.erase(It);
    } else {
      auto It = FindInModel(Key);
      const INT* Found = Map.Find(MakeKey(Key));
      ASSERT_EQ(Found != nullptr, It != Model.end());
      if (Found) {
        ASSERT_EQ(*Found, It->second);
      }
    }
    ASSERT_EQ(Map.Num(), (INT)Model.size());
    // A full walk costs far more than one operation, so it runs on each 97th step and on the last
    // 99 steps, 19901 to 19999.
    if (Step % 97 == 0 || Step > 19900) {
      size_t i = 0;
      for (const auto& Pair : Map) {
        // Stops before Model[i] is read out of range when the map yields too many pairs. The check
        // after the loop catches too few.
        ASSERT_LT(i, Model.size());
        ASSERT_TRUE(Pair.Key == MakeKey(Model[i].first)) << "step " << Step;
        ASSERT_EQ(Pair.Value, Model[i].second);
        ++i;
      }
      ASSERT_EQ(i, Model.size());
    }
  }
}

}  // namespace

TEST(Map, MatchesAReferenceModel) {
  // Plain small keys, 0 to 299.
  RunAgainstModel<INT>([](INT Key) { return Key; }, 300);
  RunAgainstModel<INT>([](INT Key) { return Key << 20; }, 300);  // differ only in high bits
  // All the keys share one chain, so a search may have to pass up to 39 others.
  RunAgainstModel<FCollidingKey>([](INT Key) { return FCollidingKey{Key}; }, 40);
}

TEST(Map, ElementsThatAreNotTriviallyCopyable) {
  // A unique_ptr cannot be copied, so this builds only if the map moves its elements when it grows
  // or closes gaps.
  TMap<FNameKey, std::unique_ptr<std::string>> Map;
  for (INT i = 0; i < 64; ++i) Map.Set(std::to_string(i).c_str(), std::make_unique<std::string>(std::to_string(i)));
  // Leaves the last four pairs, 60 to 63, behind sixty removed ones.
  for (INT i = 0; i < 60; ++i) Map.Remove(std::to_string(i).c_str());
  Map.Set("x", std::make_unique<std::string>("x"));  // compacts past the holes
  std::vector<std::string> Values;
  for (const auto& Pair : Map) Values.push_back(*Pair.Value);
  EXPECT_EQ(Values, (std::vector<std::string>{"60", "61", "62", "63", "x"}));
  // Lookups must still work after the pairs have moved, which takes links that match the new
  // places.
  EXPECT_EQ(**Map.Find("62"), "62");

  TMap<INT, std::string> Strings;
  Strings.Set(1, "a");
  Strings.Set(2, "b");
  Strings.Set(4, "d");
  Strings.Remove(4);  // leaves a hole that must not follow the contents out
  TMap<INT, std::string> Copy = Strings;
  // Changing the copy must not reach the original, so the two may not share storage.
  Copy.Set(1, "changed");
  EXPECT_EQ(Strings.FindRef(1), "a");
  TMap<INT, std::string> Moved = std::move(Strings);
  EXPECT_EQ(Moved.Num(), 2);
  EXPECT_EQ(Strings.Num(), 0);  // NOLINT: a moved-from map is empty and usable
  // The moved-from map must accept a new pair and find it again.
  Strings.Set(3, "c");
  EXPECT_EQ(Strings.Num(), 1);
  EXPECT_EQ(Strings.FindRef(3), "c");
}

TEST(MultiMap, MultiFindOrderAndPairs) {
  TMultiMap<INT, std::string> Map;
  Map.Add(1, "a");
  Map.Add(2, "x");
  Map.Add(1, "b");
  // The same pair a second time. A multimap keeps both copies, so key 1 now stands for a, b, a.
  Map.Add(1, "a");
  Map.Add(1, "c");
  EXPECT_EQ(Map.Num(), 5);
  EXPECT_EQ(Map.Num(1), 4);
  EXPECT_EQ(Map.MultiFindNum(3), 0);

  // The existing element shows that MultiFind appends, unlike GenerateKeyArray.
  TArray<std::string> Ordered = {"kept"};
  Map.MultiFind(1, Ordered, TRUE);
  EXPECT_EQ(ToVector(Ordered), (std::vector<std::string>{"kept", "a", "b", "a", "c"})) << "appends, in added order";
  TArray<std::string> Newest;
  // Without the third argument the matches come newest first, the same end from which Find takes
  // its result below.
  Map.MultiFind(1, Newest);
  EXPECT_EQ(ToVector(Newest), (std::vector<std::string>{"c", "a", "b", "a"}));
  EXPECT_EQ(*Map.Find(1), "c");

  // FindPair gives a pointer to the stored value, so the next line edits the pair where it stands
  // and does not change its place.
  ASSERT_NE(Map.FindPair(1, "b"), nullptr);
  *Map.FindPair(1, "b") = "B";
  EXPECT_EQ(Map.FindPair(2, "b"), nullptr);
  // Removes both copies of the pair and leaves the other values of key 1 alone.
  EXPECT_EQ(Map.RemovePair(1, "a"), 2);
  EXPECT_EQ(Map.RemovePair(1, "a"), 0);
  EXPECT_EQ(Pairs(Map), (std::vector<std::pair<INT, std::string>>{{2, "x"}, {1, "B"}, {1, "c"}}));
}

TEST(MultiMap, RemovesByAKeyOrValueThatLivesInTheMap) {
  // Long texts live on the heap, so a search that read a removed pair's key would be caught.
  const char* Route = "the long patrol route around the north courtyard";
  const std::string Bark = "a bark line long enough to leave the small buffer";
  TMultiMap<FNameKey, std::string> Map;
  for (INT i = 0; i < 4; ++i) Map.Add(Route, Bark);
  Map.Add("Idle", Bark);
  Map.Add(Route, "other");
  Map.Add(Route, Bark);  // the newest, which a search meets first
  // Walks to the end and keeps the last valid position, which is the pair added most recently. The
  // map must not be empty, or the returned iterator would stand on no pair.
  auto Newest = [&Map]() {
    TMultiMap<FNameKey, std::string>::TIterator It(Map), Last(Map);
    for (; It; ++It) Last = It;
    return Last;
  };
  // The argument refers to a value inside the map, in one of the pairs being removed. The search
  // has to go on after that pair is gone and still find the other four, five in all; "Idle" and
  // "other" do not match.
  EXPECT_EQ(Map.RemovePair(Route, Newest().Value()), 5);
  Map.Add(Route, Bark);
  // The key now comes from the newest pair. Two Route pairs are left to remove, "other" and the
  // one just added.
  EXPECT_EQ(Map.Remove(Newest().Key()), 2);
  EXPECT_EQ(Pairs(Map), (std::vector<std::pair<FNameKey, std::string>>{{"Idle", Bark}}));
}

TEST(Set, AddContainsRemoveInOrder) {
  TSet<FNameKey> Set;
  const FSetElementId A = Set.Add("a");
  Set.Add("b");
  UBOOL bAlready = FALSE;
  // Adding an element already present returns the id of the stored one, so the set does not grow.
  EXPECT_EQ(Set.Add("a", &bAlready), A);
  EXPECT_TRUE(bAlready);
  // The flag is still TRUE from the call before, so this shows that Add also writes FALSE.
  Set.Add("c", &bAlready);
  EXPECT_FALSE(bAlready);
  EXPECT_EQ(Set[A].Text, "a");
  EXPECT_EQ(Set.Num(), 3);
  EXPECT_TRUE(Set.Contains("b"));
  EXPECT_EQ(Set.Remove("b"), 1);
  EXPECT_EQ(Set.Remove("b"), 0);
  EXPECT_FALSE(Set.Contains("b"));
  // Added again after its removal, "b" goes behind "c".
  Set.Add("b");
  EXPECT_EQ(Texts(Set), (std::vector<std::string>{"a", "c", "b"}));

  for (TSet<FNameKey>::TIterator It(Set); It; ++It) {
    if (It->Text == "c") It.RemoveCurrent();
  }
  EXPECT_EQ(Texts(Set), (std::vector<std::string>{"a", "b"}));
  ASSERT_NE(Set.Find("a"), nullptr);
  Set.Empty();
  EXPECT_EQ(Set.Num(), 0);
  EXPECT_FALSE(Set.Contains("a"));

  // Reset empties as Empty does, and the set fills again as new.
  Set.Add("x");
  Set.Add("y");
  Set.Reset();
  EXPECT_EQ(Set.Num(), 0);
  EXPECT_FALSE(Set.Contains("x"));
  // "y" was in the set before Reset, so a stale link to the old element would show here as a wrong
  // order or a failed lookup.
  Set.Add("y");
  Set.Add("z");
  EXPECT_EQ(Texts(Set), (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(Set.Remove("y"), 1);
  EXPECT_TRUE(Set.Contains("z"));
}

TEST(Containers, MapsAndSetsSerialiseInOrder) {
  TMap<INT, TArray<INT>> Map;
  Map.Set(3, {1});
  Map.Set(1, {});
  Map.Set(2, {4, 5});
  Map.Remove(1);
  FContainerTestArchive Saver = FContainerTestArchive::Saver();
  Saver << Map;
  std::vector<BYTE> Expected;
  // The pair count 2, then key 3 with an array of one element, 1, then key 2 with an array of two,
  // 4 and 5. The removed key 1 leaves no trace in the bytes.
  for (INT V : {2, 3, 1, 1, 2, 2, 4, 5}) AppendInt(Expected, V);
  EXPECT_EQ(Saver.Bytes, Expected);
  FContainerTestArchive Loader = FContainerTestArchive::Loader(Saver.Bytes);
  TMap<INT, TArray<INT>> Loaded;
  // Loading must replace this pair, not add to it.
  Loaded.Set(9, {9});
  Loader << Loaded;
  EXPECT_FALSE(Loader.IsError());
  EXPECT_EQ(Pairs(Loaded), Pairs(Map));

  TMultiMap<INT, INT> Multi;
  Multi.Add(1, 1);
  Multi.Add(2, 2);
  // A repeated pair must come back as two pairs, with the other key still between them.
  Multi.Add(1, 1);
  FContainerTestArchive MultiSaver = FContainerTestArchive::Saver();
  MultiSaver << Multi;
  FContainerTestArchive MultiLoader = FContainerTestArchive::Loader(MultiSaver.Bytes);
  TMultiMap<INT, INT> MultiLoaded;
  MultiLoader << MultiLoaded;
  EXPECT_EQ(Pairs(MultiLoaded), (FIntPairs{{1, 1}, {2, 2}, {1, 1}}));

  TSet<INT> Set;
  for (INT V : {5, 3, 8}) Set.Add(V);
  FContainerTestArchive SetSaver = FContainerTestArchive::Saver();
  SetSaver << Set;
  FContainerTestArchive SetLoader = FContainerTestArchive::Loader(SetSaver.Bytes);
  TSet<INT> SetLoaded;
  SetLoader << SetLoaded;
  EXPECT_EQ(ToVector(SetLoaded), (std::vector<INT>{5, 3, 8}));
}

TEST(Containers, HostileCountsOnLoadFailCleanly) {
  struct FCase {
    const char* Name;
    // The element count written at the head of the data, whatever really follows it.
    INT Count;
    // Whether the loader can tell how many bytes it holds. When it cannot, the count cannot be
    // checked against the data beforehand.
    bool bKnowsSize;
  } const Cases[] = {
      {"negative", -5, true},
      {"more pairs than the archive holds", 2, true},
      {"over the memory ceiling", 0x7FFFFFFF, false},
      {"truncated data, unknown size", 50000000, false},
  };
  for (const FCase& Case : Cases) {
    std::vector<BYTE> Bytes;
    // The data is 12 bytes: the count, then 1 and 2. Read as a map, a count of 2 needs 16 bytes
    // after it and only 8 are there.
    AppendInt(Bytes, Case.Count);
    AppendInt(Bytes, 1);  // one whole pair
    AppendInt(Bytes, 2);
    {
      FContainerTestArchive Loader = FContainerTestArchive::Loader(Bytes, Case.bKnowsSize);
      TMap<INT, INT> Map;
      // Gives the map something to lose: after a failed load it must be empty, holding neither
      // this pair nor a partly read one.
      Map.Set(7, 7);
      Loader << Map;
      EXPECT_TRUE(Loader.IsError()) << Case.Name;
      EXPECT_EQ(Map.Num(), 0) << Case.Name;
    }
    {
      FContainerTestArchive Loader = FContainerTestArchive::Loader(Bytes, Case.bKnowsSize);
      TMultiMap<INT, INT> Map;
      Loader << Map;
      EXPECT_TRUE(Loader.IsError()) << Case.Name;
      EXPECT_EQ(Map.Num(), 0) << Case.Name;
    }
    {
      FContainerTestArchive Loader = FContainerTestArchive::Loader(Bytes, Case.bKnowsSize);
      TSet<INT> Set;
      Set.Add(7);
      Loader << Set;
      // As a set, a count of 2 needs just the 8 bytes present, so this load is valid and the
      // failure checks are skipped. This is the last block of the loop body, so nothing else is
      // missed.
      if (Case.Count == 2) continue;  // two INTs do fit a two-element set
      EXPECT_TRUE(Loader.IsError()) << Case.Name;
      EXPECT_EQ(Set.Num(), 0) << Case.Name;
    }
  }
}
