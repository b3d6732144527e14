/*
 * Exercises file archives, the file manager, and the helpers that save and load whole files,
 * against real files on disk. Each test works in its own FTestFolder, sets files up through it,
 * acts through the code under test, and then reads the folder directly to see what reached the
 * disk. Small helpers wrap the reader and writer factories in owning pointers, so a null pointer
 * means a refused open and the end of a scope closes the file. A fault hook makes chosen steps of
 * an atomic save fail, or kills the process in the middle of one.
 */
#include "FileTestFolder.h"

#include "UnArchiveFile.h"
#include "UnFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The caller owns the archive. A refused open gives an empty pointer, which the tests check as a
// bool.
std::unique_ptr<FArchive> Reader(const std::string& Path) {
  return std::unique_ptr<FArchive>(GFileManager->CreateFileReader(Path.c_str()));
}
// Destroying the pointer closes the file and writes out what is still buffered, so tests read the
// result only after the scope ends.
std::unique_ptr<FArchive> Writer(const std::string& Path, DWORD Flags = 0) {
  return std::unique_ptr<FArchive>(GFileManager->CreateFileWriter(Path.c_str(), Flags));
}
// Serialize takes a non-const pointer because loading goes through the same call. On a writer the
// text is only read from.
void WriteText(FArchive& Ar, const std::string& Text) { Ar.Serialize(const_cast<char*>(Text.data()), (SQWORD)Text.size()); }

std::string Pattern(size_t Size) {
  std::string Bytes(Size, 0);
  // The i / 251 term breaks the 256-byte repeat that i * 7 alone would have: index 0 gives 0,
  // while index 256 gives 1793, which is 1 as a byte. Data taken from the wrong block therefore
  // does not compare equal.
  for (size_t i = 0; i < Size; ++i) Bytes[i] = (char)(i * 7 + i / 251);
  return Bytes;
}

// An ASSERT here returns from this helper only, so after a failed chmod the calling test still
// goes on.
void MakeReadOnly(const std::string& Path) { ASSERT_EQ(chmod(Path.c_str(), 0444), 0); }

}  // namespace

TEST(FileArchive, WriterAndReaderRoundTripAcrossBufferBoundaries) {
  FTestFolder Folder;
  // This is 204813 bytes, written as pieces of 10, 70000 and 134803.
  const std::string Bytes = Pattern(200 * 1024 + 13);
  {
    auto Ar = Writer(Folder / "data.bin");
    ASSERT_TRUE(Ar);
    // Small pieces through the buffer, then one piece larger than the buffer.
    WriteText(*Ar, Bytes.substr(0, 10));
    WriteText(*Ar, Bytes.substr(10, 70000));
    // Tell counts the bytes handed over so far, including those still in the buffer.
    EXPECT_EQ(Ar->Tell(), 70010);
    WriteText(*Ar, Bytes.substr(70010));
    EXPECT_EQ(Ar->TotalSize(), (SQWORD)Bytes.size());
    // Closed by hand because only an explicit Close can return whether the last buffered bytes
    // were written.
    EXPECT_TRUE(Ar->Close());
  }
  EXPECT_EQ(Folder.Read("data.bin"), Bytes);

  auto Ar = Reader(Folder / "data.bin");
  ASSERT_TRUE(Ar);
  EXPECT_TRUE(Ar->IsLoading());
  EXPECT_EQ(Ar->TotalSize(), (SQWORD)Bytes.size());
  std::string Got(100, 0);
  // The read covers 65530 to 65629 and so crosses offset 65536.
  Ar->Seek(65530);  // straddles the reader's first buffer
  Ar->Serialize(Got.data(), 100);
  EXPECT_EQ(Got, Bytes.substr(65530, 100));
  EXPECT_EQ(Ar->Tell(), 65630);
  std::string Rest(Bytes.size() - 65630, 0);
  Ar->Serialize(Rest.data(), (SQWORD)Rest.size());
  EXPECT_EQ(Rest, Bytes.substr(65630));
  EXPECT_TRUE(Ar->AtEnd());
  EXPECT_FALSE(Ar->IsError());
}

