#pragma once
// File and colour dialogs after the form library's TOpenDialog, TOpenPictureDialog,
// TSaveDialog and TColorDialog. In headless mode they take queued answers
// (vcl/answers.h) and never show. A dialog made with an owner is freed with it, as a
// component of a form is.
#include <QObject>
#include <QStringList>

#include <string>

#include "core/gdi/colors.h"

class QFileDialog;
class QWidget;

namespace vcl {

class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QWidget* owner = nullptr);

    // "Description|patterns|Description|patterns", patterns separated by ';'.
    std::string Filter;
    // The filter shown, counted from 1; after Execute the one the person left it at.
    int FilterIndex = 1;
    // Before Execute the name proposed; after it the chosen file's full path.
    std::string FileName;
    // Added (with a dot) to a chosen name that has no extension; "ico" or ".ico".
    std::string DefaultExt;
    std::string Title;
    std::string InitialDir;
    int Tag = 0;

    // Shows the dialog; true when the person chose a file.
    bool Execute();
    // Sets up the dialog Execute shows: the filter's captions, each shown once as
    // given, with its patterns doing the filtering; the entry FilterIndex selected.
    virtual void prepare(QFileDialog& dlg) const;

protected:
    virtual bool isSave() const { return false; }
    QWidget* owner_;
};

// An open dialog for pictures, with a preview of the picture under the cursor beside
// the list of files.
class TOpenPictureDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    void prepare(QFileDialog& dlg) const override;
};

// A save dialog. It asks nothing about existing files: the commands ask themselves.
class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool isSave() const override { return true; }
};

// A dialog that chooses a folder (which it can also make); FileName is the folder.
// Headless, it takes the answers of an open dialog.
class TFolderDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    void prepare(QFileDialog& dlg) const override;
};

class TColorDialog : public QObject {
public:
    explicit TColorDialog(QWidget* owner = nullptr);
    gs::TColor Color = gs::clBlack;  // before Execute the colour offered, after it the one chosen
    std::string Title;
    bool Execute();

private:
    QWidget* owner_;
};

// Sizes a file dialog's columns, places and width to their texts (prepare does it).
void fitFileDialog(QFileDialog& dlg);

// A filter string in Qt's form: one "Description (pattern pattern)" per entry. The
// dialogs hide the part in parentheses that this adds, so the description shows as
// given.
QStringList qtNameFilters(const std::string& vclFilter);
// The entry of `vclFilter` (counted from 1) that a dialog's selected name filter
// names, given whole or as its description alone; 0 when it names none.
int filterIndexOf(const std::string& vclFilter, const QString& selected);
// `name` with "." + `defaultExt` added when its file name has no extension.
std::string withDefaultExt(const std::string& name, const std::string& defaultExt);

}  // namespace vcl
