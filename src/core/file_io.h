#pragma once
// Whole-file reads and safe writes. A file is read in one go into memory and parsed
// there. Every file the program writes appears whole or not at all: its bytes go into
// an unnamed file in the target's folder (a short-named temporary file where the file
// system has no unnamed files), which gets its name only when complete, so neither a
// failed write nor a killed program leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gs {

// The sentence that says a file is over the size of the inputs we accept.
std::string tooLargeInputNote();

// The whole file, or std::nullopt when it cannot be opened or read (or is larger
// than the inputs we accept). Opens for reading only. When the file is refused for
// its size, `note` (when given) receives a sentence that says so; otherwise it is
// left empty.
std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* note = nullptr);

// Replaces the file at `path` with `bytes`: the new content is written and synced in
// the real file's folder (a symbolic link is followed, and stays a link), renamed over
// the old file at once, and the folder is synced. On failure the old file (if any) is
// untouched, no temporary file is left, `error` (when given) says what failed and
// `reason` (when given) receives the system's reason alone ("No space left on device").
// A path that names a device, pipe or socket is refused, and left as it is.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr, std::string* reason = nullptr);

// Creates the file `path`, which must not exist yet (not even as a dangling link),
// holding `bytes`: the file appears with its whole content or not at all. It is not
// synced: meant for the scratch files of the working folder and for split output.
// On failure nothing is left and `reason` receives the system's reason.
bool createFileWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* reason = nullptr);

// Replaces the scratch file `path` with `bytes`, whole or not at all, like
// writeFileAtomic but without syncing: the file lives only as long as the working
// folder, and a sync would cost tens of milliseconds. On failure nothing new is left
// and `error` (when given) says "Cannot create PATH: reason" when no file could be made
// in its folder, "Cannot write PATH: reason" when it could not be written or named.
bool replaceScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                        std::string* error = nullptr);

// Writes all of `bytes` to the descriptor `fd`, going on after interruptions and
// partial writes. False with errno set on failure (ENOSPC when nothing more goes in).
// Plain system calls only, so a child forked from a threaded program may use it.
bool writeAll(int fd, std::span<const uint8_t> bytes);

// Copies `from` to `to` atomically as above. The copy gets ordinary permissions
// (read and write for its owner), which is what "clearing the attributes" means here.
bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr, std::string* reason = nullptr);

}  // namespace gs
