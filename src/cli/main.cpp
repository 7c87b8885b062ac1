// glyphsmith-cli: splits icon files, cursor files and executables into icon image
// files, lists their images, joins icon files, inserts an icon into an icon file and
// exports icons as PNG or bitmap, makes icon files from pictures and thumbnails of
// icon sources, and checks and mends icon files.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <string>
#include <sys/mman.h>

#include "cli/cli.h"
#include "words/failure_text.h"

namespace cli {

namespace {

const Command kCommands[] = {
    {"info", "FILE",
     "Lists the icon images of an icon file, cursor file or executable, one info line each:\n"
     "every image, also those the windows leave out (beyond the first 1000, or of an\n"
     "executable fewer than 200 bytes; standard error says how many).",
     runInfo},
    {"split", "FILE DIR",
     "Writes each icon image of FILE as a single-image icon file ic<K>_<n>.ico in DIR\n"
     "(created when missing) and prints its info line and path: every image, also\n"
     "those the windows leave out (beyond the first 1000, or of an executable fewer\n"
     "than 200 bytes; standard error says how many).",
     runSplit},
    {"join", "OUT.ico IN.ico...",
     "Joins all images of the icon files IN, in order, into the icon file OUT.\n"
     "When IN hold no image, OUT is left as it was.",
     runJoin},
    {"insert", "ICON TARGET.ico [--yes]",
     "Inserts the images of ICON in front of the images of the existing icon file\n"
     "TARGET, as Save Icon's insertion does. When images of TARGET cannot be read,\n"
     "nothing is written unless --yes lets them be left out.",
     runInsert},
    {"png", "ICON OUT.png",
     "Exports the icon as a PNG file with alpha: transparent where the mask is set,\n"
     "the icon's own alpha at 32 bits, opaque otherwise.",
     runPng},
    {"bmp", "ICON OUT.bmp [--background COLOR]",
     "Exports the icon as a 24-bit bitmap file drawn over a background colour\n"
     "(default black). COLOR is #RRGGBB or a name such as white, red, silver.",
     runBmp},
    {"make",
     "PICTURE... [-o OUT.ico] [--icns OUT.icns] [--favicon FOLDER]\n"
     "       [--sizes windows|windows-all|web|16,24,32,48,64,128,256] [--depth 1|4|8|16|24|32]\n"
     "       [--palette optimized|default|websafe|gray|win16] [--transparent COLOR [--similarity N]]\n"
     "       [--no-smooth] [--png-above SIZE]",
     "Makes the icon file OUT from pictures (BMP, JPEG, PNG, GIF's first frame, WMF,\n"
     "SVG), one image of each size, square, the picture stretched onto it as the editor\n"
     "wizard does; an SVG is drawn at each size. With several pictures each size is\n"
     "made from the one whose larger side is the nearest at or above it (an SVG is\n"
     "larger than any); when none is that large, from the largest. --sizes names a\n"
     "set: windows (16, 24, 32, 48, 256), windows-all (the 14 sizes Windows uses from\n"
     "16 to 256), web (16, 32, 48).\n"
     "A picture's alpha channel gives the transparency; --transparent makes pixels of\n"
     "COLOR (#RRGGBB or a name) transparent instead, --similarity 1 to 255 widening\n"
     "the match. --depth (default 32) and --palette (default optimized, at 1, 4 and\n"
     "8 bits) set the colours. A 32-bit image of SIZE pixels or larger is stored as\n"
     "PNG data (default 256; 0 stores every image as a bitmap).\n"
     "--icns writes a macOS icon file of ten images (16 to 512 at 1x and 2x).\n"
     "--favicon writes a web site's favicon set into FOLDER: favicon.ico (16, 32, 48),\n"
     "icon.svg from an SVG picture, apple-touch-icon.png (180), icon-192.png,\n"
     "icon-512.png and site.webmanifest, and prints the HTML lines that link them.",
     runMake},
    {"thumbnail", "FILE OUT.png SIZE",
     "Writes the largest icon image of an icon file, cursor file or executable as the\n"
     "PNG picture OUT with alpha, its larger side SIZE pixels (aspect kept, smoothed),\n"
     "as file managers ask of a thumbnailer. A file without icons writes nothing.",
     runThumbnail},
    {"check", "FILE... [--sizes] [--json]",
     "Says what is wrong with icon files, cursor files and the icon groups of\n"
     "executables, one line per finding: the file, the image, the severity (error: a\n"
     "reader fails or shows something wrong; warning: one may; note: wasteful or\n"
     "old-fashioned), the finding's code and a sentence. --sizes adds which image\n"
     "Windows shows at each size it asks for (and at 16 and 32 at each scale), by the\n"
     "documented rule and by Wine's, marking images scaled up. --json prints all of it\n"
     "for scripts. Exit status 0 without errors, 1 with errors.",
     runCheck},
    {"fix", "FILE -o OUT [--png-256] [--add-sizes windows|windows-all]",
     "Writes OUT, a copy of the icon or cursor file FILE with what check finds mended\n"
     "where that can be done: entries from the images, exact duplicates dropped, black\n"
     "under the mask, alpha or mask rebuilt, PNG images as 8-bit RGBA, entries ordered.\n"
     "Every image no fix concerns keeps its bytes; a file with nothing to fix is copied\n"
     "unchanged. --png-256 stores a 256-pixel bitmap as PNG; --add-sizes makes the\n"
     "missing sizes of Windows' minimum (16, 24, 32, 48, 256) or of its full list of 14\n"
     "from the largest image, as make does.",
     runFix},
};

const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "Usage: glyphsmith-cli COMMAND ARGS...\n\nCommands:\n");
    for (const Command& c : kCommands) std::fprintf(out, "  %s %s\n", c.name, c.synopsis);
    std::fprintf(out,
                 "\n'glyphsmith-cli COMMAND --help' describes one command.\n"
                 "Exit status: 0 done, 1 nothing to do or bad input, 2 wrong usage.\n");
}

