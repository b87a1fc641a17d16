/*
 * Tests three path helpers by looping over tables of inputs and naming the failing input in each
 * message. JoinPath joins a folder and names with single separators. PathInsideFolder joins them
 * only under an absolute folder with no dot segments, stray colons or empty names, and otherwise
 * gives nullopt. IsSpoolPattern accepts an absolute folder at least one level below a drive or
 * share root, ending in one file mask.
 */
#include "platform/folder_paths.h"

#include <gtest/gtest.h>

namespace {

using platform::IsSpoolPattern;
using platform::JoinPath;
using platform::PathInsideFolder;

TEST(JoinPath, OneSeparatorBetweenTheFolderAndEachName) {
  struct Case {
    const char* folder;
    const char* joined;
  };
  // A trailing separator on the folder is not doubled, a forward slash is kept as written, and an
  // empty folder leaves only the names joined by backslashes.
  for (const Case& c :
       {Case{"C:\\Velmora", "C:\\Velmora\\Drivers\\TALLIS.INI"},
        Case{"C:\\Velmora\\", "C:\\Velmora\\Drivers\\TALLIS.INI"}, Case{"d:/V/", "d:/V/Drivers\\TALLIS.INI"},
        Case{"C:\\", "C:\\Drivers\\TALLIS.INI"}, Case{"", "Drivers\\TALLIS.INI"}}) {
    EXPECT_EQ(JoinPath(c.folder, {"Drivers", "TALLIS.INI"}), c.joined) << c.folder;
  }
  // A leading separator on a name is not doubled either, so "\\Spooler" after "C:\\V" gives
  // "C:\\V\\Spooler".
  EXPECT_EQ(JoinPath("C:\\V", {"\\Spooler", "3", "sco*.dat"}), "C:\\V\\Spooler\\3\\sco*.dat");
}

TEST(PathInsideFolder, ToolsLieInsideAnAbsoluteFolderOrAreRefused) {
  struct Case {
    const char* folder;
    const char* name;
    std::optional<std::string> path;
  };
  // An empty optional marks a refused case, so EXPECT_EQ requires PathInsideFolder to return
  // nullopt there.
  const auto refused = std::nullopt;
  // A UNC share and a folder with spaces and dots in its names are accepted; "..", ".", ". ."
  // segments, a colon past the drive, relative or drive-relative folders and climbing, colon or
  // empty names are refused.
  for (const Case& c : {
           Case{"C:\\Velmora", "instsrv.exe", "C:\\Velmora\\Utilities\\instsrv.exe"},
           Case{"\\\\server\\V\\", "instsrv.exe", "\\\\server\\V\\Utilities\\instsrv.exe"},
           Case{"C:\\Program Files\\V.1\\", "instsrv.exe", "C:\\Program Files\\V.1\\Utilities\\instsrv.exe"},
           Case{"C:\\Velmora\\..\\Users\\Public\\", "instsrv.exe", refused},
           Case{"C:\\Velmora\\..", "instsrv.exe", refused},
           Case{"C:/Velmora/./", "instsrv.exe", refused},
           Case{"C:\\Velmora\\. .\\", "instsrv.exe", refused},
           Case{"\\\\..\\V\\", "instsrv.exe", refused},
           Case{"C:\\Velmora:x\\", "instsrv.exe", refused},
           Case{"Velmora\\", "instsrv.exe", refused},
           Case{"C:Velmora\\", "instsrv.exe", refused},
           Case{"", "instsrv.exe", refused},
           Case{"C:\\Velmora\\", "..\\instsrv.exe", refused},
           Case{"C:\\Velmora\\", "..", refused},
           Case{"C:\\Velmora\\", "a:b.exe", refused},
           Case{"C:\\Velmora\\", "", refused},
       }) {
    EXPECT_EQ(PathInsideFolder(c.folder, {"Utilities", c.name}), c.path) << c.folder << " " << c.name;
  }
}

TEST(IsSpoolPattern, APlainAbsoluteFolderBelowTheRootWithOneMask) {
  for (const char* pattern :
       {"C:\\V\\Spooler\\2\\sco*.dat", "\\\\server\\share\\In\\sco*.dat", "d:/In/sco*.dat"}) {
    EXPECT_TRUE(IsSpoolPattern(pattern)) << pattern;
  }
  // Refused: relative and drive-relative patterns, dot segments, a segment ending in a space,
  // colons past the drive, a missing mask, an empty segment, a mask directly under a drive root or
  // a share root, and the empty string.
  for (const char* pattern : {"Spooler\\2\\sco*.dat", "\\Spooler\\sco*.dat", "C:Spooler\\sco*.dat",
                              "C:\\V\\..\\Users\\sco*.dat", "C:\\V\\.\\sco*.dat", "C:\\V\\In \\sco*.dat", "C:\\V\\In:s\\sco*.dat",
                              "C:\\V\\In\\sco*.dat:s", "C:\\V\\In\\..", "C:\\V\\In\\", "C:\\sco*.dat",
                              "C:\\\\sco*.dat", "\\\\server\\share\\sco*.dat", "\\\\server\\sco*.dat", ""}) {
    EXPECT_FALSE(IsSpoolPattern(pattern)) << pattern;
  }
}

}  // namespace
