// Files and paths of the host: path parts, files beside the company file and the program,
// fopen with Windows modes, and run-time libraries loaded only from folders nobody else can
// change.
#include "host/utilcore/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/memory.h"

#include "support/host_fixture.h"

namespace {

namespace fs = std::filesystem;

// The caller number that the library's Validate entry accepts once the setting is on. The next
// number up is refused.
constexpr uint32_t kModuleCaller = 0x4C584254;
using ValidateEntry = int32_t (*)(uint32_t);

// Gives the nine permission bits, or -1 if the file cannot be examined, so a missing file never
// equals an expected mode.
int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class FilesTest : public LxTest::HostFixture {
 protected:
  // A private folder (0700) holding a copy of the test-access library (0755).
  std::string PrivateLibrary() {
    // The modes are set by explicit chmod calls, since those of a new folder depend on the umask
    // of the test run. Tests then loosen one mode at a time, starting from this accepted state.
    std::string folder = dir_.File("lib");
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    std::string copy = folder + "/liblxtestaccess.so";
    fs::copy_file(std::string(LX_LIB_DIR) + "/liblxtestaccess.so", copy,
                  fs::copy_options::overwrite_existing);
    ::chmod(copy.c_str(), 0755);
    return copy;
  }
};

}  // namespace

TEST_F(FilesTest, SplitGivesFolderBaseNameAndExtensionAndMergeJoinsThem) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
  };
  // The extension starts at the last dot of the file name, so "archive.tar.gz" gives "archive.tar"
  // and "gz", while the dot in the folder "/a.d/" does not count. A drive letter stays in the
  // folder part, which is why drive is expected to be empty.
  const Case kCases[] = {{"/data/books/company.lxc", "/data/books/", "company", "lxc"},
                         {"C:\\Data\\Books.LXC", "C:/Data/", "Books", "LXC"},
                         {"OFXXMIT.TMP", "", "OFXXMIT", "TMP"},
                         {"~lxnpc32", "", "~lxnpc32", ""},
                         {"/a.d/archive.tar.gz", "/a.d/", "archive.tar", "gz"},
                         {"/a.d/plain", "/a.d/", "plain", ""},
                         {"", "", "", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    GluePathParts parts = GlueSplit(c.path);
    EXPECT_EQ(parts.drive, "");
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.ext, c.ext);
    // Merging gives forward slashes, so "C:\Data\Books.LXC" comes back as "C:/Data/Books.LXC". A
    // name without an extension must come back without a trailing dot.
    std::string slashed = c.path;
    for (char& ch : slashed)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(GlueMerge(parts), slashed);
  }
}

TEST_F(FilesTest, DataFileSpecsLieBesideTheCompanyFileAndStartupSpecsInTheProgramFolder) {
  FSSpec file;
  ASSERT_TRUE(GlueMakeDataFileFSSpec("RECV.DAT", &file));
  char* path = GlueFSSpecToFullPathName(&file);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), dir_.File("RECV.DAT"));
  // The full path is handed over to the caller and goes back through the memory manager, not
  // through free or delete.
  Util::GetMemoryManager()->Free(path);

  // A full path is kept as it is and not placed beside the company file.
  ASSERT_TRUE(GlueMakeDataFileFSSpec("/elsewhere/x.dat", &file));
  EXPECT_EQ(file.folder + file.name, "/elsewhere/x.dat");

  ASSERT_TRUE(GlueMakeStartupFSSpec("branding.ofx", &file));
  // The name is appended directly, so GetStartupDir has to end in a separator.
  EXPECT_EQ(file.folder + file.name, std::string(GetStartupDir()) + "branding.ofx");
  EXPECT_FALSE(GlueMakeDataFileFSSpec(nullptr, &file));
}