void printCommandHelp(const Command& c, std::FILE* out) {
    std::fprintf(out, "Usage: glyphsmith-cli %s %s\n\n%s\n", c.name, c.synopsis, c.help);
}

}  // namespace

void printError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int printFailure(const gs::Failure& failure) {
    if (const std::string text = words::sentence(failure); !text.empty()) printError(text);
    return kNothingOrBadInput;
}

int usageError(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "glyphsmith-cli: %s\n", text.c_str());
    if (const Command* c = findCommand(command)) std::fprintf(stderr, "Usage: glyphsmith-cli %s %s\n", c->name, c->synopsis);
    return kWrongUsage;
}

// A command's output that cannot be written (a full disk, /dev/full) fails the run:
// standard output is flushed and checked before the program exits.
int checkedOutput(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "glyphsmith-cli: cannot write the output: %s\n",
                 err != 0 ? std::strerror(err) : "write error");
    return kNothingOrBadInput;
}

int runCommand(int argc, char** argv);

int run(int argc, char** argv) { return checkedOutput(runCommand(argc, argv)); }

int runCommand(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return kWrongUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return kDone;
    }
    const Command* command = findCommand(name);
    if (!command) {
        std::fprintf(stderr, "glyphsmith-cli: unknown command '%s'\n", name.c_str());
        printUsage(stderr);
        return kWrongUsage;
    }
    const Args args(argv + 2, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            printCommandHelp(*command, stdout);
            return kDone;
        }
    try {
        return command->run(args);
    } catch (const std::exception& e) {
        printError(e.what());
        return kNothingOrBadInput;
    }
}

void roomForPictures(size_t bytes) {
    // With mmap and trimming held off in main, a block this large comes from the top of
    // the heap and stays there once freed, with the advice on it; later pictures are
    // carved from it. The advice is only a hint: without huge pages nothing changes.
    constexpr uintptr_t kHugePage = 2 << 20;
    void* block = std::malloc(bytes);
    if (!block) return;
    const uintptr_t top = reinterpret_cast<uintptr_t>(block);
    const uintptr_t boundary = (top + kHugePage - 1) & ~(kHugePage - 1);
    std::free(block);
    // The top begins anywhere up to 2 MiB before the first huge page, and the pictures
    // carved from that stretch would be faulted in 4 KiB at a time. A block held from
    // the top up to the boundary, never touched, makes the room begin there. malloc
    // puts a block's size in the 8 bytes before it, so asking 8 bytes less than the
    // stretch ends it at the boundary; a block that does not come from the top is
    // given back and the room begins where it did.
    if (boundary - top >= 64) {
        void* lead = std::malloc(boundary - top - 8);
        if (reinterpret_cast<uintptr_t>(lead) != top) std::free(lead);
    }
    block = std::malloc(bytes);
    if (!block) return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
}

}  // namespace cli

int main(int argc, char** argv) {
    // A run lasts a moment: pictures freed are kept for the next instead of going back
    // to the system and coming again as fresh pages to fault in and clear.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return cli::run(argc, argv);
}
