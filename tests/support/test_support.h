#pragma once
// Helpers shared by the core tests: scratch folders and small file utilities.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/byte_writer.h"
#include "words/failure_text.h"

namespace testsupport {

// A fresh folder under the system's temporary path, removed when the object goes.
class TempDir {
public:
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        for (int i = 0;; ++i) {
            path_ = base / ("gs_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static int& counter() { static int c = 0; return c; }
    std::filesystem::path path_;
};

inline std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The sentence a person reads for a failed result; empty when the result is a success.
template <class Result>
std::string failureText(const Result& result) {
    return result ? std::string() : words::sentence(result.failure());
}

// Little-endian writers for building fixtures in code: the program's own.
using gs::patch16;
using gs::patch32;
using gs::put16;
using gs::put32;

// Little-endian values of a fixture, at `at` (which must lie inside `b`).
inline uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
inline uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{get16(b, at)} | uint32_t{get16(b, at + 2)} << 16;
}

// ImageMagick serves as the independent reader in comparisons; tests skip without it.
inline bool haveMagick() { return std::system("convert -version > /dev/null 2>&1") == 0; }

// What a shell command writes to its standard output.
inline std::vector<uint8_t> runCommand(const std::string& cmd) {
    std::vector<uint8_t> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    ::pclose(p);
    return out;
}

inline std::filesystem::path corpusDir() { return GLYPHSMITH_CORPUS_DIR; }

#define GS_REQUIRE_CORPUS()                                                        \
    do {                                                                           \
        if (!std::filesystem::is_directory(testsupport::corpusDir()))              \
            GTEST_SKIP() << "corpus folder not present";                            \
    } while (0)

}  // namespace testsupport
