#pragma once
// TPageWindow: the program's own window for its pages (help, about, home), used where
// no program is set to open web pages. It shows the page as far as the program can
// draw it, the page's path in a field to select and copy (to open it elsewhere), and
// Close; links between the pages open in the same window, other links in the desktop's
// browser when there is one. Escape closes it.
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <string>

#include "gui/vcl/form.h"

namespace app {

class TPageWindow : public vcl::TForm {
    Q_OBJECT
public:
    explicit TPageWindow(QWidget* owner = nullptr);

    // Shows the page at `path`, or says where it should be when it is missing.
    void showPage(const std::string& path);

    QTextBrowser* Browser;
    QLineEdit* PathEdit;   // the page's path, read-only, to copy
    QPushButton* CloseButton;
};

}  // namespace app
