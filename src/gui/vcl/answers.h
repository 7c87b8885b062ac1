#pragma once
// Headless answers: how tests stand in for the person at every dialog and message box.
//
// In headless mode (switched on by the test program) nothing modal ever waits for a
// person. File dialogs, colour dialogs and question boxes take the next answer a test
// queued; a plain message or the error box, which only have OK, are noted and return
// at once. Every window shown is recorded so a test can check its caption and text.
// A dialog that finds no answer reports the fault through the failure reporter (the
// test program makes it a test failure) and throws NoAnswer, so a test fails loudly
// instead of hanging.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vcl::testing {

void setHeadless(bool on);
bool headless();

// Called with a description when a dialog finds no queued answer.
void setFailureReporter(std::function<void(const std::string&)> reporter);

class NoAnswer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ShownKind { Message, MessageBox, ErrorBox, OpenDialog, SaveDialog, ColorDialog, Modal };

// One window as it was shown.
struct Shown {
    ShownKind kind = ShownKind::Message;
    std::string caption;   // title of a box or dialog, class name of a modal form
    std::string text;      // text of a box
    unsigned flags = 0;    // MessageBox flags
    std::string filter;    // file dialogs: the filter as given
    int filterIndex = 0;   // file dialogs: the index when opened
    std::string fileName;  // file dialogs: the name when opened

    static Shown of(ShownKind kind, std::string caption, std::string text = {}) {
        Shown s;
        s.kind = kind;
        s.caption = std::move(caption);
        s.text = std::move(text);
        return s;
    }
};

const std::vector<Shown>& shown();
// Texts of the plain messages, in order (core messages arrive here too).
std::vector<std::string> shownMessages();
// Texts of the error boxes, in order.
std::vector<std::string> shownErrors();

// Answers, taken in the order queued, one queue per kind of window.
// File dialogs: a chosen name (full path), optionally with the filter index the
// person left the dialog at (0 keeps the index it opened with); or Cancel.
void answerFileDialog(const std::string& fileName, int filterIndex = 0);
void cancelFileDialog();
// Colour dialogs: a chosen colour 0x00BBGGRR, or Cancel.
void answerColorDialog(int32_t color);
void cancelColorDialog();
// Question boxes: the button pressed (IDYES, IDNO, IDCANCEL, IDOK).
void answerMessageBox(int id);

// Answers queued and not yet taken.
size_t pendingAnswers();
// Forgets queued answers and the record of windows shown.
void reset();

// ---- for the dialogs themselves ----
struct FileAnswer {
    std::optional<std::string> fileName;  // nullopt: Cancel
    int filterIndex = 0;
};
void record(const Shown& s);
FileAnswer takeFileAnswer(const std::string& what);
std::optional<int32_t> takeColorAnswer(const std::string& what);
int takeMessageBoxAnswer(const std::string& what);
// Reports a window that had no answer and throws NoAnswer.
[[noreturn]] void failNoAnswer(const std::string& what);

}  // namespace vcl::testing
