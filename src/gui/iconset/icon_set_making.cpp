// The Icon Set window's making: the images made on a thread of their own, shown in
// the rows as they arrive, and the sizes replaced by hand.
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/iconfile/icon_set.h"
#include "gui/editor/icon_editor.h"
#include "gui/iconset/icon_set_window.h"
#include "gui/iconset/size_rows.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace iconset {

namespace {

// The origin labels that showOrigins puts on a row: the first for a size replaced by a picture
// file, shown beside that file's name, the second for a size whose image came back from the editor
// wizard.
constexpr const char* kByHand = "By hand:";
constexpr const char* kFromWizard = "Edited in the wizard";

}  // namespace

// ---- Running in the background ----

void TIconSetWindow::runInBackground(const QString& saying, std::function<void()> work,
                                     std::function<void()> done) {
    // Only one thread is held at a time, in running_. While it is set, remake only marks a remake
    // as wanted, showImages keeps the rows' images, and updateButtons turns off every button that
    // uses the images.
    running_ = QThread::create(std::move(work));
    // The thread sends finished as it ends; because the connection's context is this window, the
    // lambda runs on the window's own thread, so done may touch widgets.
    connect(running_, &QThread::finished, this, [this, done = std::move(done)] { backgroundDone(done); });
    say(saying);
    Progress->show();
    updateButtons();
    // running_ is already set when updateButtons runs, so the buttons are off before the work
    // begins.
    running_->start();
}

// Runs once for each background job, on the window's thread, after the job's finished signal.
void TIconSetWindow::backgroundDone(const std::function<void()>& done) {
    if (running_) {
        // The thread may still be winding down after sending finished; waiting makes sure it has
        // stopped before the QThread object is deleted.
        running_->wait();
        delete running_;
        running_ = nullptr;
    }
    Progress->hide();
    // done runs with running_ cleared, so the showImages it calls clears rows that got no image,
    // and the updateButtons below turns the buttons back on.
    done();
    updateButtons();
    // A remake asked for during this job starts only now, after done has seen the flag and skipped
    // the stale result. The flag is reset first, so startMaking sets off a single fresh job.
    if (remakeWanted_) {
        remakeWanted_ = false;
        startMaking();
    }
}

