/*
 * Recognises SVG data, plain or gzip-compressed, and draws it in a separate program. runDrawing
 * builds the arguments: base path, byte limit, seconds, then the sizes. startProgram spawns the
 * program with its input on a socket and its output on a pipe. exchange streams the document in
 * and gathers the answer under a size cap and a clock deadline. The answer is checked field by
 * field, and its premultiplied pixels are made straight alpha; drawSvg may split one request
 * across two concurrent runs.
 */
#include "core/pictures/svg.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "core/byte_reader.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/pictures/svg_protocol.h"

extern char** environ;

namespace gs {

namespace {

namespace proto = svgdraw;

// Each kPixelsPerBudget pixels drawn in one run get limits::kMaxSvgDrawSeconds of
// processor time; the run as a whole kClockPerProcessorTime times that on the clock.
constexpr uint64_t kPixelsPerBudget = 1u << 20;
constexpr int kClockPerProcessorTime = 4;
// Drawings of more pixels than this are shared between two programs.
constexpr uint64_t kPixelsDrawnApart = 512 * 512;

// How much of the start of the data is searched for the <svg> element.
constexpr size_t kSniffBytes = 64 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether `text` begins, past what may come before it, with the <svg> element.
bool beginsWithSvgElement(std::string_view text) {
    // A leading three-byte marker is dropped before anything else is looked at.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (;;) {
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        // "<svg" must be followed by whitespace, '>' or '/', so "<svgx" is refused, and so is
        // "<svg" at the very end of the text.
        if (text.substr(0, 4) == "<svg")
            return text.size() > 4 && (isSpace(text[4]) || text[4] == '>' || text[4] == '/');
        // Processing instructions, comments and a document type are skipped one after another; any
        // other text, or one left unterminated, leaves `end` at npos and the answer false.
        size_t end = std::string_view::npos;
        if (text.substr(0, 2) == "<?") {
            end = text.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (text.substr(0, 4) == "<!--") {
            end = text.find("-->", 4);
            if (end != std::string_view::npos) end += 3;
        } else if (text.substr(0, 9) == "<!DOCTYPE") {
            // The document type may hold an internal subset in brackets.
            const size_t bracket = text.find('['), close = text.find('>');
            // A '[' before the first '>' opens an internal subset whose own '>' must not end the
            // declaration: the end is the first '>' after the first ']'.
            if (bracket != std::string_view::npos && bracket < close) {
                end = text.find("]", bracket);
                if (end != std::string_view::npos) end = text.find('>', end);
            } else {
                end = close;
            }
            if (end != std::string_view::npos) end += 1;
        }
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end);
    }
}

// The first bytes gzip data inflates to, at most kSniffBytes.
std::string inflateStart(std::span<const uint8_t> bytes) {
    z_stream z{};
    // 16 + MAX_WBITS makes zlib expect a gzip wrapper rather than a zlib header.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    std::string out(kSniffBytes, '\0');
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // One call fills at most kSniffBytes of output; the rest of the stream is never inflated.
    const int r = inflate(&z, Z_SYNC_FLUSH);
    const size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    // Z_BUF_ERROR is accepted because a start cut short by lack of input or output room is still
    // usable; only data errors give an empty string.
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return {};
    out.resize(produced);
    return out;
}


// The drawing program started on the picture: its pid, the socket its input is
// sent through and the pipe its answer comes back on.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

// Resets the descriptor to -1, so the second call runDrawing makes after exchange does nothing.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The environment the program gets: this one, with GIO kept to local files (no
// virtual file systems, so no network) and few memory arenas under the limit.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view v(*e);
        // Existing values are dropped, so the appended ones are the only copies and
        // GIO_EXTRA_MODULES ends up unset.
        if (v.starts_with("GIO_USE_VFS=") || v.starts_with("MALLOC_ARENA_MAX=") || v.starts_with("GIO_EXTRA_MODULES="))
            continue;
        env.emplace_back(v);
    }
    env.emplace_back("GIO_USE_VFS=local");
    env.emplace_back("MALLOC_ARENA_MAX=2");
    return env;
}

