// check and fix: what is wrong with an icon file, which image Windows shows, and a
// mended copy.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli.h"
#include "core/iconfile/icon_check.h"
#include "core/iconfile/icon_fix.h"
#include "core/iconfile/icon_set.h"
#include "words/failure_text.h"
#include "words/finding_text.h"

namespace cli {

namespace {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            // Eight bytes hold the six characters of the escape plus the terminating null.
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Builds the place a finding is printed under. The file name comes first, then ": group NAME" when
// the set has a group id, then the image index, joined by ", " after a group or ": " after the
// bare name. For example, "a.ico: image 2" or "b.exe: group X, image 0".
std::string where(const std::string& file, const gs::CheckedSet& set, const gs::Finding& f) {
    std::string text = file;
    if (set.groupId) text += ": group " + words::groupName(set);
    if (f.image) text += std::string(set.groupId ? ", " : ": ") + "image " + std::to_string(*f.image);
    return text;
}

// One line per finding, across all sets: place, severity word, check code in brackets, then the
// sentence.
void printFindings(const std::string& file, const gs::CheckReport& report) {
    for (const gs::CheckedSet& set : report.sets)
        for (const gs::Finding& f : set.findings)
            std::printf("%s: %s [%s] %s\n", where(file, set, f).c_str(), words::severityWord(f.severity),
                        gs::checkCode(f.check), words::findingSentence(f).c_str());
}

// Describes one picked image: "-" when nothing was picked, otherwise index, width, height and bit
// count, such as "3 (32x32x8) scaled up".
std::string imageText(const gs::CheckedSet& set, std::optional<size_t> position, bool upscaled) {
    if (!position) return "-";
    const gs::CheckedImage& image = set.images[*position];
    std::string text = std::to_string(*position) + " (" + std::to_string(image.width()) + "x" +
                       std::to_string(image.height()) + "x" + std::to_string(image.bitCount()) + ")";
    if (upscaled) text += " scaled up";
    return text;
}

void printSizes(const std::string& file, const gs::CheckReport& report) {
    for (const gs::CheckedSet& set : report.sets) {
        // The temporary group string lives until the end of the full printf expression, so its
        // c_str pointer stays valid for the call.
        std::printf("%s%s: the image Windows shows\n", file.c_str(),
                    set.groupId ? (": group " + words::groupName(set)).c_str() : "");
        std::printf("  %-10s %-28s %s\n", "size", "Windows", "Wine");
        for (const gs::PickRow& row : set.picks) {
            // A scale of 0 prints the plain size. Any other scale prints the base size at that
            // percentage: base 16 with scale 150 prints "16 at 150%".
            const std::string size = row.scale == 0 ? std::to_string(row.size)
                                                    : std::to_string(row.base) + " at " + std::to_string(row.scale) + "%";
            std::printf("  %-10s %-28s %s\n", size.c_str(), imageText(set, row.windows, row.windowsUpscaled).c_str(),
                        imageText(set, row.wine, row.wineUpscaled).c_str());
        }
    }
}

const char* mendWord(gs::Mend mend) {
    switch (mend) {
        case gs::Mend::Always: return "yes";
        case gs::Mend::Asked: return "asked";
        case gs::Mend::None: return "no";
    }
    // Reached only for a value outside the three named cases; such a value reads as "no".
    return "no";
}

// An absent index becomes JSON null instead of a number.
std::string optionalNumber(std::optional<size_t> n) { return n ? std::to_string(*n) : "null"; }

// Builds one file's report as a single JSON object by hand. Each set holds three arrays: images,
// findings and sizes. Every element but the first of an array is preceded by a comma, chosen by
// its index being non-zero.
std::string jsonReport(const std::string& file, const gs::CheckReport& report) {
    std::string out = "{\"file\":" + jsonString(file) + ",\"executable\":" + (report.executable ? "true" : "false") +
                      ",\"sets\":[";
    for (size_t s = 0; s < report.sets.size(); ++s) {
        const gs::CheckedSet& set = report.sets[s];
        out += s ? ",{" : "{";
        out += "\"group\":" + (set.groupId ? jsonString(words::groupName(set)) : std::string("null"));
        out += ",\"cursor\":" + std::string(set.cursor ? "true" : "false") + ",\"images\":[";
        for (size_t i = 0; i < set.images.size(); ++i) {
            const gs::CheckedImage& image = set.images[i];
            out += i ? "," : "";
            out += "{\"image\":" + std::to_string(image.position) + ",\"width\":" + std::to_string(image.width()) +
                   ",\"height\":" + std::to_string(image.height()) + ",\"bits\":" + std::to_string(image.bitCount()) +
                   ",\"png\":" + (image.head && image.head->png ? "true" : "false") +
                   ",\"bytes\":" + std::to_string(image.size) + "}";
        }
        out += "],\"findings\":[";
        for (size_t i = 0; i < set.findings.size(); ++i) {
            const gs::Finding& f = set.findings[i];
            out += i ? "," : "";
            out += "{\"code\":" + jsonString(gs::checkCode(f.check)) +
                   ",\"severity\":" + jsonString(words::severityWord(f.severity)) + ",\"image\":" + optionalNumber(f.image) +
                   ",\"other\":" + optionalNumber(f.other) + ",\"fixable\":" + jsonString(mendWord(f.mend)) +
                   ",\"sentence\":" + jsonString(words::findingSentence(f)) + "}";
        }
        out += "],\"sizes\":[";
        for (size_t i = 0; i < set.picks.size(); ++i) {
            const gs::PickRow& row = set.picks[i];
            out += i ? "," : "";
            out += "{\"size\":" + std::to_string(row.size) + ",\"base\":" + std::to_string(row.base) +
                   ",\"scale\":" + std::to_string(row.scale) + ",\"windows\":" + optionalNumber(row.windows) +
                   ",\"windowsUpscaled\":" + (row.windowsUpscaled ? "true" : "false") +
                   ",\"wine\":" + optionalNumber(row.wine) + ",\"wineUpscaled\":" + (row.wineUpscaled ? "true" : "false") + "}";
        }
        out += "]}";
    }
    return out + "]}";
}

}  // namespace

// Options and file names may be mixed in any order. A lone "-" counts as a file, because only
// arguments longer than one character that start with '-' are options. A file that cannot be
// checked prints its failure and the loop goes on. The result is kNothingOrBadInput when any file
// failed or any report holds an error-severity finding.
int runCheck(const Args& args) {
    bool sizes = false, json = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--sizes") {
            sizes = true;
        } else if (a == "--json") {
            json = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("check", "unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usageError("check", "check takes at least one file");
    bool errors = false;
    // With --json all reports go into one JSON array. --sizes then has no effect, because the loop
    // continues before printSizes.
    if (json) std::printf("[");
    for (size_t i = 0; i < files.size(); ++i) {
        const auto report = gs::checkIconSource(files[i]);
        if (!report) {
            printFailure(report.failure());
            errors = true;
            continue;
        }
        // Only error-severity findings change the exit status; other severities are printed but
        // leave it at kDone.
        errors = errors || report->count(gs::Severity::Error) > 0;
        if (json) {
            std::printf("%s%s", i ? "," : "", jsonReport(files[i], *report).c_str());
            continue;
        }
        printFindings(files[i], *report);
        if (sizes) printSizes(files[i], *report);
    }
    if (json) std::printf("]\n");
    return errors ? kNothingOrBadInput : kDone;
}

int runFix(const Args& args) {
    gs::FixOptions options;
    std::vector<std::string> files;
    std::string target;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both options take the following argument as their value, so the index moves past it. A
        // missing value is a usage error.
        if (a == "-o" || a == "--add-sizes") {
            if (i + 1 == args.size()) return usageError("fix", a + " takes a value");
            const std::string& value = args[++i];
            if (a == "-o") {
                target = value;
            } else if (value == "windows" || value == "windows-all") {
                // Only the names windows and windows-all reach this call.
                options.addSizes = *gs::namedIconSizes(value);
            } else {
                return usageError("fix", "--add-sizes takes windows or windows-all");
            }
        } else if (a == "--png-256") {
            options.png256 = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("fix", "unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    // Exactly one input file and a non-empty -o target are required.
    if (files.size() != 1 || target.empty()) return usageError("fix", "fix takes one icon file and -o OUT");
    const auto outcome = gs::fixIconFile(files[0], target, options);
    // A failed fix returns whatever status printFailure gives for that failure.
    if (!outcome) return printFailure(outcome.failure());
    // When nothing changed, the command says so and ends with kDone without listing any finding.
    if (!outcome->changed()) {
        std::printf("Nothing to fix in %s\n", files[0].c_str());
        return kDone;
    }
    // Each mended finding prints on its own line, with an "image N: " prefix only when the finding
    // names an image.
    for (const gs::Finding& f : outcome->mended) {
        std::printf("fixed %s[%s] %s\n", f.image ? ("image " + std::to_string(*f.image) + ": ").c_str() : "",
                    gs::checkCode(f.check), words::findingSentence(f).c_str());
    }
    std::printf("written to %s\n", target.c_str());
    return kDone;
}

}  // namespace cli