// wait alone does not run backgroundDone, because its call arrives as a queued event;
// processEvents delivers it. That call may start a new making through remakeWanted_, so the loop
// goes on until no thread runs and none is wanted.
void TIconSetWindow::waitUntilIdle() {
    while (running_ || remakeWanted_) {
        if (running_) running_->wait();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// ---- Making ----

void TIconSetWindow::remake() {
    if (running_) {
        remakeWanted_ = true;  // what is made now is stale: made again once it is done
        return;
    }
    startMaking();
}

void TIconSetWindow::startMaking() {
    const gs::MakeIconOptions o = options();
    // A typed list that doesn't parse reaches options as an empty size list, so nothing is made
    // and the rows keep their images.
    if (o.sizes.empty()) return;
    // With no pictures there is nothing to make, so no thread is started. The old images go and
    // the prompt returns.
    if (Pictures.empty()) {
        Images.clear();
        madeSizes_.clear();
        showImages();
        say(QStringLiteral("Add a picture (an SVG is drawn anew at each size), or drop one on the window."));
        return;
    }
    // Made is shared by the work and done lambdas through the shared_ptr, which keeps it alive
    // whichever one ends last. The work fills the optional on the thread; done reads it only after
    // finished.
    struct Made {
        std::optional<gs::Result<std::vector<gs::IconSetImage>>> images;
    };
    auto made = std::make_shared<Made>();
    // The count of vector pictures only chooses the wording of the status line.
    const size_t vectors = static_cast<size_t>(
        std::count_if(Pictures.begin(), Pictures.end(), [](const gs::Picture& p) { return p.isVector(); }));
    const QString saying = vectors ? QStringLiteral("Drawing %1 sizes from the vector ...").arg(o.sizes.size())
                                   : QStringLiteral("Making %1 sizes ...").arg(o.sizes.size());
    runInBackground(
        saying,
        [made, pictures = Pictures, overrides = Overrides, o] {
            made->images = gs::makeIconSet(pictures, o, overrides);
        },
        [this, made, sizes = o.sizes] {
            if (remakeWanted_ || !made->images) return;  // stale: made again at once
            if (!*made->images) {
                const gs::Failure& failure = made->images->failure();
                Images.clear();
                madeSizes_.clear();
                showImages();
                const std::string sentence = words::sentence(failure);
                say(QString::fromStdString(sentence));
                // Told in a box once; the same failure again stays in the status bar.
                if (sentence != failureShown_) {
                    failureShown_ = sentence;
                    vcl::ShowFailure(failure);
                }
                return;
            }
            // After a success the remembered failure is cleared, so the same failure coming back
            // later is told in a box again.
            failureShown_.clear();
            // showImages and editSize take a size's image from the position that size has in
            // madeSizes_, and skip any position beyond the end of Images.
            Images = std::move(**made->images);
            madeSizes_ = sizes;
            showImages();
            say(QStringLiteral("%1 sizes made. Replace any size by hand with its buttons, or drop a picture on it.")
                    .arg(Images.size()));
        });
}

// ---- The rows ----

void TIconSetWindow::rebuildRows(const std::vector<int>& sizes) {
    // The rows widget's layout is the QVBoxLayout made in createControls; its last item is the
    // stretch that keeps the rows at the top.
    auto* layout = static_cast<QVBoxLayout*>(Previews->widget()->layout());
    for (TSizeRow* r : Rows) delete r;
    Rows.clear();
    for (int size : sizes) {
        auto* row = new TSizeRow(Previews->widget(), size);
        layout->insertWidget(layout->count() - 1, row);  // before the stretch
        // Each handler captures its row's size rather than the row, and acts on that size through
        // replaceSize, editSize or restoreSize.
        connect(row->ChoosePicture, &QPushButton::clicked, this, [this, size] {
            if (OpenDialog1->Execute()) replaceSize(size, OpenDialog1->FileName);
        });
        connect(row->EditImage, &QPushButton::clicked, this, [this, size] { editSize(size); });
        connect(row->Restore, &QPushButton::clicked, this, [this, size] { restoreSize(size); });
        // The call is queued, so reading the picture, and any failure box, come after the row has
        // finished handling the drop.
        row->OnDropPicture = [this, size](const std::string& path) {
            QMetaObject::invokeMethod(this, [this, size, path] { replaceSize(size, path); }, Qt::QueuedConnection);
        };
        Rows.push_back(row);
    }
    // New rows get images only for sizes in madeSizes_; the rest stay blank until the next making
    // ends.
    fitRows();
    showImages();
    showOrigins();
}

// The tiles are fitted to the viewport's width less the rows layout's margins; for example an
// 800-pixel viewport with margins of 4 leaves 792.
void TIconSetWindow::fitRows() {
    const QMargins m = Previews->widget()->layout()->contentsMargins();
    for (TSizeRow* row : Rows) row->fitTilesTo(Previews->viewport()->width() - m.left() - m.right());
}

// Installed on the previews viewport in createControls, so the tiles are refitted whenever the
// viewport changes size. Every event is still passed on.
bool TIconSetWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Previews->viewport() && e->type() == QEvent::Resize) fitRows();
    return vcl::TForm::eventFilter(watched, e);
}

// Each row shows its size's image when one is made; the rows keep what they showed
// while their sizes are being made anew.
void TIconSetWindow::showImages() {
    for (TSizeRow* row : Rows) {
        const auto it = std::find(madeSizes_.begin(), madeSizes_.end(), row->size());
        if (it == madeSizes_.end() || static_cast<size_t>(it - madeSizes_.begin()) >= Images.size()) {
            // When idle, a row whose size was not made is cleared; during a making it keeps the
            // picture it already shows.
            if (!running_) row->setImage(QImage());
            continue;
        }
        const gs::IconSetImage& image = Images[static_cast<size_t>(it - madeSizes_.begin())];
        row->setImage(vcl::toQImage(gs::iconImageRgba(image.color, image.mask), true));
    }
    updateButtons();
}

void TIconSetWindow::showOrigins() {
    for (TSizeRow* row : Rows) {
        const gs::SizeOverride* o = overrideOf(row->size());
        if (!o) row->setOrigin({});
        else if (o->picture)
            row->setOrigin(QString::fromLatin1(kByHand),
                           QFileInfo(QString::fromStdString(o->picture->file.string())).fileName());
        else row->setOrigin(QString::fromLatin1(kFromWizard));
    }
}

