#pragma once
// How the core fails. A function that can fail answers a Result: the value it was
// asked for, or a Failure that states the reason in facts (what went wrong, with which
// file, image or limit, and the system's own reason). The core never words a failure
// for a person: src/words turns a Failure into the sentence that the windows show and
// the command line prints, so one failure reads the same everywhere.
//
// A question whose answer may be "none" (is this an icon file header? which entry is
// the largest?) answers an optional instead: nothing went wrong when it is empty.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gs {

// What failed.
enum class Fault {
    CannotOpen,      // `file` cannot be opened or read (`cause` says why, when known)
    CannotRead,      // `file` cannot be read to be copied (`cause` says why)
    CannotCreate,    // the new file `file` cannot be made
    CannotCreateIn,  // no new file can be made in the folder `file`
    CannotWrite,     // `file` cannot be written
    CannotReplace,   // `file` cannot be replaced by its new content
    NotValid,        // `file` (or the bytes given) is not a valid `format`
    NotIconFile,     // `file` is not an icon file; `other` is left as it was
    NoIcon,          // the `count` source files (`file` when one) hold no icon image
    NoReadableIcon,  // no icon image can be read from `file`; `other` is left as it was
    TooManyImages,   // `count` images do not fit in one icon file, which holds `limit`
    TooManyBytes,    // `count` bytes do not fit in one icon file, which holds `limit`
    ImagesLeftOut,   // writing `file` would leave out the unreadable images at `positions`
    NoFrame,         // a GIF holds no frame `count`
    CannotDraw,      // an icon cannot be drawn
    CannotEncode,    // an image cannot be written in `format`
    OutOfResources,  // a bitmap of `count` pixels cannot be had
    MissingLibrary,  // the library `file` that the `format` needs cannot be loaded (`reason`: the loader's words)
    MissingFonts,    // the fonts a `format` is drawn with are missing (`reason`: the folders searched)
    NotAPicture,     // the bytes are no picture that is read; `format` when they look like one
    EmptyPicture,    // the picture has no pixels
    CannotReadPicture, // the picture `file` cannot be read (`inner` says why)
    NoPicture,       // nothing to make an icon from
    NoSize,          // no icon size asked for
    SizeOutOfRange,  // size `count` is not from 1 to `limit` (Format::Thumbnail for a thumbnail)
    DepthOutOfRange, // colour depth `count` is not one of 1, 4, 8, 16, 24, 32
    ImageCannotBeMade, // the icon image of size `count` cannot be made
    DoesNotFit,      // the icon images do not fit in one icon file
    NothingToWrite,  // there is no icon to write to `file`
    Declined,        // the person chose not to go on (asked through a callback)
};

// What a file was taken for; the wording of some failures depends on it.
enum class Format { Unknown, IconFile, Executable, Bitmap, Png, Jpeg, Gif, Metafile, EnhancedMetafile, Svg, Icon, Thumbnail, Icns };

// Why a file could not be opened or read, beyond the system's reason.
enum class Cause {
    Unknown,         // nothing more is known
    System,          // the system's reason is in `reason`
    TooLarge,        // over the size of the inputs we accept
    NotRegularFile,  // a device, pipe, socket or folder where a file was wanted
    ShrankWhileRead, // the file failed or grew shorter while it was read; `reason` says how
};

struct Failure {
    Fault fault = Fault::CannotOpen;
    Format format = Format::Unknown;
    std::filesystem::path file;
    std::filesystem::path other;
    Cause cause = Cause::Unknown;
    std::string reason;  // the system's own words ("No space left on device")
    int64_t count = 0;  // a number the failure is about: images, bytes, a size, a frame
    int64_t limit = 0;  // the most that is allowed
    std::vector<size_t> positions;
    std::shared_ptr<const Failure> inner;  // the failure this one comes from, when it says more

    Failure() = default;
    explicit Failure(Fault f, Format fmt = Format::Unknown, std::filesystem::path path = {})
        : fault(f), format(fmt), file(std::move(path)) {}

    Failure withCause(Cause c, std::string why = {}) && {
        cause = c;
        reason = std::move(why);
        return std::move(*this);
    }
    Failure withCount(int64_t n, int64_t most = 0) && {
        count = n;
        limit = most;
        return std::move(*this);
    }
    Failure withOther(std::filesystem::path path) && {
        other = std::move(path);
        return std::move(*this);
    }

    // The same failure for another operation, keeping the facts it found.
    Failure as(Fault f, Format fmt, std::filesystem::path path) const {
        Failure copy = *this;
        copy.fault = f;
        copy.format = fmt;
        copy.file = std::move(path);
        return copy;
    }
    // A failure of another operation whose reason is this one.
    Failure because(Fault f, Format fmt, std::filesystem::path path) const {
        Failure outer = Failure(f, fmt, std::move(path)).withCause(cause, reason);
        outer.inner = std::make_shared<const Failure>(*this);
        return outer;
    }
};

// A failure of `fault` with the system's reason `err` (an errno value).
Failure systemFailure(Fault fault, std::filesystem::path file, int err);

// The value asked for, or the reason it cannot be had. Reading the value of a failed
// result, or the failure of a good one, is a fault of the caller and throws.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// Success with nothing to carry, or the reason for the failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const {
        if (!failed_) throw std::bad_variant_access();
        return failure_;
    }

private:
    Failure failure_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace gs
