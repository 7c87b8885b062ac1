#pragma once
// The screen cursor, after the form library's Screen.Cursor: one cursor for the whole
// program that overrides the cursors of single windows while it is not crDefault.
namespace vcl {

enum class TCursor { crDefault, crDrag, crCross };

TCursor screenCursor();
// Sets the screen cursor; setting the one in force changes nothing.
void setScreenCursor(TCursor cursor);

}  // namespace vcl
