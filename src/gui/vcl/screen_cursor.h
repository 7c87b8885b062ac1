#pragma once
// The screen cursor, after the form library's Screen.Cursor: one cursor for the whole
// program that overrides the cursors of single windows while it is not crDefault.
namespace vcl {

enum class TCursor { crDefault, crDrag, crCross };

TCursor screenCursor();
// Sets the screen cursor; setting the one in force changes nothing.
void setScreenCursor(TCursor cursor);

// The hourglass over every window of the program while a long step runs on the
// user-interface thread: shown when the object is made, and the cursor before it back
// when the object goes, however the step ends.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};

}  // namespace vcl
