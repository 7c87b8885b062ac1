// Undo and redo through snapshot files.
#include "core/editor/undo_snapshots.h"

#include <filesystem>
#include <system_error>

#include "core/editor/mask.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"

namespace gs {

namespace fs = std::filesystem;

std::string snapshotPath(const std::string& prefix, bool maskPart, int k) {
    return prefix + (maskPart ? "_tempand_" : "_tempxor_") + std::to_string(k);
}

namespace {

void removeSnapshot(const std::string& prefix, int k) {
    std::error_code ec;
    fs::remove(snapshotPath(prefix, false, k), ec);
    fs::remove(snapshotPath(prefix, true, k), ec);
}

// Writes a snapshot file whole or not at all, so Undo never loads half a snapshot.
// Snapshots live only as long as the working folder, so they are not forced to the
// disk (that would cost a press on the view tens of milliseconds).
Status writeSnapshot(const Bitmap& bmp, const std::string& path) {
    return replaceScratchFile(path, encodeBitmapFile(bmp));
}

// Writes both files of snapshot k, or neither.
Status writeSnapshotPair(const SnapshotStack& s, int k, const Bitmap& color, const Bitmap& mask) {
    Status written = writeSnapshot(color, snapshotPath(s.prefix, false, k));
    if (written) written = writeSnapshot(mask, snapshotPath(s.prefix, true, k));
    if (!written) removeSnapshot(s.prefix, k);
    return written;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Loads snapshot k into the images; Missing when its colour file is not there.
Result<SnapshotStep> load(const SnapshotStack& s, int k, Bitmap& color, Bitmap& mask) {
    if (k < 0) return SnapshotStep::Missing;
    const std::string colorPath = snapshotPath(s.prefix, false, k);
    if (!exists(colorPath)) return SnapshotStep::Missing;
    auto c = loadBitmapFile(colorPath);
    if (!c) return c.failure();
    if (c->pixelFormat() != PixelFormat::pf24bit && c->pixelFormat() != PixelFormat::pf32bit) *c = toDirectColor(*c);
    Bitmap m;
    const std::string maskPath = snapshotPath(s.prefix, true, k);
    if (exists(maskPath)) {
        auto loaded = loadBitmapFile(maskPath);
        if (!loaded) return loaded.failure();
        m = std::move(*loaded);
        makeMask8(m);
        if (m.width() != c->width() || m.height() != c->height())
            return Failure(Fault::NotValid, Format::Bitmap, maskPath);
    } else if (mask.width() == c->width() && mask.height() == c->height()) {
        m = mask;  // the mask stays as it is
    } else {
        m = newMask(c->width(), c->height());
    }
    color = std::move(*c);
    mask = std::move(m);
    return SnapshotStep::Loaded;
}

}  // namespace

Status PushUndo(SnapshotStack& s, const Bitmap& color, const Bitmap& mask) {
    const Status written = writeSnapshotPair(s, s.UndoPos, color, mask);
    if (written) ++s.UndoPos;
    // The steps undone before this edit can no longer be redone.
    for (int k = s.UndoPos; k < s.UndoTop; ++k) removeSnapshot(s.prefix, k);
    s.UndoTop = s.UndoPos;
    if (written) s.canUndo = true;
    s.canRedo = false;
    return written;
}

Result<SnapshotStep> UndoStep(SnapshotStack& s, Bitmap& color, Bitmap& mask) {
    // Leaving the newest state: keep it, so that Redo can bring it back.
    if (s.UndoPos > 0 && s.UndoPos >= s.UndoTop && writeSnapshotPair(s, s.UndoPos, color, mask))
        s.UndoTop = s.UndoPos + 1;
    auto r = load(s, s.UndoPos - 1, color, mask);
    if (r && *r == SnapshotStep::Loaded) {
        --s.UndoPos;
        s.canRedo = true;
    } else if (r) {
        s.UndoPos = 0;
        s.canUndo = false;
    }
    return r;
}

Result<SnapshotStep> RedoStep(SnapshotStack& s, Bitmap& color, Bitmap& mask) {
    auto r = load(s, s.UndoPos + 1, color, mask);
    if (r && *r == SnapshotStep::Loaded) {
        ++s.UndoPos;
        s.canUndo = true;
        s.canRedo = s.UndoPos + 1 < s.UndoTop;
    } else if (r) {
        s.canRedo = false;
    }
    return r;
}

}  // namespace gs
