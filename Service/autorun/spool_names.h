// The names of a spool folder: which found names are command files of the
// port's pattern, and which names the spooler makes and owns beside them.
// Pure text: no file is touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The order spooler files run in: their names compared without case, as the
// file system matches them. The order a folder lists its files in is not
// stable; producers number their files.
void SortInNameOrder(std::vector<std::wstring>& names);

// A command file is renamed to its name + this suffix before its batch runs,
// so a file whose lines may have run is never taken again, even after a
// crash mid-file; it is deleted after the batch.
inline constexpr char kRunningSuffix[] = ".running";
// Added to the name of a command file whose batch could not start: it is
// kept for its producer to look at, and never taken again.
inline constexpr char kNotRunSuffix[] = ".notrun";
// Added to the errors file's name for a run's results (or the reason it did
// not run) that could not be written under the errors file's own name, and
// for an earlier file under that name moved out of the way so it cannot
// pass for this run's.
inline constexpr char kNotWrittenSuffix[] = ".notwritten";
inline constexpr char kStaleSuffix[] = ".stale";
// A command file that ran but could not be deleted (earlier versions made
// such names too); it never runs again.
inline constexpr char kRanSuffix[] = ".ran";
// A command file whose spooler ended while it ran: its lines may have run in
// part, so it never runs again.
inline constexpr char kInterruptedSuffix[] = ".interrupted";
// The errors file of "sco1.dat" is "sco1.err"; the translator writes a run's
// results under the errors file's name + ".tmp" first.
inline constexpr char kErrorsExtension[] = ".err";
inline constexpr char kTemporarySuffix[] = ".tmp";

// The suffixes are plain ASCII.
std::wstring Wide(std::string_view ascii);

// `name` matched against a file mask as the file system's own search reads
// it, without case: '*' any run of characters, '?' any one. The search also
// matches masks against short 8.3 names, so every long name it returns is
// matched again here: "sco*.dat" must not take "sco1.datx" or "sco1.dat~".
bool MatchesMask(std::wstring_view name, std::wstring_view mask);

// Errors files, the translator's temporary copies of them, and the files
// the spooler sets aside: never run, and never written by a spooled line.
bool IsSpoolerName(std::wstring_view name);

// "sco1.dat" -> "sco1.err".
std::wstring ErrorsNameOf(const std::wstring& commandName);

// The command file name a leftover "<name>.running" or "<name>.<n>.running"
// was renamed from, when it is one of `mask`'s; empty otherwise.
std::wstring CommandNameOfRunning(const std::wstring& name, std::wstring_view mask);

}  // namespace ravelin