TEST_F(FilesTest, FopenCreatesOwnerOnlyFilesAndFindsNamesIgnoringCase) {
  ::mode_t old = ::umask(0);
  // Run with a umask of 0, so the 0600 expected below has to come from the function itself and not
  // from the environment.
  FILE* out = Util::_LXfopen(dir_.File("Send.DAT").c_str(), "wb", LX_HERE);
  ::umask(old);
  ASSERT_NE(out, nullptr);
  std::fputs("sign-on", out);
  std::fclose(out);
  EXPECT_EQ(ModeOf(dir_.File("Send.DAT")), 0600);

  // Differs from the stored name in both the separator and the case of its letters, yet must open
  // the same file.
  std::string windowsName = dir_.path() + "\\SEND.dat";
  FILE* in = Util::_LXfopen(windowsName.c_str(), "rt", LX_HERE);
  ASSERT_NE(in, nullptr);
  char text[16] = {};
  EXPECT_NE(std::fgets(text, sizeof text, in), nullptr);
  std::fclose(in);
  EXPECT_STREQ(text, "sign-on");

  // If the name were not matched without regard to case, "a+" would create a second, empty file.
  // The size of 7 below, the length of "sign-on", shows that the existing file was opened and
  // kept.
  FILE* append = Util::_LXfopen(dir_.File("send.dat").c_str(), "a+", LX_HERE);
  ASSERT_NE(append, nullptr);
  std::fclose(append);
  Util::LXStatInfo info;
  EXPECT_EQ(Util::_LX_stat(dir_.File("SEND.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.size, 7u);

  EXPECT_EQ(Util::_LXfopen(dir_.File("absent.dat").c_str(), "r", LX_HERE), nullptr);
  // Modes that are not understood are refused before anything is created: "wz" starts like a
  // writing mode, yet x.dat must not exist afterwards.
  EXPECT_EQ(Util::_LXfopen(dir_.File("x.dat").c_str(), "x", LX_HERE), nullptr);
  EXPECT_EQ(Util::_LXfopen(dir_.File("x.dat").c_str(), "wz", LX_HERE), nullptr);
  EXPECT_NE(Util::_LX_stat(dir_.File("x.dat").c_str()), 0);

  EXPECT_EQ(LXunlink(dir_.File("send.DAT").c_str()), 0);
  EXPECT_NE(Util::_LX_stat(dir_.File("Send.DAT").c_str()), 0);
}

TEST_F(FilesTest, BinaryFolderIsTheFolderOfTheLibraryHoldingTheCode) {
  // The tests run on the host library's variant with the test doors, in lib/doors/.
  std::string expected = fs::canonical(std::string(LX_LIB_DIR) + "/doors").string();
  // Any address inside the library will do; the function GlueSplit is just a handy one.
  EXPECT_EQ(Util::GetBinaryFolder(reinterpret_cast<const void*>(&GlueSplit)), expected);

  // The program's own code is named by the program's file; memory of no file by nothing.
  std::string program = fs::canonical("/proc/self/exe").string();
  // Static, so its address lies in the loaded image of the program. The local variable below lies
  // on the stack, which belongs to no file.
  static const int kInProgram = 0;
  EXPECT_EQ(fs::canonical(Util::GetLoadedFile(&kInProgram)).string(), program);
  int onTheStack = 0;
  EXPECT_EQ(Util::GetLoadedFile(&onTheStack), "");
}

TEST_F(FilesTest, CheckedLoadAcceptsOnlyFilesAndFoldersTheOwnerAloneCanChange) {
  std::string library = PrivateLibrary();
  void* handle = Util::LoadCheckedLibrary(library.c_str());
  ASSERT_NE(handle, nullptr);
  // A loaded library still has to be asked for each entry, and an unknown name gives null, so
  // callers must check before they call.
  EXPECT_NE(Util::GetLibraryEntry(handle, "Validate"), nullptr);
  EXPECT_EQ(Util::GetLibraryEntry(handle, "NoSuchEntry"), nullptr);
  Util::FreeCheckedLibrary(handle);

  // A bare name would leave the choice of folder to the loader's search path, so there would be no
  // given folder to check.
  EXPECT_EQ(Util::LoadCheckedLibrary("liblxtestaccess.so"), nullptr) << "a bare name is refused";
  EXPECT_EQ(Util::LoadCheckedLibrary(dir_.File("lib/absent.so").c_str()), nullptr);

  ::chmod(library.c_str(), 0775);
  // Mode 0775 lets the group write to the file, which is enough to refuse it even though its
  // folder is private.
  EXPECT_EQ(Util::LoadCheckedLibrary(library.c_str()), nullptr);
  ::chmod(library.c_str(), 0755);

  std::string folder = dir_.File("lib");
  ::chmod(folder.c_str(), 0770);
  // The file is back at 0755, so it is the folder's group write bit alone that causes this
  // refusal: whoever can write to the folder can replace the file.
  EXPECT_EQ(Util::LoadCheckedLibrary(library.c_str()), nullptr);
  EXPECT_TRUE(Host::LogContains("refused to load a library others can change"));

  // A link from a private folder does not hide where the file really lies.
  std::string linkFolder = dir_.File("link");
  fs::create_directory(linkFolder);
  ::chmod(linkFolder.c_str(), 0700);
  fs::create_symlink(library, linkFolder + "/liblxtestaccess.so");
  // The link's own folder is 0700, but the real folder is still 0770. Once that one is private
  // again, the same link loads, so links as such are not refused.
  EXPECT_EQ(Util::LoadCheckedLibrary((linkFolder + "/liblxtestaccess.so").c_str()), nullptr);
  ::chmod(folder.c_str(), 0700);
  handle = Util::LoadCheckedLibrary((linkFolder + "/liblxtestaccess.so").c_str());
  EXPECT_NE(handle, nullptr);
  Util::FreeCheckedLibrary(handle);
}

TEST_F(FilesTest, TestAccessLibraryAcceptsOnlyTheModuleAndOnlyWhenSwitchedOn) {
  void* handle = Util::LoadCheckedLibrary(PrivateLibrary().c_str());
  ASSERT_NE(handle, nullptr);
  auto validate = reinterpret_cast<ValidateEntry>(Util::GetLibraryEntry(handle, "Validate"));
  ASSERT_NE(validate, nullptr);
  EXPECT_EQ(validate(kModuleCaller), 0) << "off without the setting";
  // The library is already loaded when the setting changes, and the next call follows it, so the
  // answer cannot be fixed at load time.
  _UtilWritePrivateProfileString("TestAccess", "Enabled", "1", GetLXDebugIniFileName());
  EXPECT_NE(validate(kModuleCaller), 0);
  EXPECT_EQ(validate(kModuleCaller + 1), 0);
  // Section and key are written in another case and must still replace the value set above.
  _UtilWritePrivateProfileString("testaccess", "ENABLED", "0", GetLXDebugIniFileName());
  EXPECT_EQ(validate(kModuleCaller), 0);
  Util::FreeCheckedLibrary(handle);
}