TEST(FileArchive, ReadPastTheEndFailsWithZerosAndSeekOutsideFails) {
  FTestFolder Folder;
  Folder.Write("short.bin", "abcdef");
  auto Ar = Reader(Folder / "short.bin");
  ASSERT_TRUE(Ar);
  Ar->Seek(4);
  char Got[8];
  memset(Got, 'x', sizeof(Got));
  Ar->Serialize(Got, 4);  // only 2 bytes are left
  EXPECT_TRUE(Ar->IsError());
  // A short read hands out no partial data: all four requested bytes are zeroed, even the two that
  // existed, and the four after them stay untouched.
  EXPECT_EQ(std::string(Got, 8), std::string(4, '\0') + "xxxx");
  // The failed read does not move the position.
  EXPECT_EQ(Ar->Tell(), 4);

  // A new reader is needed because the first one already carries an error, which would hide
  // whether the seek failed.
  auto Fresh = Reader(Folder / "short.bin");
  // The file has 6 bytes, so 7 lies beyond its end. The seek is refused, the position stays 0, and
  // the error also makes Close return false.
  Fresh->Seek(7);
  EXPECT_TRUE(Fresh->IsError());
  EXPECT_EQ(Fresh->Tell(), 0);
  EXPECT_FALSE(Fresh->Close());
}

TEST(FileArchive, CloseReportsAFailedWrite) {
  // A full device refuses every write: the failure must reach Close, not vanish.
  const int Fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  // The device is not present on every system, and without it there is no write failure to
  // observe.
  if (Fd < 0) GTEST_SKIP() << "no /dev/full";
  // Built directly on the descriptor, which skips the file manager and its checks on the path.
  FArchiveFileWriter Ar(Fd, "/dev/full", 0);
  WriteText(Ar, "some bytes");
  EXPECT_FALSE(Ar.IsError()) << "still buffered";
  EXPECT_FALSE(Ar.Close());
  EXPECT_TRUE(Ar.IsError());

  const int UnbufferedFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  // The last argument turns buffering off, so the failure shows right after the write instead of
  // waiting for Close.
  FArchiveFileWriter Unbuffered(UnbufferedFd, "/dev/full", 0, TRUE);
  WriteText(Unbuffered, "x");
  EXPECT_TRUE(Unbuffered.IsError());
}

TEST(FileManager, ReaderAndSizeOfMissingFilesAndFolders) {
  FTestFolder Folder;
  Folder.Write("Sub/file.txt", "12345");
  // A size of -1 means there is no such file, which keeps it apart from an empty file of size 0.
  // Folders and the empty path count as no file.
  EXPECT_EQ(GFileManager->FileSize((Folder / "Sub/file.txt").c_str()), 5);
  EXPECT_EQ(GFileManager->FileSize((Folder / "Sub/none.txt").c_str()), -1);
  EXPECT_EQ(GFileManager->FileSize((Folder / "Sub").c_str()), -1);
  EXPECT_EQ(GFileManager->FileSize(""), -1);
  EXPECT_FALSE(Reader(Folder / "Sub/none.txt"));
  EXPECT_FALSE(Reader(Folder / "Sub"));
  EXPECT_TRUE(GFileManager->FileExists((Folder / "Sub/file.txt").c_str()));
  EXPECT_FALSE(GFileManager->FileExists((Folder / "Sub").c_str()));
  EXPECT_TRUE(GFileManager->DirectoryExists((Folder / "Sub").c_str()));
  EXPECT_FALSE(GFileManager->DirectoryExists((Folder / "Sub/file.txt").c_str()));
}

// The flags turn a refused open into a fatal error. The writer is refused because its path names
// an existing folder.
TEST(FileManagerDeathTest, NoFailOpensAreFatal) {
  FTestFolder Folder;
  Folder.Write("dir/file", "x");
  EXPECT_DEATH(GFileManager->CreateFileReader((Folder / "missing.ini").c_str(), FILEREAD_NoFail), "Failed to read file");
  EXPECT_DEATH(GFileManager->CreateFileWriter((Folder / "dir").c_str(), FILEWRITE_NoFail), "Failed to create file");
}

TEST(FileManager, WriterFlags) {
  FTestFolder Folder;
  const std::string Path = Folder / "log.txt";
  Folder.Write("log.txt", "old");

  EXPECT_FALSE(Writer(Path, FILEWRITE_NoReplaceExisting));
  EXPECT_EQ(Folder.Read("log.txt"), "old") << "a refused writer must leave the file alone";

  {
    auto Ar = Writer(Path, FILEWRITE_Append);
    ASSERT_TRUE(Ar);
    // An appending writer starts at the end of the three existing bytes, not at 0.
    EXPECT_EQ(Ar->Tell(), 3);
    WriteText(*Ar, "+new");
  }
  EXPECT_EQ(Folder.Read("log.txt"), "old+new");

  {
    auto Ar = Writer(Path, FILEWRITE_Unbuffered);
    ASSERT_TRUE(Ar);
    // Read while the writer is still open, which shows that opening alone empties the file.
    EXPECT_EQ(Folder.Read("log.txt"), "") << "replacing empties the file";
    WriteText(*Ar, "now");
    EXPECT_EQ(Folder.Read("log.txt"), "now") << "unbuffered bytes are on disk before Close";
  }

  auto Made = Writer(Folder / "new/deeper/file.txt");
  ASSERT_TRUE(Made) << "missing folders are created";
  EXPECT_TRUE(Made->Close());
  EXPECT_TRUE(Folder.Exists("new/deeper/file.txt"));
}