Result<Child> startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    const Failure missing = Failure(Fault::MissingLibrary, Format::Svg, program);
    int in[2], out[2];
    // CLOEXEC keeps every end out of the child except the two dup2 copies that become its standard
    // input and output.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
        return Failure(missing).withCause(Cause::System, std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(in[0]);
        ::close(in[1]);
        return Failure(missing).withCause(Cause::System, std::strerror(err));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment();
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    Child child;
    const int err = ::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[1]);
    ::close(out[1]);
    if (err != 0) {
        ::close(in[0]);
        ::close(out[0]);
        return Failure(missing).withCause(Cause::System, std::strerror(err));
    }
    child.input = in[0];
    child.output = out[0];
    ::fcntl(child.input, F_SETFL, ::fcntl(child.input, F_GETFL) | O_NONBLOCK);
    return child;
}

// Sends `input` to the child and gathers its answer, up to `most` bytes, until it
// closes its output. False when the deadline passes first or it says more.
bool exchange(Child& child, std::span<const uint8_t> input, uint64_t most,
              std::chrono::steady_clock::time_point deadline, std::vector<uint8_t>& answer) {
    size_t sent = 0;
    // With nothing to send, the child sees the end of input at once, and only its output is
    // watched.
    if (input.empty()) closeFd(child.input);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p[2] = {{child.output, POLLIN, 0}, {child.input, POLLOUT, 0}};
        const nfds_t n = child.input >= 0 ? 2 : 1;
        const int ready = ::poll(p, n, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (n == 2 && (p[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // MSG_NOSIGNAL turns a child's closed end into an error instead of a SIGPIPE for this
            // process; that error closes the input, and the output is still read.
            const ssize_t w = ::send(child.input, input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
            if (w > 0) sent += static_cast<size_t>(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) closeFd(child.input);
        }
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t buf[65536];
            const ssize_t r = ::read(child.output, buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return false;
            // End of file is the only successful way out; the caller checks the exit status.
            if (r == 0) return true;
            // A child that says more than `most` bytes is treated like one that ran out of time.
            if (answer.size() + static_cast<size_t>(r) > most) return false;
            answer.insert(answer.end(), buf, buf + r);
        }
    }
}

// The premultiplied pixels of the answer as a pf32bit bitmap with straight alpha,
// unpremultiplied as cairo's PNG writer does it.
Bitmap straightAlpha(const uint8_t* pixels, int width, int height) {
    Bitmap out(width, height, PixelFormat::pf32bit);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + 4 * static_cast<size_t>(width) * static_cast<size_t>(y);
        uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            // Each channel is divided back by alpha with rounding and capped at 255: colour 64 at
            // alpha 128 gives (64 * 255 + 64) / 128 = 128. Fully transparent pixels become black.
            const unsigned a = src[3];
            for (int c = 0; c < 3; ++c)
                dst[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (src[c] * 255u + a / 2) / a));
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

}  // namespace

bool looksLikeSvg(std::span<const uint8_t> bytes) {
    // Gzip data is known by its first two bytes and judged by the start it inflates to.
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return beginsWithSvgElement(inflateStart(bytes));
    const auto head = bytes.first(std::min(bytes.size(), kSniffBytes));
    return beginsWithSvgElement(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
}

std::optional<std::vector<uint8_t>> svgDocument(std::span<const uint8_t> bytes) {
    // Data that is not gzip is returned as it is, with no check that it is SVG.
    if (!(bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)) return std::vector<uint8_t>(bytes.begin(), bytes.end());
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    size_t offset = 0;
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        // Input is offered in pieces of at most 2^30 bytes so the count fits avail_in; `offset`
        // advances by what inflate consumed.
        const size_t chunk = std::min<size_t>(bytes.size() - offset, 1u << 30);
        z.next_in = const_cast<Bytef*>(bytes.data() + offset);
        z.avail_in = static_cast<uInt>(chunk);
        z.next_out = buf;
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        offset += chunk - z.avail_in;
        const size_t produced = sizeof buf - z.avail_out;
        // Stops on a zlib error, on output that would pass limits::kMaxSvgTextBytes, and on a
        // stall where all input is used and nothing comes out.
        if ((r != Z_OK && r != Z_STREAM_END) || out.size() + produced > limits::kMaxSvgTextBytes ||
            (r == Z_OK && produced == 0 && z.avail_in == 0)) {
            inflateEnd(&z);
            return std::nullopt;
        }
        out.insert(out.end(), buf, buf + produced);
    }
    inflateEnd(&z);
    return out;
}

std::filesystem::path svgDrawProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / proto::kProgramName;
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
#ifdef GLYPHSMITH_HELPER_BUILD_DIR
    const auto built = std::filesystem::path(GLYPHSMITH_HELPER_BUILD_DIR) / proto::kProgramName;
    if (::access(built.c_str(), X_OK) == 0) return built;
#endif
    // When neither candidate is executable, the path beside the executable (or the bare name) is
    // still returned, and starting it then fails as MissingLibrary.
    return ec ? std::filesystem::path(proto::kProgramName) : self.parent_path() / proto::kProgramName;
}

namespace {

// One run of the drawing program; `fit` > 0 asks for one more image, the picture at
// its own size fitted into a `fit` square.
Result<SvgDrawing> runDrawing(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                              const std::vector<SvgSize>& sizes, int fit, int seconds) {
    const Failure notValid(Fault::NotValid, Format::Svg, file);
    std::vector<std::string> args;
    std::error_code ec;
    // The file is made absolute so the child resolves references whatever its working directory;
    // with no file, or when that fails, kNoBase is sent.
    const auto base = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, ec);
    args.push_back(file.empty() || ec ? std::string(proto::kNoBase) : base.string());
    args.push_back(std::to_string(limits::kMaxSvgDrawBytes));
    uint64_t most = 8, pixels = 0;
    for (const SvgSize& s : sizes) {
        // Every requested side must lie in 1..kMaxSvgSide before anything is started.
        for (int side : {s.width, s.height})
            if (side < 1 || side > limits::kMaxSvgSide)
                return Failure(Fault::SizeOutOfRange, Format::Svg, file)
                    .withCount(side, limits::kMaxSvgSide);
        args.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
        pixels += static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
    }
    if (fit > 0) {
        args.push_back(proto::kFitPrefix + std::to_string(fit));
        pixels += static_cast<uint64_t>(fit) * static_cast<uint64_t>(fit);
    }
    // `most` is the largest valid answer: 8 bytes for the picture's own size, then 8 per image and
    // 4 per pixel. For 100x100 and 50x50 with no fit that is 8 + 16 + 4 * 12500 = 50024.
    most += 8 * (sizes.size() + (fit > 0 ? 1 : 0)) + 4 * pixels;
    // The processor time grows with the pixels drawn; the clock allows for a busy
    // machine, and stops a program that waits instead of working.
    if (seconds <= 0)
        seconds = limits::kMaxSvgDrawSeconds * static_cast<int>(std::max<uint64_t>(1, (pixels + kPixelsPerBudget - 1) / kPixelsPerBudget));
    // Placed after the base path and byte limit, ahead of the sizes and the fit request.
    args.insert(args.begin() + 2, std::to_string(seconds));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds * kClockPerProcessorTime);
    auto child = startProgram(svgDrawProgram(), args);
    if (!child) return child.failure();
    std::vector<uint8_t> answer;
    const bool complete = exchange(*child, bytes, most, deadline, answer);
    closeFd(child->input);
    closeFd(child->output);
    // A run that ran out of time or said too much is killed, and waitpid then reaps every run.
    if (!complete) ::kill(child->pid, SIGKILL);
    int status = 0;
    while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit with kDone counts; a signal, another code or an incomplete exchange gives
    // NotValid.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != proto::kDone) return notValid;

    ByteReader r(answer);
    const auto ownW = r.u32(0), ownH = r.u32(4);
    if (!ownW || !ownH) return notValid;
    SvgDrawing drawing;
    drawing.size = {static_cast<int>(std::min<uint32_t>(*ownW, INT32_MAX)),
                    static_cast<int>(std::min<uint32_t>(*ownH, INT32_MAX))};
    std::vector<SvgSize> expected = sizes;
    if (fit > 0) expected.push_back({fit, fit});
    size_t at = 8;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto w = r.u32(at), h = r.u32(at + 4);
        // Each image needs its header and a non-zero size; the fitted one may be any size within
        // the fit square, the others exactly as asked.
        if (!w || !h || *w < 1 || *h < 1) return notValid;
        const bool fitted = fit > 0 && i + 1 == expected.size();
        if (fitted ? (*w > static_cast<uint32_t>(fit) || *h > static_cast<uint32_t>(fit))
                   : (*w != static_cast<uint32_t>(expected[i].width) || *h != static_cast<uint32_t>(expected[i].height)))
            return notValid;
        const size_t length = 4 * static_cast<size_t>(*w) * static_cast<size_t>(*h);
        if (!r.contains(at + 8, length)) return notValid;
        drawing.images.push_back(straightAlpha(answer.data() + at + 8, static_cast<int>(*w), static_cast<int>(*h)));
        at += 8 + length;
    }
    // Bytes left after the last image make the whole answer invalid.
    if (at != answer.size()) return notValid;
    return drawing;
}

}  // namespace

