#pragma once
// TCheckIcon: the "Check" window. It shows what the inspector finds in one icon or
// cursor file held in memory (the icon list's images as one file, or the current
// icon): the findings with the images they concern, the image Windows and Wine show
// at each size Windows asks for, each drawn at that size, and it saves a fixed copy,
// written whole or not at all.
//
//   check::TCheckIcon w(owner, "shell32.dll as one icon file", "shell32-fixed.ico", bytes, infoLines);
//   w.ShowModal();
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/iconfile/icon_check.h"
#include "core/iconfile/icon_fix.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/status_text.h"

namespace check {

class TCheckIcon : public vcl::TForm {
    Q_OBJECT
public:
    // `subject` names what is checked in the summary ("shell32.dll as one icon file");
    // `fixedName` is the name the save dialog proposes; image k is called `labels[k]`
    // where there is one (the icon list's info lines), else as the list would call it
    // ("3# 32x32x32bits").
    TCheckIcon(QWidget* owner, std::string subject, std::string fixedName, std::vector<uint8_t> bytes,
               std::vector<std::string> labels = {});

    const gs::CheckReport& Report() const { return report_; }
    const gs::CheckedSet& Set() const { return report_.sets.front(); }
    // What image `position` is called.
    std::string imageLabel(size_t position) const;

    // Controls.
    QLabel* Summary;             // the subject, its images and the count of each severity
    QTabWidget* Pages;
    QTreeWidget* FindingList;    // Image, Severity, Code, Finding
    QTableWidget* SizeTable;     // Size, Windows, Wine: the chosen images drawn at the size
    QCheckBox* Png256Box;        // a 256-pixel bitmap stored as PNG
    QComboBox* AddSizesBox;      // no sizes, Windows' minimum, all of Windows' sizes
    QPushButton* SaveButton;     // "Save Fixed Copy..."
    QPushButton* CloseButton;
    vcl::TStatusText* StatusLine;  // what the last save did
    vcl::TSaveDialog* SaveDialog1;

    // The fix the controls ask for.
    gs::FixOptions fixOptions() const;
    // Asks for a name and writes the fixed copy there; a failure is shown.
    void SaveButtonClick();
    // Shows the first finding of image `position` on the findings page, if it has one.
    void showImage(size_t position);

private:
    void createControls();
    void fillFindings();
    void fillSizes();  // check_window_sizes.cpp
    QPixmap picture(size_t position, int side);

    std::string subject_;
    std::vector<uint8_t> bytes_;
    std::vector<std::string> labels_;
    gs::CheckReport report_;
    std::map<std::pair<size_t, int>, QPixmap> pictures_;  // by image and side
};

}  // namespace check
