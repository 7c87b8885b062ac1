/*
 * Holds the headless test state in one lazily made static: the flag, the failure reporter, the
 * record of windows shown, and one FIFO queue of answers for each kind of dialog. Tests push
 * answers and the dialogs pop them with the take functions. A pop on an empty queue goes through
 * failNoAnswer, which reports the fault and throws.
 */
#include "gui/vcl/answers.h"

#include <cstdio>
#include <deque>
#include <utility>

namespace vcl::testing {

namespace {

struct State {
    bool headless = false;
    std::function<void(const std::string&)> reporter;
    std::vector<Shown> shown;
    std::deque<FileAnswer> files;
    std::deque<std::optional<int32_t>> colors;
    std::deque<int> boxes;
};

// Being a function-local static, the state exists on first use, whichever call comes first.
State& state() {
    static State s;
    return s;
}

// Keeps the recorded order, filtered to one kind of window.
std::vector<std::string> textsOf(ShownKind kind) {
    std::vector<std::string> out;
    for (const Shown& s : state().shown)
        if (s.kind == kind) out.push_back(s.text);
    return out;
}

}  // namespace

void setHeadless(bool on) { state().headless = on; }
bool headless() { return state().headless; }
void setFailureReporter(std::function<void(const std::string&)> reporter) { state().reporter = std::move(reporter); }

const std::vector<Shown>& shown() { return state().shown; }
std::vector<std::string> shownMessages() { return textsOf(ShownKind::Message); }
std::vector<std::string> shownErrors() { return textsOf(ShownKind::ErrorBox); }

void answerFileDialog(const std::string& fileName, int filterIndex) {
    state().files.push_back({fileName, filterIndex});
}
// Cancel is a missing file name with filter index 0.
void cancelFileDialog() { state().files.push_back({std::nullopt, 0}); }
void answerColorDialog(int32_t color) { state().colors.push_back(color); }
void cancelColorDialog() { state().colors.push_back(std::nullopt); }
void answerMessageBox(int id) { state().boxes.push_back(id); }

size_t pendingAnswers() { return state().files.size() + state().colors.size() + state().boxes.size(); }

// The headless flag and the reporter survive a reset; only the answers and the record are cleared.
void reset() {
    State& s = state();
    s.shown.clear();
    s.files.clear();
    s.colors.clear();
    s.boxes.clear();
}

void record(const Shown& s) { state().shown.push_back(s); }

void failNoAnswer(const std::string& what) {
    const std::string text = "no answer queued for " + what;
    if (state().reporter) {
        state().reporter(text);
    } else {
        // When no reporter is set, the fault still shows on stderr before the throw.
        std::fprintf(stderr, "headless: %s\n", text.c_str());
    }
    throw NoAnswer(text);
}

FileAnswer takeFileAnswer(const std::string& what) {
    auto& q = state().files;
    // failNoAnswer never returns, so front() is never reached on an empty queue.
    if (q.empty()) failNoAnswer(what);
    FileAnswer a = q.front();
    q.pop_front();
    return a;
}

std::optional<int32_t> takeColorAnswer(const std::string& what) {
    auto& q = state().colors;
    if (q.empty()) failNoAnswer(what);
    auto a = q.front();
    q.pop_front();
    return a;
}

int takeMessageBoxAnswer(const std::string& what) {
    auto& q = state().boxes;
    if (q.empty()) failNoAnswer(what);
    int a = q.front();
    q.pop_front();
    return a;
}

}  // namespace vcl::testing
