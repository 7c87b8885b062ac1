#pragma once
// Message windows: the simple message window, the question box and the application's
// standard error box. In headless mode they follow vcl/answers.h.
#include <string>

class QWidget;

namespace gs {
struct Failure;
}

namespace vcl {

// Flags of MessageBox, as the platform numbers them.
inline constexpr unsigned MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                          MB_ICONINFORMATION = 0x40;
// Results of MessageBox.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// One text and an OK button, titled with the program's name.
void ShowMessage(const std::string& text);

// A box owned by `owner` with the given caption, text, buttons and icon (flags above);
// returns the button pressed. Closing a box that has a Cancel button counts as Cancel.
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags);

// The application's standard error box: the error's text with an error icon and OK.
void showException(const std::string& text);

// Shows the sentence of a failure of the core in the simple message window; a
// failure the person chose (nothing to say) shows nothing.
void ShowFailure(const gs::Failure& failure);

}  // namespace vcl