TEST(FileManager, ReadOnlyFilesNeedTheirFlag) {
  FTestFolder Folder;
  const std::string Path = Folder / "locked.ini";
  Folder.Write("locked.ini", "keep");
  MakeReadOnly(Path);
  EXPECT_TRUE(GFileManager->IsReadOnly(Path.c_str()));
  EXPECT_FALSE(GFileManager->IsReadOnly((Folder / "missing").c_str()));

  // Both refusals must leave the content alone, so a plain writer may not empty the file before it
  // notices the read-only state.
  EXPECT_FALSE(Writer(Path));
  EXPECT_FALSE(GFileManager->Delete(Path.c_str()));
  EXPECT_EQ(Folder.Read("locked.ini"), "keep");

  {
    auto Ar = Writer(Path, FILEWRITE_EvenIfReadOnly);
    ASSERT_TRUE(Ar);
    WriteText(*Ar, "changed");
  }
  EXPECT_EQ(Folder.Read("locked.ini"), "changed");
  // Writing with the flag also clears the read-only state for good; it is not put back on close.
  EXPECT_FALSE(GFileManager->IsReadOnly(Path.c_str()));

  MakeReadOnly(Path);
  // The first TRUE demands that the file exists and the second allows deleting it although it is
  // read-only.
  EXPECT_TRUE(GFileManager->Delete(Path.c_str(), TRUE, TRUE));
  EXPECT_FALSE(Folder.Exists("locked.ini"));
}

TEST(FileManager, SharingRulesWithinTheProcess) {
  enum EOpen { Read, Write, WriteAllowRead };
  // Readers share with each other. A writer that allows reading shares with readers in either
  // order of opening, a plain writer shares with nobody, and two writers never hold the file
  // together.
  const struct {
    EOpen First, Second;
    bool bSecondOpens;
  } Cases[] = {
      {Read, Read, true},
      {Read, Write, false},
      {Read, WriteAllowRead, true},
      {Write, Read, false},
      {Write, Write, false},
      {Write, WriteAllowRead, false},
      {WriteAllowRead, Read, true},
      {WriteAllowRead, Write, false},
      {WriteAllowRead, WriteAllowRead, false},
  };
  auto Open = [](EOpen How, const std::string& Path) {
    if (How == Read) return Reader(Path);
    // Appending keeps the content across the opens. The cast gives both branches the same unsigned
    // type.
    return Writer(Path, FILEWRITE_Append | (How == WriteAllowRead ? (DWORD)FILEWRITE_AllowRead : 0u));
  };
  FTestFolder Folder;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "first " << Case.First << ", second " << Case.Second);
    Folder.Write("shared.log", "line");
    auto First = Open(Case.First, Folder / "shared.log");
    ASSERT_TRUE(First);
    // The second archive is a temporary that closes at the end of this statement, so from here on
    // only First holds the file.
    EXPECT_EQ((bool)Open(Case.Second, Folder / "shared.log"), Case.bSecondOpens);
    First.reset();
    // The same open must now succeed, which shows that a refusal above came from sharing and not
    // from the file itself.
    EXPECT_TRUE(Open(Case.Second, Folder / "shared.log")) << "closing the first frees the file";
  }

  // A writer refused because another holds the file must not empty it.
  auto Holder = Writer(Folder / "held.log");
  WriteText(*Holder, "kept");
  // Puts the text on disk while the writer stays open, so the read below can tell whether the
  // refused writer emptied the file.
  Holder->Flush();
  EXPECT_FALSE(Writer(Folder / "held.log"));
  EXPECT_EQ(Folder.Read("held.log"), "kept");
}

TEST(FileManager, DeleteSemantics) {
  FTestFolder Folder;
  Folder.Write("a.txt", "a");
  Folder.Write("Dir/inner.txt", "i");
  // A missing file counts as deleted unless the second argument demands that it exists.
  EXPECT_TRUE(GFileManager->Delete((Folder / "missing.txt").c_str()));
  EXPECT_FALSE(GFileManager->Delete((Folder / "missing.txt").c_str(), TRUE));
  EXPECT_TRUE(GFileManager->Delete((Folder / "a.txt/child").c_str())) << "below a file nothing exists";
  EXPECT_FALSE(GFileManager->Delete((Folder / "Dir").c_str())) << "never a folder";
  // The file was written as a.txt, so the lookup has to match names without regard to case even
  // where the file system does not.
  EXPECT_TRUE(GFileManager->Delete((Folder / "A.TXT").c_str(), TRUE)) << "found without regard to case";
  EXPECT_FALSE(Folder.Exists("a.txt"));
  EXPECT_TRUE(Folder.Exists("Dir/inner.txt"));
}

