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

#include "core/result.h"

namespace gs {

// The whole file, or the reason it cannot be had (Fault::CannotOpen): it cannot be
// opened or read (the system's reason), is no regular file, or is larger than the
// inputs we accept (Cause::TooLarge). Opens for reading only.
Result<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path);

// Replaces the file at `path` with `bytes`: the new content is written and synced in
// the real file's folder (a symbolic link is followed, and stays a link), renamed over
// the old file at once, and the folder is synced. On failure the old file (if any) is
// untouched, no temporary file is left, and the failure names the step that failed
// (CannotCreateIn the folder, CannotWrite, CannotReplace) with the system's reason.
// A path that names a device, pipe or socket is refused (CannotReplace,
// Cause::NotRegularFile), and left as it is.
Status writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Creates the file `path`, which must not exist yet (not even as a dangling link),
// holding `bytes`: the file appears with its whole content or not at all. It is not
// synced: meant for the scratch files of the working folder and for split output.
// On failure (CannotCreate, the system's reason) nothing is left.
Status createFileWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Replaces the scratch file `path` with `bytes`, whole or not at all, like
// writeFileAtomic but without syncing: the file lives only as long as the working
// folder, and a sync would cost tens of milliseconds. On failure nothing new is left:
// CannotCreate when no file could be made in its folder, CannotWrite when it could not
// be written or named.
Status replaceScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Writes all of `bytes` to the descriptor `fd`, going on after interruptions and
// partial writes. False with errno set on failure (ENOSPC when nothing more goes in).
// Plain system calls only, so a child forked from a threaded program may use it.
bool writeAll(int fd, std::span<const uint8_t> bytes);

// Copies `from` to `to` atomically as above. The copy gets ordinary permissions
// (read and write for its owner), which is what "clearing the attributes" means here.
// A source that cannot be read fails as CannotRead.
Status copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace gs
