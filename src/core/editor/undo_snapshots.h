#pragma once
// Undo and redo of the pixel editing page, backed by snapshot files: before each edit
// the work images are written as snapshot UndoPos (the colour image to the prefix +
// "_tempxor_" + number, the mask to the prefix + "_tempand_" + number); Undo and Redo
// load them back. A snapshot holds the state before an edit; the state after the newest
// edit is written by the first Undo that leaves it, so Redo can always bring it back.
#include <string>

#include "core/gdi/bitmap.h"
#include "core/result.h"

namespace gs {

// The file of snapshot k: the colour image, or the mask.
std::string snapshotPath(const std::string& prefix, bool maskPart, int k);

struct SnapshotStack {
    std::string prefix;  // SourcePath
    int UndoPos = 0;     // number of the next snapshot
    int UndoTop = 0;     // snapshots from UndoPos up to here are left from undone steps
    bool canUndo = false;
    bool canRedo = false;
};

// Writes snapshot UndoPos of the work images and moves on; the snapshots left from
// undone steps are deleted. Each file is written under a temporary name and renamed,
// so Undo never loads half a snapshot. When a file cannot be written, neither file of
// the pair is kept, UndoPos stays, the redo branch is still dropped (the edit goes on),
// and the result is the reason (see replaceScratchFile).
Status PushUndo(SnapshotStack& s, const Bitmap& color, const Bitmap& mask);

enum class SnapshotStep { Loaded, Missing };

// One step back: snapshot UndoPos - 1 is loaded into the images. Leaving the newest
// state, that state is first kept as snapshot UndoPos (if it cannot be written, the
// step goes on and only Redo will miss it). A missing snapshot
// ends Undo quietly (UndoPos 0, Undo disabled). A snapshot that cannot be read leaves
// the images and UndoPos as they were and fails with the reason (see loadBitmapFile).
Result<SnapshotStep> UndoStep(SnapshotStack& s, Bitmap& color, Bitmap& mask);
// One step forward: snapshot UndoPos + 1 is loaded; Redo stays enabled while a newer
// snapshot is left. A missing snapshot leaves UndoPos as it was and disables Redo.
Result<SnapshotStep> RedoStep(SnapshotStack& s, Bitmap& color, Bitmap& mask);

}  // namespace gs