TEST(FileManager, MoveSemantics) {
  FTestFolder Folder;
  Folder.Write("src.txt", "source");
  Folder.Write("dest.txt", "dest");

  // The destination comes first and the source second. FALSE forbids replacing, and a refused move
  // leaves both files as they were.
  EXPECT_FALSE(GFileManager->Move((Folder / "dest.txt").c_str(), (Folder / "src.txt").c_str(), FALSE));
  EXPECT_EQ(Folder.Read("src.txt"), "source");
  EXPECT_EQ(Folder.Read("dest.txt"), "dest");

  MakeReadOnly(Folder / "dest.txt");
  // Replacing is allowed by default, but a read-only destination still needs the fifth argument.
  EXPECT_FALSE(GFileManager->Move((Folder / "dest.txt").c_str(), (Folder / "src.txt").c_str()));
  EXPECT_TRUE(GFileManager->Move((Folder / "dest.txt").c_str(), (Folder / "src.txt").c_str(), TRUE, TRUE));
  EXPECT_EQ(Folder.Read("dest.txt"), "source");
  EXPECT_FALSE(Folder.Exists("src.txt"));

  // Missing folders on the way to the destination are created.
  EXPECT_TRUE(GFileManager->Move((Folder / "New/Place/moved.txt").c_str(), (Folder / "dest.txt").c_str()));
  EXPECT_EQ(Folder.Read("New/Place/moved.txt"), "source");

  // The same name in another case renames it, as on Windows.
  EXPECT_TRUE(GFileManager->Move((Folder / "New/Place/MOVED.txt").c_str(), (Folder / "New/Place/moved.txt").c_str()));
  // Exactly one entry, under the new spelling. Since names match without regard to case, the
  // destination finds the source itself, and treating it as a file to remove first would lose the
  // content.
  EXPECT_EQ(Folder.List("New/Place"), (std::vector<std::string>{"MOVED.txt"}));

  EXPECT_FALSE(GFileManager->Move((Folder / "x.txt").c_str(), (Folder / "missing.txt").c_str()));
}

