// info, split, join and insert.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/join.h"
#include "core/iconfile/split.h"
#include "core/limits.h"
#include "words/failure_text.h"

namespace cli {

namespace {

constexpr const char* kNoIcon = "No icon exists in this file!";

// The command line takes every image; the windows take the first 1000 only, and none
// of an executable's images of fewer than 200 bytes. Says so when that leaves some of
// `listed` images out of the windows, and how many of them for their size.
void noteImagesTheWindowsLeaveOut(size_t listed, size_t shown, size_t undersized) {
    if (listed <= shown) return;
    std::string text = "The windows show " + std::to_string(shown) + " of these " + std::to_string(listed) + " images.";
    if (undersized == 1) {
        text += "\n1 of them is an image of fewer than " + std::to_string(gs::limits::kMinExeIconBytes) +
                " bytes, which the windows leave out.";
    } else if (undersized > 1) {
        text += "\n" + std::to_string(undersized) + " of them are images of fewer than " +
                std::to_string(gs::limits::kMinExeIconBytes) + " bytes, which the windows leave out.";
    }
    printError(text);
}

// A source that cannot be split: its reason, and for a file without an executable's
// headers the word that no icon was found in it either.
int printOpenFailure(const gs::Failure& failure) {
    printFailure(failure);
    if (failure.fault == gs::Fault::NoIcon) printError(kNoIcon);
    return kNothingOrBadInput;
}

}  // namespace

// Only the file's headers and directories are read, and the first bytes of each image.
int runInfo(const Args& args) {
    if (args.size() != 1) return usageError("info", "info takes one file");
    const auto source = gs::SplitFile::open(args[0], gs::ImageLimit::All);
    if (!source) return printOpenFailure(source.failure());
    size_t n = 0;
    gs::WrittenCounts counts;
    for (const gs::ImagePlace& image : (*source)->images()) {
        if (!image.entry) continue;  // an image too short to describe itself
        const gs::WrittenIconImage facts{image.entry->width, image.entry->height, image.entry->bitCount};
        std::printf("%s\t%u bytes at %llu\n", gs::infoLine(n++, facts).c_str(), image.size,
                    static_cast<unsigned long long>(image.offset));
        if (image.shown) ++counts.shown;
        if (image.undersized) ++counts.undersized;
    }
    if (n == 0) {
        printError(kNoIcon);
        return kNothingOrBadInput;
    }
    noteImagesTheWindowsLeaveOut(n, counts.shown, counts.undersized);
    return kDone;
}

int runSplit(const Args& args) {
    if (args.size() != 2) return usageError("split", "split takes a file and a folder");
    const std::filesystem::path folder = args[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        printError("Can not create folder " + folder.string());
        return kNothingOrBadInput;
    }
    gs::StringList names, lines;
    const auto source = gs::SplitFile::open(args[0], gs::ImageLimit::All);
    if (!source) return printOpenFailure(source.failure());
    const auto counts = gs::writeIconImageFiles(**source, folder, names, lines);
    // The files written before a failure stay, and are listed.
    for (size_t i = 0; i < names.size(); ++i) std::printf("%s\t%s\n", lines[i].c_str(), names[i].c_str());
    if (!counts) return printFailure(counts.failure());
    if (names.empty()) {
        printError(kNoIcon);
        return kNothingOrBadInput;
    }
    noteImagesTheWindowsLeaveOut(names.size(), counts->shown, counts->undersized);
    return kDone;
}

int runJoin(const Args& args) {
    if (args.size() < 2) return usageError("join", "join takes a target and at least one icon file");
    const std::vector<std::filesystem::path> sources(args.begin() + 1, args.end());
    const auto count = gs::joinIconFiles(sources, args[0]);
    if (!count) return printFailure(count.failure());
    std::printf("%zu images written to %s\n", *count, args[0].c_str());
    return kDone;
}

int runInsert(const Args& args) {
    std::vector<std::string> files;
    bool yes = false;
    for (const std::string& a : args) {
        if (a == "--yes") {
            yes = true;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usageError("insert", "insert takes an icon file and a target icon file");
    // Images of the target that cannot be read are left out only when asked for.
    const gs::ConfirmLoss confirm = [yes](const gs::Failure& loss) {
        if (!yes) printError(words::imagesLeftOutStatement(loss) + "\nNothing was written; --yes writes the file without them.");
        return yes;
    };
    const auto count = gs::insertIconFile(files[0], files[1], confirm);
    if (!count) return printFailure(count.failure());
    std::printf("%zu images written to %s\n", *count, files[1].c_str());
    return kDone;
}

}  // namespace cli
