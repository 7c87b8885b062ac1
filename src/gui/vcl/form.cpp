#include "gui/vcl/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <utility>

#include "gui/vcl/answers.h"

namespace vcl {

namespace {
ModalDriver& driver() {
    static ModalDriver d;
    return d;
}
}  // namespace

ModalDriver setModalDriver(ModalDriver d) { return std::exchange(driver(), std::move(d)); }

TForm::TForm(QWidget* owner) : QDialog(owner) {}

int TForm::ShowModal() {
    modalResult_ = mrNone;
    if (driver()) {
        testing::record(
            testing::Shown::of(testing::ShownKind::Modal, metaObject()->className(), windowTitle().toStdString()));
        ModalDriver d = driver();  // a driver may replace itself while it runs
        onShowForm();
        d(*this);
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        onCloseForm();
        return modalResult_;
    }
    if (testing::headless())
        testing::failNoAnswer(std::string("modal form ") + metaObject()->className() + " (no modal driver)");
    exec();
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return modalResult_;
}

void TForm::setModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && isVisible() && isModal() && !closing_) close();
}

void TForm::setClientSize(int width, int height, bool fixed) {
    if (fixed) {
        setFixedSize(width, height);
    } else {
        resize(width, height);
    }
}

void TForm::centerOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) onShowForm();
}

void TForm::closeEvent(QCloseEvent* e) {
    closing_ = true;
    if (isModal() && modalResult_ == mrNone) modalResult_ = mrCancel;
    onCloseForm();
    QDialog::closeEvent(e);
    closing_ = false;
}

void TForm::keyPressEvent(QKeyEvent* e) {
    // Escape closes a form that asks for it, as its title bar's close button does;
    // others only through a button of their own. Alt+F4 closes the window also where no
    // window manager does it (a bare X server).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (CloseOnEscape) {
            close();
            return;
        }
        e->ignore();
        return;
    }
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm::done(int r) {
    // accept() and reject() from Qt's own buttons map to the form library's results.
    if (modalResult_ == mrNone) modalResult_ = (r == QDialog::Accepted) ? mrOk : mrCancel;
    QDialog::done(r);
}

}  // namespace vcl