TEST(FileManager, CopyKeepsTimeAndPermissionsAndLeavesNoTemporary) {
  FTestFolder Folder;
  Folder.Write("Default.ini", "[Section]\nKey=1\n");
  const std::string Src = Folder / "Default.ini";
  ASSERT_EQ(chmod(Src.c_str(), 0640), 0);
  // A quarter of a second is exact in binary, so it can be compared after the round trip. It also
  // shows that the copy keeps fractions and not just whole seconds.
  ASSERT_TRUE(GFileManager->SetFileTimestamp(Src.c_str(), 1400000000.25));

  ASSERT_TRUE(GFileManager->Copy((Folder / "Sub/Copy.ini").c_str(), Src.c_str()));
  EXPECT_EQ(Folder.Read("Sub/Copy.ini"), "[Section]\nKey=1\n");
  EXPECT_DOUBLE_EQ(GFileManager->GetFileTimestamp((Folder / "Sub/Copy.ini").c_str()), 1400000000.25);
  struct stat St;
  ASSERT_EQ(stat((Folder / "Sub/Copy.ini").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  // Listing the folder, and not just reading the copy, is what would reveal a forgotten temporary.
  EXPECT_EQ(Folder.List("Sub"), (std::vector<std::string>{"Copy.ini"}));

  Folder.Write("Sub/Other.ini", "other");
  // The refusals come first, because the last copy overwrites the content they are checked
  // against.
  EXPECT_FALSE(GFileManager->Copy((Folder / "Sub/Other.ini").c_str(), Src.c_str(), FALSE));
  EXPECT_EQ(Folder.Read("Sub/Other.ini"), "other");
  MakeReadOnly(Folder / "Sub/Other.ini");
  EXPECT_FALSE(GFileManager->Copy((Folder / "Sub/Other.ini").c_str(), Src.c_str()));
  EXPECT_TRUE(GFileManager->Copy((Folder / "Sub/Other.ini").c_str(), Src.c_str(), TRUE, TRUE));
  EXPECT_EQ(Folder.Read("Sub/Other.ini"), "[Section]\nKey=1\n");

  // Opening the destination for writing could otherwise destroy the only copy of the data.
  EXPECT_FALSE(GFileManager->Copy(Src.c_str(), Src.c_str())) << "a file onto itself";
  EXPECT_FALSE(GFileManager->Copy((Folder / "Sub/x.ini").c_str(), (Folder / "missing.ini").c_str()));

  // A source kept by a writer cannot be read, so it cannot be copied either.
  auto Holder = Writer(Folder / "busy.ini", FILEWRITE_Append);
  EXPECT_FALSE(GFileManager->Copy((Folder / "Sub/busy.ini").c_str(), (Folder / "busy.ini").c_str()));
  // Neither of the refused copies left an empty destination or a temporary behind.
  EXPECT_EQ(Folder.List("Sub"), (std::vector<std::string>{"Copy.ini", "Other.ini"}));
}

TEST(FileManager, MakeAndDeleteDirectories) {
  FTestFolder Folder;
  EXPECT_FALSE(GFileManager->MakeDirectory((Folder / "a/b/c").c_str())) << "parents missing";
  EXPECT_TRUE(GFileManager->MakeDirectory((Folder / "a/b/c").c_str(), TRUE));
  // An existing folder counts as success. The path has to resolve to a/b and not create a second
  // tree beside it.
  EXPECT_TRUE(GFileManager->MakeDirectory((Folder / "A/B").c_str())) << "exists, in another case";
  Folder.Write("file", "x");
  // A file with that name is no folder, so this is a failure and not the success an existing
  // folder gives.
  EXPECT_FALSE(GFileManager->MakeDirectory((Folder / "file").c_str()));

  Folder.Write("a/b/c/leaf.txt", "leaf");
  EXPECT_FALSE(GFileManager->DeleteDirectory((Folder / "a").c_str())) << "not empty";
  // As with files, a missing folder counts as deleted unless the second argument demands that it
  // exists.
  EXPECT_TRUE(GFileManager->DeleteDirectory((Folder / "gone").c_str()));
  EXPECT_FALSE(GFileManager->DeleteDirectory((Folder / "gone").c_str(), TRUE));
  EXPECT_FALSE(GFileManager->DeleteDirectory("", FALSE, TRUE)) << "an empty path is not the current folder";

  // A link inside the tree goes, what it points at stays.
  Folder.Write("outside/precious.txt", "keep");
  // The link points at a folder, so a recursive delete that followed it would empty outside as
  // well.
  ASSERT_EQ(symlink((Folder / "outside").c_str(), (Folder / "a/b/link").c_str()), 0);
  EXPECT_TRUE(GFileManager->DeleteDirectory((Folder / "a").c_str(), TRUE, TRUE));
  EXPECT_FALSE(Folder.Exists("a"));
  EXPECT_EQ(Folder.Read("outside/precious.txt"), "keep");
}

TEST(FileManager, FindFilesMatchesTheLastComponentWithoutRegardToCase) {
  FTestFolder Folder;
  for (const char* Name : {"Config/b.INI", "Config/A.ini", "Config/c.txt", "Config/ab.ini", "Config/noext"}) {
    Folder.Write(Name, "x");
  }
  // A folder whose name matches *.ini shows whether the two flags really separate files from
  // folders.
  ASSERT_TRUE(GFileManager->MakeDirectory((Folder / "Config/Sub.ini").c_str()));

  // The rows pin the matching rules: either kind of slash, any case in both folder and pattern, ?
  // for exactly one character, and *.* also for a name without a dot. Folders appear only when
  // asked for, and a missing folder gives an empty list.
  const struct {
    const char* Wildcard;
    UBOOL bFiles, bDirectories;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"Config/*.ini", TRUE, FALSE, {"A.ini", "ab.ini", "b.INI"}},
      {"CONFIG\\*.INI", TRUE, TRUE, {"A.ini", "ab.ini", "b.INI", "Sub.ini"}},
      {"Config/*.ini", FALSE, TRUE, {"Sub.ini"}},
      {"Config/?.ini", TRUE, FALSE, {"A.ini", "b.INI"}},
      {"Config/*.*", TRUE, FALSE, {"A.ini", "ab.ini", "b.INI", "c.txt", "noext"}},
      {"Config/a*", TRUE, FALSE, {"A.ini", "ab.ini"}},
      {"Config/c.txt", TRUE, FALSE, {"c.txt"}},
      {"Config/*.cfg", TRUE, TRUE, {}},
      {"Missing/*", TRUE, TRUE, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Wildcard);
    TArray<FString> Found;
    // An entry put in beforehand must be gone afterwards, so the search replaces the list and does
    // not add to it.
    Found.AddItem(FString("stale"));
    GFileManager->FindFiles(Found, (Folder / Case.Wildcard).c_str(), Case.bFiles, Case.bDirectories);
    std::vector<std::string> Names;
    for (const FString& Name : Found) Names.push_back(*Name);
    // The order counts too. Names sort without regard to case; sorting by byte value would put
    // Sub.ini before ab.ini.
    EXPECT_EQ(Names, Case.Expected);
  }

  TArray<FString> All;
  Folder.Write("Config/Sub.ini/deep.ini", "x");
  // The recursive search returns whole paths, not bare names. It goes into the folder Sub.ini but
  // does not list that folder, since folders are not asked for.
  GFileManager->FindFilesRecursive(All, (Folder / "Config").c_str(), "*.ini", TRUE, FALSE);
  std::vector<std::string> Paths;
  for (const FString& Path : All) Paths.push_back(*Path);
  const std::string Base = Folder / "Config/";
  EXPECT_EQ(Paths, (std::vector<std::string>{Base + "A.ini", Base + "ab.ini", Base + "b.INI", Base + "Sub.ini/deep.ini"}));
}

TEST(FileManager, Timestamps) {
  FTestFolder Folder;
  const std::string Path = Folder / "stamp.txt";
  // Both queries return -1 for a missing file.
  EXPECT_EQ(GFileManager->GetFileTimestamp(Path.c_str()), -1.0);
  EXPECT_EQ(GFileManager->GetFileAgeSeconds(Path.c_str()), -1.0);
  EXPECT_FALSE(GFileManager->TouchFile(Path.c_str()));
  EXPECT_FALSE(Folder.Exists("stamp.txt")) << "touching does not create";

  Folder.Write("stamp.txt", "x");
  ASSERT_TRUE(GFileManager->SetFileTimestamp(Path.c_str(), 1000000000.5));
  EXPECT_DOUBLE_EQ(GFileManager->GetFileTimestamp(Path.c_str()), 1000000000.5);
  // The time stamp set above lies in 2001, so the age is well over a year.
  EXPECT_GT(GFileManager->GetFileAgeSeconds(Path.c_str()), 365.0 * 24 * 3600);
  ASSERT_TRUE(GFileManager->TouchFile(Path.c_str()));
  const DOUBLE Age = GFileManager->GetFileAgeSeconds(Path.c_str());
  EXPECT_GE(Age, -1.0);
  EXPECT_LT(Age, 60.0);
}

namespace {

// Makes one step of an atomic save fail for as long as the object lives. The hook returns true at
// the chosen step, which the save takes as a failure there, and false at the others. Step is
// captured by value because the hook outlives the constructor call.
class FScopedSaveFault {
public:
  explicit FScopedSaveFault(EAtomicSaveStep Step)
      : Registration(GAtomicSaveFaultHook.Add([Step](EAtomicSaveStep At, const TCHAR*) { return At == Step; })) {}

private:
  // Ends the hook together with this object, so later saves run normally.
  FHookRegistration Registration;
};

TArray<BYTE> BytesOf(const std::string& Text) { return TArray<BYTE>((const BYTE*)Text.data(), (INT)Text.size()); }

}  // namespace

TEST(FileSave, AtomicSaveKeepsTheOldFileWhenAnyStepFails) {
  FTestFolder Folder;
  const std::string Path = Folder / "Save/slot.sav";
  ASSERT_TRUE(appSaveArrayToFile(BytesOf("first"), Path.c_str())) << "creates the folder";
  for (const EAtomicSaveStep Step : {ATOMICSAVE_Write, ATOMICSAVE_Sync, ATOMICSAVE_Rename}) {
    SCOPED_TRACE(Step);
    // Lives for one pass of the loop, so each pass fails at its own step only.
    FScopedSaveFault Fault(Step);
    EXPECT_FALSE(appSaveArrayToFile(BytesOf("second"), Path.c_str()));
    EXPECT_FALSE(appSaveStringToFile(FString("second"), Path.c_str()));
    // Whatever the step, the new content goes to a temporary first, so the target still holds the
    // old bytes.
    EXPECT_EQ(Folder.Read("Save/slot.sav"), "first");
    EXPECT_EQ(Folder.List("Save"), (std::vector<std::string>{"slot.sav"})) << "no temporary left";
  }
  ASSERT_TRUE(appSaveArrayToFile(BytesOf("second"), Path.c_str()));
  EXPECT_EQ(Folder.Read("Save/slot.sav"), "second");
  EXPECT_EQ(Folder.List("Save"), (std::vector<std::string>{"slot.sav"}));

  // The temporary's name must stay within the name limit even for the longest names.
  const std::string LongName(250, 'n');
  // On Linux a name may have 255 bytes. A leading dot, these 250 characters and .tmp already make
  // 255, with no room for the process id and counter, so the name in the temporary has to be
  // shortened.
  ASSERT_TRUE(appSaveArrayToFile(BytesOf("long"), (Folder / ("Save/" + LongName)).c_str()));
  EXPECT_EQ(Folder.Read("Save/" + LongName), "long");
}

TEST(FileSave, TemporariesLeftByAKilledSaveGoAtTheNextSave) {
  FTestFolder Folder;
  const std::string Path = Folder / "Save/slot.sav";
  ASSERT_TRUE(appSaveArrayToFile(BytesOf("first"), Path.c_str()));
  // A process killed after writing its temporary, before the rename.
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // Kept in a named variable, because an unnamed registration would end with this statement,
    // before the save runs.
    const FHookRegistration Killed = GAtomicSaveFaultHook.Add([](EAtomicSaveStep Step, const TCHAR*) {
      // At the sync step the data is written but not yet renamed. SIGKILL cannot be handled, so
      // nothing in the child can remove the temporary.
      if (Step == ATOMICSAVE_Sync) kill(getpid(), SIGKILL);
      return false;
    });
    // The vector is a temporary that lives until the end of the whole statement, so the pointer
    // stays valid while the array is built from it.
    appSaveArrayToFile(TArray<BYTE>(std::vector<BYTE>(1 << 20, 7).data(), 1 << 20), Path.c_str());
    // Reached only if the kill did not happen; the parent then sees an exit instead of a signal
    // and fails. Using _exit skips exit handlers copied from the parent.
    _exit(1);
  }
  int Status = 0;
  // Waiting also removes the child from the process table. Until then its id would still count as
  // an existing process, and its temporary would look like a save under way.
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFSIGNALED(Status));
  const std::vector<std::string> Left = Folder.List("Save");
  ASSERT_EQ(Left.size(), 2u);
  // The temporary's leading dot sorts before the s of slot.sav, so it comes first. The name
  // carries the id of the process that wrote it, followed by a dash.
  const std::string Stale = Left[0];
  ASSERT_EQ(Stale.rfind(".slot.sav.tmp" + std::to_string(Child) + "-", 0), 0u) << Stale;
  EXPECT_EQ(Folder.Read("Save/" + Stale).size(), 1u << 20);
  // A save under way in a running process (this one), and another target's leftovers, stay.
  const std::string Running = ".slot.sav.tmp" + std::to_string(getpid()) + "-999";
  // This one has the dead child's id but belongs to another target, so a dead owner alone is not
  // enough for removal.
  const std::string Other = ".other.sav.tmp" + std::to_string(Child) + "-0";
  Folder.Write("Save/" + Running, "x");
  Folder.Write("Save/" + Other, "x");

  ASSERT_TRUE(appSaveArrayToFile(BytesOf("second"), Path.c_str()));
  EXPECT_EQ(Folder.Read("Save/slot.sav"), "second");
  std::vector<std::string> Expected = {Running, Other, "slot.sav"};
  // Sorted in code because the names contain process ids that differ from run to run.
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Folder.List("Save"), Expected);
}

