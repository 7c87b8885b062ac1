/*
 * Shows messages, questions and errors with QMessageBox, owned by the given widget or else the
 * active window. In headless mode each call records what would have been shown; MessageBox then
 * returns a queued answer as though a button had been clicked. Flags choose the buttons from their
 * low four bits and the icon from the next four, and the clicked button is mapped back to an ID
 * code.
 */
#include "gui/vcl/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/vcl/answers.h"
#include "words/failure_text.h"

namespace vcl {

namespace {

QString programTitle() {
    QString t = QGuiApplication::applicationDisplayName();
    // Falls back to a fixed name when no display name is set.
    return t.isEmpty() ? QStringLiteral("Glyphsmith") : t;
}

QWidget* activeOwner() { return QApplication::activeWindow(); }

QMessageBox::Icon iconOf(unsigned flags) {
    // Masking with 0xF0 keeps only the icon bits; unknown values show no icon.
    switch (flags & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

void ShowMessage(const std::string& text) {
    if (testing::headless()) {
        testing::record(testing::Shown::of(testing::ShownKind::Message, programTitle().toStdString(), text));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, programTitle(), QString::fromStdString(text), QMessageBox::Ok,
                    activeOwner());
    box.exec();
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags) {
    if (testing::headless()) {
        testing::Shown s = testing::Shown::of(testing::ShownKind::MessageBox, caption, text);
        s.flags = flags;
        testing::record(s);
        // The queued answer is returned in place of a button press.
        return testing::takeMessageBoxAnswer("message box \"" + caption + "\": " + text);
    }
    QMessageBox::StandardButtons buttons;
    switch (flags & 0x0F) {
        case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
        // Any other button value shows OK alone.
        default: buttons = QMessageBox::Ok; break;
    }
    QMessageBox box(iconOf(flags), QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    owner ? owner : activeOwner());
    switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Ok: return IDOK;
        // Cancel and any other result give IDCANCEL.
        default: return IDCANCEL;
    }
}

void showException(const std::string& text) {
    if (testing::headless()) {
        testing::record(testing::Shown::of(testing::ShownKind::ErrorBox, programTitle().toStdString(), text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, programTitle(), QString::fromStdString(text), QMessageBox::Ok,
                    activeOwner());
    box.exec();
}

void ShowFailure(const gs::Failure& failure) {
    // A failure whose sentence is empty shows nothing.
    if (const std::string text = words::sentence(failure); !text.empty()) ShowMessage(text);
}

}  // namespace vcl
