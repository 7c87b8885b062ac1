#pragma once
// Whole-file reads and safe writes. A file is read in one go into memory and parsed
// there; a file the user owns is replaced by writing a temporary file beside it and
// renaming it over the old one, so a failed write never leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gs {

// The whole file, or std::nullopt when it cannot be opened or read (or is larger
// than the inputs we accept). Opens for reading only.
std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path);

// Writes `bytes` to `path` through a temporary file in the same folder and a rename.
// On failure the old file (if any) is untouched, no temporary file is left, and
// `error` (when given) says why.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);

// Copies `from` to `to` atomically as above. The copy gets ordinary permissions
// (read and write for its owner), which is what "clearing the attributes" means here.
bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr);

}  // namespace gs