TEST(FileSave, SaveKeepsPermissionsRefusesReadOnlyAndWritesThroughLinks) {
  FTestFolder Folder;
  Folder.Write("mode.ini", "a");
  // The save replaces the file with a new one, so the mode has to be carried over. 0600 is
  // narrower than the usual default and would show a loss.
  ASSERT_EQ(chmod((Folder / "mode.ini").c_str(), 0600), 0);
  ASSERT_TRUE(appSaveStringToFile(FString("b"), (Folder / "mode.ini").c_str()));
  struct stat St;
  ASSERT_EQ(stat((Folder / "mode.ini").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);

  MakeReadOnly(Folder / "mode.ini");
  // A rename needs write access to the folder, not to the file it replaces, so the read-only state
  // has to be checked on purpose.
  EXPECT_FALSE(appSaveStringToFile(FString("c"), (Folder / "mode.ini").c_str()));
  EXPECT_EQ(Folder.Read("mode.ini"), "b");

  Folder.Write("real/target.ini", "old");
  ASSERT_EQ(symlink((Folder / "real/target.ini").c_str(), (Folder / "link.ini").c_str()), 0);
  // Renaming onto the link's own path would replace the link with a plain file and leave the
  // target old, so the save has to resolve the link first.
  ASSERT_TRUE(appSaveStringToFile(FString("new"), (Folder / "link.ini").c_str()));
  EXPECT_EQ(Folder.Read("real/target.ini"), "new");
  struct stat LinkSt;
  // lstat describes the link itself, where stat would follow it to the target and hide that the
  // link was lost.
  ASSERT_EQ(lstat((Folder / "link.ini").c_str(), &LinkSt), 0);
  EXPECT_TRUE(S_ISLNK(LinkSt.st_mode));

  // Saving over a file a writer of this process holds is refused, as opening it would be.
  auto Holder = Writer(Folder / "held.ini", FILEWRITE_Append);
  // Holder only appends and the save would not open this file itself, so the refusal has to come
  // from a check made for the save.
  EXPECT_FALSE(appSaveStringToFile(FString("x"), (Folder / "held.ini").c_str()));
}

TEST(FileLoad, TextEncodingsLoad) {
  // A byte order mark picks the encoding and is dropped. Without one, valid UTF-8 stays as it is,
  // and other bytes are read by code page: the lone E9 is not valid UTF-8 and becomes C3 A9.
  const struct {
    const char* Name;
    // Rows with zero bytes pass an explicit length, since a plain literal would end at the first
    // zero. One literal is split after FE because the following a would otherwise be read as part
    // of the hex escape.
    std::string Bytes;
    const char* Expected;
  } Cases[] = {
      {"utf8", "caf\xC3\xA9\r\nx", "caf\xC3\xA9\r\nx"},
      {"utf8 bom", "\xEF\xBB\xBF[A]", "[A]"},
      {"utf16le bom", std::string("\xFF\xFE[\0\xE9\0]\0\x3D\xD8\x00\xDE", 12), "[\xC3\xA9]\xF0\x9F\x98\x80"},
      {"utf16be bom", std::string("\xFE\xFF\0[\0\xE9\0]", 8), "[\xC3\xA9]"},
      {"windows code page", "caf\xE9", "caf\xC3\xA9"},
      {"literal replacement char", "\xEF\xBF\xBD!", "\xEF\xBF\xBD!"},
      {"zeros dropped", std::string("ab\0cd", 5), "abcd"},
      {"utf16 zeros dropped", std::string("\xFF\xFE" "a\0\0\0b\0", 8), "ab"},
      {"empty", "", ""},
  };
  FTestFolder Folder;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Folder.Write("text.txt", Case.Bytes);
    // Old content shows that a load replaces the string, which matters most for the empty file.
    FString Text("stale");
    ASSERT_TRUE(appLoadFileToString(Text, (Folder / "text.txt").c_str()));
    EXPECT_STREQ(*Text, Case.Expected);
  }
  FString Text("stale");
  EXPECT_FALSE(appLoadFileToString(Text, (Folder / "missing.txt").c_str()));
  // A failed load also clears the output, so a caller that ignores the result does not go on with
  // old text.
  EXPECT_TRUE(Text.IsEmpty());
  TArray<BYTE> Bytes = BytesOf("stale");
  EXPECT_FALSE(appLoadFileToArray(Bytes, (Folder / "missing.txt").c_str()));
  EXPECT_EQ(Bytes.Num(), 0);
}