void TIconSetWindow::updateButtons() {
    // The results and the editor need finished images, and none of them may be used while a job
    // could replace Images.
    const bool made = !Images.empty() && !running_;
    UseIcon->setEnabled(made);
    SaveIcns->setEnabled(made);
    SaveFavicon->setEnabled(made);
    RemovePicture->setEnabled(PictureList->currentRow() >= 0);
    for (TSizeRow* row : Rows) {
        const bool has = std::find(madeSizes_.begin(), madeSizes_.end(), row->size()) != madeSizes_.end();
        // Only a size that has been made can be edited; editSize checks the same thing again.
        row->EditImage->setEnabled(has && !running_);
    }
}

// ---- Sizes replaced by hand ----

const gs::SizeOverride* TIconSetWindow::overrideOf(int size) const {
    // Takes the first override that matches. replaceSize and editSize each drop the old one before
    // adding, so a size has at most one.
    for (const gs::SizeOverride& o : Overrides)
        if (o.size == size) return &o;
    return nullptr;
}

// If the picture cannot be read, a failure box is shown and the overrides stay as they were.
bool TIconSetWindow::replaceSize(int size, const std::string& path) {
    auto picture = gs::readPicture(path);
    if (!picture) {
        vcl::ShowFailure(gs::Failure(picture.failure()).because(gs::Fault::CannotReadPicture, gs::Format::Unknown, path));
        return false;
    }
    dropOverride(size);  // one override for a size
    gs::SizeOverride o;
    o.size = size;
    o.picture = std::move(*picture);
    Overrides.push_back(std::move(o));
    showOrigins();
    remake();
    return true;
}

// Returns whether anything was removed, so that restoreSize can skip the remake when the size had
// no override.
bool TIconSetWindow::dropOverride(int size) {
    const auto before = Overrides.size();
    Overrides.erase(std::remove_if(Overrides.begin(), Overrides.end(),
                                   [size](const gs::SizeOverride& o) { return o.size == size; }),
                    Overrides.end());
    return Overrides.size() != before;
}

void TIconSetWindow::restoreSize(int size) {
    if (!dropOverride(size)) return;
    showOrigins();
    remake();
}

// The size's image in the editor wizard, as Modify Icon opens the current icon; what
// "Finish" gives is kept for that size as it is.
void TIconSetWindow::editSize(int size) {
    // No editing during a making, as the job's result could replace the Images entry being edited.
    if (running_) return;
    const auto it = std::find(madeSizes_.begin(), madeSizes_.end(), size);
    if (it == madeSizes_.end() || static_cast<size_t>(it - madeSizes_.begin()) >= Images.size()) return;
    const gs::IconSetImage& image = Images[static_cast<size_t>(it - madeSizes_.begin())];
    gs::Bitmap color, mask;
    {
        // The wizard is scoped so that it is gone before its work file is removed below.
        editor::TIconEditor wizard(this);
        wizard.CurrentIconFormat = CurrentIconFormat;
        wizard.ModifyImage(image.color, image.mask, WorkFolder + "icxor.bmp");
        wizard.InitImagesClick();
        if (wizard.ShowModal() != vcl::mrOk) return;
        color = wizard.WorkColor;
        mask = wizard.WorkMask;
    }
    std::error_code ec;
    std::filesystem::remove(WorkFolder + "icxor.bmp", ec);
    // Only an image of exactly the size's side is kept. For example, a 48 x 48 result for size 32
    // is turned down with a message, and any earlier override is left alone.
    if (color.width() != size || color.height() != size) {
        vcl::ShowMessage("The image is " + std::to_string(color.width()) + " x " + std::to_string(color.height()) +
                         " pixels; the size " + std::to_string(size) + " x " + std::to_string(size) +
                         " takes only an image of its own size.");
        return;
    }
    // This override has colour and mask but no picture, which is why showOrigins labels it as
    // edited in the wizard.
    dropOverride(size);
    gs::SizeOverride o;
    o.size = size;
    o.color = std::move(color);
    o.mask = std::move(mask);
    Overrides.push_back(std::move(o));
    showOrigins();
    remake();
}

}  // namespace iconset