Result<SvgDrawing> drawSvg(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                           const std::vector<SvgSize>& sizes, int seconds) {
    // Many pixels are drawn by two programs at once, the largest size in one and the
    // others in the other: the machine's second processor halves the wait.
    uint64_t pixels = 0;
    size_t largest = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const uint64_t p = static_cast<uint64_t>(std::max(sizes[i].width, 0)) * static_cast<uint64_t>(std::max(sizes[i].height, 0));
        pixels += p;
        // Strictly greater, so the first of equal sizes is drawn apart; negative sides count as
        // zero here and are refused later by runDrawing.
        if (p > static_cast<uint64_t>(std::max(sizes[largest].width, 0)) * static_cast<uint64_t>(std::max(sizes[largest].height, 0)))
            largest = i;
    }
    // Fewer than two sizes, under 512 * 512 pixels in all, or one processor: a single run draws
    // everything.
    if (sizes.size() < 2 || pixels < kPixelsDrawnApart || std::thread::hardware_concurrency() < 2)
        return runDrawing(bytes, file, sizes, 0, seconds);
    std::vector<SvgSize> rest = sizes;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(largest));
    auto other = std::async(std::launch::async, [&] { return runDrawing(bytes, file, rest, 0, seconds); });
    auto alone = runDrawing(bytes, file, {sizes[largest]}, 0, seconds);
    auto others = other.get();
    if (!alone) return alone.failure();
    if (!others) return others.failure();
    // The largest image goes back at its own index, so images keep the order of `sizes`; the
    // picture's own size comes from the other run.
    others->images.insert(others->images.begin() + static_cast<std::ptrdiff_t>(largest), std::move(alone->images.front()));
    return others;
}

Result<Bitmap> renderSvg(std::span<const uint8_t> bytes, const std::filesystem::path& file) {
    // With no sizes and a fit request, the only image is the picture at its own size fitted into
    // kMaxSvgPictureSide.
    auto drawn = runDrawing(bytes, file, {}, limits::kMaxSvgPictureSide, limits::kMaxSvgDrawSeconds);
    if (!drawn) return drawn.failure();
    return std::move(drawn->images.back());
}

Status SvgToBitmap(const std::filesystem::path& svgPath, const std::filesystem::path& bitmapPath) {
    const auto bytes = readFileBytes(svgPath);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Svg, svgPath);
    const auto picture = renderSvg(*bytes, svgPath);
    // Drawing failures pass through unchanged, unlike a read failure, which becomes CannotOpen.
    if (!picture) return picture.failure();
    return saveBitmapFile(*picture, bitmapPath);
}

}  // namespace gs