TEST(FileSave, TextEncodingsSaveExactBytesAndLoadBack) {
  const FString Text("[\xC3\xA9]\xF0\x9F\x98\x80");
  const struct {
    EFileTextEncoding Encoding;
    std::string Bytes;
    // Null means the text comes back unchanged. Only the Ansi row differs: its code page has no
    // place for the last character, which is saved as a single question mark and cannot be
    // recovered.
    const char* LoadsAs;
  } Cases[] = {
      {FILETEXT_UTF8, "[\xC3\xA9]\xF0\x9F\x98\x80", nullptr},
      {FILETEXT_UTF8WithBOM, "\xEF\xBB\xBF[\xC3\xA9]\xF0\x9F\x98\x80", nullptr},
      {FILETEXT_UTF16LE, std::string("\xFF\xFE[\0\xE9\0]\0\x3D\xD8\x00\xDE", 12), nullptr},
      {FILETEXT_UTF16BE, std::string("\xFE\xFF\0[\0\xE9\0]\xD8\x3D\xDE\x00", 12), nullptr},
      {FILETEXT_Ansi, "[\xE9]?", "[\xC3\xA9]?"},
  };
  FTestFolder Folder;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Encoding);
    // Every row writes the same file, so each save must also replace the whole of the previous,
    // sometimes longer, content.
    ASSERT_TRUE(appSaveStringToFile(Text, (Folder / "out.txt").c_str(), Case.Encoding));
    EXPECT_EQ(Folder.Read("out.txt"), Case.Bytes);
    FString Loaded;
    // The load is not told the encoding and has to find it from the bytes, by the mark or, for the
    // Ansi row, by the invalid UTF-8.
    ASSERT_TRUE(appLoadFileToString(Loaded, (Folder / "out.txt").c_str()));
    EXPECT_STREQ(*Loaded, Case.LoadsAs ? Case.LoadsAs : *Text);
  }
}
