#pragma once
// glyphsmith-cli: the icon file engine from the command line. Each command takes its
// arguments (without the command name) and returns the exit status.
#include <optional>
#include <string>
#include <vector>

#include "core/gdi/colors.h"
#include "core/result.h"

namespace cli {

using Args = std::vector<std::string>;

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kNothingOrBadInput = 1;
inline constexpr int kWrongUsage = 2;

struct Command {
    const char* name;
    const char* synopsis;   // arguments, as shown in the usage line
    const char* help;       // what it does, a few lines
    int (*run)(const Args& args);
};

int runInfo(const Args& args);
int runSplit(const Args& args);
int runJoin(const Args& args);
int runInsert(const Args& args);
int runPng(const Args& args);
int runBmp(const Args& args);
int runMake(const Args& args);
int runThumbnail(const Args& args);
int runCheck(const Args& args);
int runFix(const Args& args);

// "#RRGGBB" or a colour name (white, red, silver...), as a colour number 0x00BBGGRR.
std::optional<gs::TColor> parseColor(std::string text);

// Prints "glyphsmith-cli: <text>" to standard error and answers kWrongUsage, after the
// usage line of `command`.
int usageError(const std::string& command, const std::string& text);
// Prints `text` to standard error (the system's own messages are printed as they are).
void printError(const std::string& text);
// Prints the sentence of `failure` to standard error and answers kNothingOrBadInput.
int printFailure(const gs::Failure& failure);

// Readies `bytes` of the heap for the pictures a command is about to work on: the
// kernel is asked to back that room with huge pages, where it can, so a picture of
// megabytes is faulted in a few times rather than once every 4 KiB. Only for commands
// whose pictures are that large; the room stays in the heap for them.
void roomForPictures(size_t bytes);

}  // namespace cli
