// info, split, join and insert.
#include <cstdio>
#include <filesystem>

#include "cli/cli.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/join.h"
#include "core/iconfile/split.h"

namespace cli {

namespace {

constexpr const char* kNoIcon = "No icon exists in this file!";

}  // namespace

int runInfo(const Args& args) {
    if (args.size() != 1) return usageError("info", "info takes one file");
    const auto source = gs::readSplitSource(args[0]);
    if (!source) return kNothingOrBadInput;
    size_t n = 0;
    for (const gs::SplitImage& image : source->images) {
        gs::WrittenIconImage facts;
        if (gs::singleImageIconFile(image.data, &facts).empty()) continue;
        const auto offset = image.data.data() - source->bytes.data();
        std::printf("%s\t%zu bytes at %td\n", gs::infoLine(n++, facts).c_str(), image.data.size(), offset);
    }
    if (n == 0) {
        printError(kNoIcon);
        return kNothingOrBadInput;
    }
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
    int result = 0;
    try {
        result = gs::SplitIconFile(args[0], folder, names, lines);
    } catch (const std::exception& e) {
        printError(e.what());
        result = -1;
    }
    for (size_t i = 0; i < names.size(); ++i) std::printf("%s\t%s\n", lines[i].c_str(), names[i].c_str());
    if (result < 0) return kNothingOrBadInput;
    if (names.empty()) {
        printError(kNoIcon);
        return kNothingOrBadInput;
    }
    return kDone;
}

int runJoin(const Args& args) {
    if (args.size() < 2) return usageError("join", "join takes a target and at least one icon file");
    const std::vector<std::filesystem::path> sources(args.begin() + 1, args.end());
    size_t count = 0;
    if (!gs::joinIconFiles(sources, args[0], &count)) return kNothingOrBadInput;
    std::printf("%zu images written to %s\n", count, args[0].c_str());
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
    const gs::ConfirmLoss confirm = [yes](const std::string& statement) {
        if (!yes) printError(statement + "\nNothing was written; --yes writes the file without them.");
        return yes;
    };
    size_t count = 0;
    if (!gs::insertIconFile(files[0], files[1], confirm, &count)) return kNothingOrBadInput;
    std::printf("%zu images written to %s\n", count, files[1].c_str());
    return kDone;
}

}  // namespace cli
