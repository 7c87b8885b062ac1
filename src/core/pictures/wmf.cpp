#include "core/pictures/wmf.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/limits.h"
#include "core/pictures/isolated.h"
#include "core/pictures/wmf_library.h"

namespace gs {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kMetaHeaderSize = 18;
constexpr double kScreenPixelsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;  // libwmf's device unit without placeable bounds

// Record functions the walk needs to know.
constexpr uint16_t kMetaEof = 0x0000;
constexpr uint16_t kMetaSetWindowOrg = 0x020B;
constexpr uint16_t kMetaSetWindowExt = 0x020C;
constexpr uint16_t kMetaRectangle = 0x041B;

// Records that set up the mapping from metafile units to the device; kept in the
// probe that finds where the frame lands.
bool isMappingRecord(uint16_t f) {
    switch (f) {
        case 0x0103:  // SETMAPMODE
        case 0x020B:  // SETWINDOWORG
        case 0x020C:  // SETWINDOWEXT
        case 0x020D:  // SETVIEWPORTORG
        case 0x020E:  // SETVIEWPORTEXT
        case 0x020F:  // OFFSETWINDOWORG
        case 0x0211:  // OFFSETVIEWPORTORG
        case 0x0410:  // SCALEWINDOWEXT
        case 0x0412:  // SCALEVIEWPORTEXT
        case 0x001E:  // SAVEDC
        case 0x0127:  // RESTOREDC
            return true;
        default:
            return false;
    }
}

// Records that draw nothing: the mapping is still being set up while only these
// have been seen.
bool isStateRecord(uint16_t f) {
    if (isMappingRecord(f)) return true;
    switch (f) {
        case 0x0102: case 0x0104: case 0x0106: case 0x0107: case 0x0108: case 0x012E:  // modes, text settings
        case 0x0201: case 0x0209: case 0x020A: case 0x0231:                             // colours, text
        case 0x02FA: case 0x02FB: case 0x02FC: case 0x0142: case 0x01F9: case 0x06FF:  // objects made
        case 0x012D: case 0x01F0: case 0x00F7: case 0x0234: case 0x0035:               // selected, deleted
        case 0x012C: case 0x0415: case 0x0416: case 0x0220: case 0x0626:               // clipping, escapes
            return true;
        default:
            return false;
    }
}

struct Span {
    size_t offset = 0;
    size_t length = 0;
};

// The result of walking a metafile's records.
struct Walk {
    MetafileFacts facts;
    size_t headerOffset = 0;          // the 18-byte header
    size_t end = 0;                   // just past the end-of-file record
    std::vector<Span> mapping;        // mapping records before the first drawing one
    bool windowOrgSet = false, windowExtSet = false;
    int16_t orgX = 0, orgY = 0, extX = 0, extY = 0;
};

int16_t s16(uint16_t v) { return static_cast<int16_t>(v); }

std::optional<Walk> walkMetafile(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    Walk w;
    auto key = r.u32(0);
    if (!key) return std::nullopt;
    if (*key == kPlaceableKey) {
        if (!r.contains(0, kPlaceableSize)) return std::nullopt;
        w.facts.placeable = true;
        w.facts.left = s16(*r.u16(6));
        w.facts.top = s16(*r.u16(8));
        w.facts.right = s16(*r.u16(10));
        w.facts.bottom = s16(*r.u16(12));
        w.facts.inch = *r.u16(14);
        w.headerOffset = kPlaceableSize;
    }
    const size_t h = w.headerOffset;
    if (!r.contains(h, kMetaHeaderSize)) return std::nullopt;
    const uint16_t type = *r.u16(h), headerWords = *r.u16(h + 2), version = *r.u16(h + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300)) return std::nullopt;

    bool drawingSeen = false;
    uint64_t off = h + kMetaHeaderSize;
    for (;;) {
        auto words = r.u32(off);
        auto function = r.u16(off + 4);
        if (!words || !function) return std::nullopt;  // no end-of-file record
        uint64_t length = 0;
        if (*words < 3 || !checkedMul(*words, 2, length) || !r.contains(off, length)) return std::nullopt;
        w.facts.maxRecordWords = std::max(w.facts.maxRecordWords, *words);
        if (*function == kMetaEof) {
            if (*words != 3) return std::nullopt;
            w.end = static_cast<size_t>(off + length);
            return w;
        }
        ++w.facts.records;
        if (!drawingSeen && !isStateRecord(*function)) drawingSeen = true;
        if (!drawingSeen && isMappingRecord(*function)) {
            w.mapping.push_back({static_cast<size_t>(off), static_cast<size_t>(length)});
            if ((*function == kMetaSetWindowOrg || *function == kMetaSetWindowExt) && length >= 10) {
                const int16_t y = s16(*r.u16(off + 6)), x = s16(*r.u16(off + 8));
                if (*function == kMetaSetWindowOrg) {
                    w.orgX = x, w.orgY = y, w.windowOrgSet = true;
                } else {
                    w.extX = x, w.extY = y, w.windowExtSet = true;
                }
            }
        }
        off += length;
    }
}

// The metafile as libwmf gets it: ending at its end-of-file record, with the
// header's largest-record field set to the largest record really present (libwmf
// sizes a buffer by it and refuses records larger than it).
std::vector<uint8_t> soundCopy(std::span<const uint8_t> bytes, const Walk& w) {
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(w.end));
    patch32(out, w.headerOffset + 12, w.facts.maxRecordWords);
    return out;
}

// A metafile of the same headers and mapping that draws only a rectangle over the
// frame, so libwmf tells where the frame lands in its device space.
std::vector<uint8_t> probeCopy(std::span<const uint8_t> bytes, const Walk& w, int16_t l, int16_t t, int16_t r,
                               int16_t b) {
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(w.headerOffset + kMetaHeaderSize));
    for (const Span& s : w.mapping) out.insert(out.end(), bytes.begin() + s.offset, bytes.begin() + s.offset + s.length);
    put32(out, 7);
    put16(out, kMetaRectangle);
    for (int16_t v : {b, r, t, l}) put16(out, static_cast<uint16_t>(v));
    put32(out, 3);
    put16(out, kMetaEof);
    patch32(out, w.headerOffset + 12, std::max<uint32_t>(w.facts.maxRecordWords, 7));
    return out;
}

// What went wrong inside libwmf while the child sized or drew a metafile, and the
// memory libwmf holds. One per child; every session of the child shares it.
struct Trouble {
    bool fontsMissing = false;
    std::string fontFolders;  // where libwmf looked for them
    bool outOfMemory = false;
    uint64_t allocated = 0;   // bytes libwmf holds now
};

// libwmf's own allocations go through these, each block led by its size, so that a
// metafile cannot make libwmf hold more than the budget: a bitmap record that
// declares 65535 x 43000 pixels gets no memory and the drawing fails. This holds in
// every build; the child's address-space limit (kChildMemoryBytes) covers gd and
// the other libraries below libwmf too, where the build allows it.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

bool withinBudget(const Trouble& t, uint64_t more) {
    return more <= limits::kMaxMetafileDrawBytes && t.allocated <= limits::kMaxMetafileDrawBytes - more;
}

void* budgetMalloc(void* context, size_t size) {
    auto& t = *static_cast<Trouble*>(context);
    if (!withinBudget(t, size)) {
        t.outOfMemory = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
    if (!block) {
        t.outOfMemory = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    t.allocated += size;
    return block + kBlockHeader;
}

void budgetFree(void* context, void* mem) {
    if (!mem) return;
    auto& t = *static_cast<Trouble*>(context);
    unsigned char* block = static_cast<unsigned char*>(mem) - kBlockHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    t.allocated -= size;
    std::free(block);
}

void* budgetRealloc(void* context, void* mem, size_t size) {
    if (!mem) return budgetMalloc(context, size);
    auto& t = *static_cast<Trouble*>(context);
    unsigned char* block = static_cast<unsigned char*>(mem) - kBlockHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if (size > old && !withinBudget(t, size - old)) {
        t.outOfMemory = true;
        return nullptr;
    }
    auto* moved = static_cast<unsigned char*>(std::realloc(block, size + kBlockHeader));
    if (!moved) {
        t.outOfMemory = true;
        return nullptr;
    }
    std::memcpy(moved, &size, sizeof size);
    t.allocated = t.allocated - old + size;
    return moved + kBlockHeader;
}

// The folder libwmf takes its fonts from can be replaced by GLYPHSMITH_WMF_FONTDIR
// (fonts installed elsewhere; the tests point it at an empty folder).
constexpr const char* kFontDirVariable = "GLYPHSMITH_WMF_FONTDIR";
// The ghostscript-style font map libwmf reads from that folder instead of
// ghostscript's own (/var/lib/ghostscript/fonts/Fontmap), whose entries name fonts
// by their full paths.
constexpr const char* kFontMapName = "Fontmap";

wmfFontmapData* fontmapData(wmfAPI* api) {
    auto* fonts = static_cast<wmfFontData*>(api->font_data);
    return fonts ? static_cast<wmfFontmapData*>(fonts->user_data) : nullptr;
}

// One libwmf reader drawing through its gd layer into memory.
class WmfSession {
public:
    WmfSession(const WmfLibrary& wmf, std::vector<uint8_t>& bytes, Trouble& trouble) : wmf_(wmf), trouble_(trouble) {
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = wmf.gd_function;
        options.context = &trouble;
        options.malloc = budgetMalloc;
        options.realloc = budgetRealloc;
        options.free = budgetFree;
        unsigned long flags =
            WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        // libwmf takes fonts from its font folders and from ghostscript's font map;
        // its XML font maps are read only when asked for, which this never does. A
        // folder of one's own replaces both sources: the folders below, the map here.
        const char* fontDir = std::getenv(kFontDirVariable);
        const bool ownFonts = fontDir && *fontDir;
        std::string fontMap;
        if (ownFonts) {
            fontMap = (std::filesystem::path(fontDir) / kFontMapName).string();
            options.gs_fontmap_file = fontMap.data();
            flags |= WMF_OPT_GS_FONTMAP;
        }
        if (wmf.api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_) wmf.api_destroy(api_);
            api_ = nullptr;
            return;
        }
        // libwmf finds a font for every metafile, text or not, and gives up on the
        // metafile when it finds none: mapFont tells that apart from a damaged file.
        api_->user_data = this;
        wmf.ipa_font_map_set(api_, mapFont);
        if (wmfFontmapData* fd = fontmapData(api_); fd && fd->fontdirs && ownFonts) {
            fd->fontdirs[0] = nullptr;
            wmf.ipa_font_dir(api_, const_cast<char*>(fontDir));
        }
        // The picture is left as gd's canvas, whose pixels are read directly: sending
        // them as they are costs a fraction of making and reading PNG data of them.
        // libwmf never frees that canvas; it is drawn in a child that ends next.
        WMF_GD_GetData(api_)->type = wmf_gd_image;
        if (wmf.mem_open(api_, bytes.data(), static_cast<long>(bytes.size())) != wmf_E_None) return;
        open_ = true;
    }
    ~WmfSession() {
        if (!api_) return;
        if (open_) wmf_.mem_close(api_);
        wmf_.api_destroy(api_);
    }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    bool scan(wmfD_Rect& box) { return open_ && wmf_.scan(api_, 0, &box) == wmf_E_None && sound(); }
    bool displaySize(unsigned& w, unsigned& h) {
        return wmf_.display_size(api_, &w, &h, kScreenPixelsPerInch, kScreenPixelsPerInch) == wmf_E_None;
    }
    // Plays the scanned metafile so that `box` fills a picture of w x h and appends
    // its rows to `out`, top row first, 3 bytes a pixel (blue, green, red) laid onto
    // white. False when it could not be drawn.
    bool play(wmfD_Rect box, int w, int h, std::vector<uint8_t>& out) {
        wmf_gd_t* dd = WMF_GD_GetData(api_);
        dd->bbox = box;
        dd->width = static_cast<unsigned>(w);
        dd->height = static_cast<unsigned>(h);
        if (wmf_.play(api_, 0, &box) != wmf_E_None || !sound() || !dd->gd_image) return false;
        // gd's true-colour pixels: w x h of 0xAARRGGBB, alpha 0 opaque to 127 clear.
        const int* pixels = wmf_.gd_image_pixels(dd->gd_image);
        if (!pixels) return false;
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        const size_t start = out.size();
        out.resize(start + 3 * count);
        uint8_t* to = out.data() + start;
        for (size_t i = 0; i < count; ++i, to += 3) {
            const auto p = static_cast<uint32_t>(pixels[i]);
            const uint32_t clear = (p >> 24) & 0x7F;
            if (clear == 0) {  // opaque, as nearly every pixel is
                to[0] = static_cast<uint8_t>(p), to[1] = static_cast<uint8_t>(p >> 8), to[2] = static_cast<uint8_t>(p >> 16);
                continue;
            }
            const uint32_t a = 255 - ((clear << 1) + (clear >> 6));  // 1..127 onto 253..0, as gd writes PNG
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<uint8_t>((((p >> (8 * c)) & 0xFF) * a + 255 * (255 - a) + 127) / 255);
        }
        return true;
    }

private:
    // libwmf carries on past a refused allocation (a bitmap left out) and past a
    // missing font: either makes the picture wrong, so neither counts as drawn.
    bool sound() const { return !trouble_.outOfMemory && !trouble_.fontsMissing; }

    static void mapFont(wmfAPI* api, wmfFont* font) {
        auto* session = static_cast<WmfSession*>(api->user_data);
        session->wmf_.ipa_font_map(api, font);
        if (!font || WMF_FONT_FTFACE(font)) return;
        Trouble& t = session->trouble_;
        t.fontsMissing = true;
        t.fontFolders.clear();
        // Debian's libwmf names "/non-existent" as ghostscript's font folder.
        if (const wmfFontmapData* fd = fontmapData(api); fd && fd->fontdirs) {
            for (char** dir = fd->fontdirs; *dir; ++dir) {
                if (std::strcmp(*dir, "/non-existent") == 0) continue;
                t.fontFolders += (t.fontFolders.empty() ? "" : ", ") + std::string(*dir);
            }
        }
    }

    const WmfLibrary& wmf_;
    Trouble& trouble_;
    wmfAPI* api_ = nullptr;
    bool open_ = false;
};

bool usableBox(const wmfD_Rect& b) {
    const double w = b.BR.x - b.TL.x, h = b.BR.y - b.TL.y;
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// Drawing costs libwmf time and memory by the pixel, whatever the metafile draws: a
// picture larger than kMaxMetafilePixels is not drawn.
bool withinLimits(double w, double h) {
    return w >= 1 && h >= 1 && w <= limits::kMaxPictureSide && h <= limits::kMaxPictureSide &&
           w * h <= static_cast<double>(limits::kMaxMetafilePixels);
}

struct Extent {
    double width = 0;
    double height = 0;
};

// The picture's size in pixels as the headers give it: the placeable bounds at 96
// pixels per inch, else the window the metafile sets up before it draws, one pixel a
// unit as on the screen. std::nullopt when only libwmf can tell (the area the drawing
// covers) or when the placeable bounds have no unit.
std::optional<Extent> extentFromHeaders(const Walk& w) {
    const MetafileFacts& f = w.facts;
    if (f.placeable) {
        if (f.inch == 0) return std::nullopt;
        return Extent{std::round(std::abs(f.right - f.left) * kScreenPixelsPerInch / f.inch),
                      std::round(std::abs(f.bottom - f.top) * kScreenPixelsPerInch / f.inch)};
    }
    if (w.windowExtSet && w.extX != 0 && w.extY != 0)
        return Extent{std::abs(static_cast<double>(w.extX)), std::abs(static_cast<double>(w.extY))};
    return std::nullopt;
}

// Whether the headers alone refuse the metafile: placeable bounds without a unit, or
// a picture larger than a metafile is drawn at. Asked before libwmf sees the data.
bool refusedByHeaders(const Walk& w) {
    if (w.facts.placeable && w.facts.inch == 0) return true;
    const auto e = extentFromHeaders(w);
    return e && !withinLimits(e->width, e->height);
}

// A metafile checked, scanned and sized, ready to play.
struct Prepared {
    std::vector<uint8_t> bytes;
    std::unique_ptr<WmfSession> session;
    wmfD_Rect box{};
    int width = 0;
    int height = 0;
};

std::unique_ptr<Prepared> prepare(const WmfLibrary& wmf, std::span<const uint8_t> input, Trouble& trouble) {
    if (looksLikeEnhancedMetafile(input)) return nullptr;
    const auto walk = walkMetafile(input);
    if (!walk) return nullptr;
    const MetafileFacts& f = walk->facts;
    if (refusedByHeaders(*walk)) return nullptr;

    // The frame that fills the picture, in metafile units: the window the metafile
    // sets up before it draws, else the placeable bounds.
    bool haveFrame = false;
    int16_t l = 0, t = 0, r = 0, b = 0;
    const bool windowFrame = walk->windowExtSet && walk->extX != 0 && walk->extY != 0;
    if (windowFrame) {
        l = walk->orgX, t = walk->orgY;
        r = static_cast<int16_t>(std::clamp<int>(walk->orgX + walk->extX, INT16_MIN, INT16_MAX));
        b = static_cast<int16_t>(std::clamp<int>(walk->orgY + walk->extY, INT16_MIN, INT16_MAX));
        haveFrame = true;
    } else if (f.placeable) {
        l = f.left, t = f.top, r = f.right, b = f.bottom;
        haveFrame = true;
    }

    wmfD_Rect frame{};
    bool frameKnown = false;
    if (haveFrame) {
        auto probe = probeCopy(input, *walk, l, t, r, b);
        WmfSession s(wmf, probe, trouble);
        frameKnown = s.scan(frame) && usableBox(frame);
    }

    auto p = std::make_unique<Prepared>();
    p->bytes = soundCopy(input, *walk);
    p->session = std::make_unique<WmfSession>(wmf, p->bytes, trouble);
    wmfD_Rect content{};
    if (!p->session->scan(content)) return nullptr;
    p->box = frameKnown ? frame : content;
    if (!usableBox(p->box)) return nullptr;

    // Without a size in the headers, the area the drawing covers, in libwmf's points.
    const Extent e = extentFromHeaders(*walk).value_or(
        Extent{std::round((p->box.BR.x - p->box.TL.x) * kScreenPixelsPerInch / kPointsPerInch),
               std::round((p->box.BR.y - p->box.TL.y) * kScreenPixelsPerInch / kPointsPerInch)});
    const double w = e.width, h = e.height;
    if (!withinLimits(w, h)) return nullptr;
    p->width = static_cast<int>(w);
    p->height = static_cast<int>(h);
    return p;
}

constexpr int kChildFontsMissing = 3;  // the child's report names the folders libwmf looked in

// What the drawing child may map: libwmf's own budget, plus the largest picture's gd
// canvas (4 bytes a pixel), which gd allocates outside that budget, and the rows sent
// back (3 bytes a pixel).
constexpr uint64_t kChildMemoryBytes = limits::kMaxMetafileDrawBytes + limits::kMaxMetafilePixels * 8;

struct Drawn {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> report;  // the child's: 8 bytes, then the rows when the picture was drawn
    const uint8_t* row(int y) const { return report.data() + 8 + 3 * static_cast<size_t>(width) * static_cast<size_t>(y); }
};

// Checks the metafile here, then sizes (and draws) it through libwmf in a child
// process: 8 bytes of width and height, then the rows of pixels. A metafile whose headers
// give it a size too large to draw is refused here, before any child starts. libwmf
// is loaded here, before the child is forked. Fails as Fault::MissingLibrary when
// libwmf cannot be loaded, as Fault::MissingFonts when it found no font.
Result<Drawn> drawIsolated(std::span<const uint8_t> bytes, bool draw, int seconds) {
    const Failure notValid(Fault::NotValid, Format::Metafile);
    if (looksLikeEnhancedMetafile(bytes)) return notValid;
    if (const auto walk = walkMetafile(bytes); !walk || refusedByHeaders(*walk)) return notValid;
    const auto library = wmfLibrary();
    if (!library) return library.failure();
    const WmfLibrary* wmf = *library;
    auto report = runIsolated(
        [&]() -> ChildReport {
            Trouble trouble;  // outlives the sessions, whose memory it counts
            auto p = prepare(*wmf, bytes, trouble);
            std::vector<uint8_t> r(8);
            const bool drawn = p && draw && p->session->play(p->box, p->width, p->height, r);
            if (trouble.fontsMissing) return {kChildFontsMissing, {trouble.fontFolders.begin(), trouble.fontFolders.end()}};
            if (!p || (draw && !drawn)) return {kChildFailed, {}};
            for (int i = 0; i < 4; ++i) {
                r[i] = static_cast<uint8_t>(static_cast<uint32_t>(p->width) >> (8 * i));
                r[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(p->height) >> (8 * i));
            }
            return {kChildDone, std::move(r)};
        },
        seconds, kChildMemoryBytes);
    if (report && report->code == kChildFontsMissing)
        return Failure(Fault::MissingFonts, Format::Metafile).withCause(Cause::Unknown, std::string(report->bytes.begin(), report->bytes.end()));
    if (!report || report->code != kChildDone || report->bytes.size() < 8) return notValid;
    ByteReader r(report->bytes);
    Drawn d;
    d.width = *r.s32(0);
    d.height = *r.s32(4);
    if (!withinLimits(d.width, d.height)) return notValid;
    const size_t rowBytes = 3 * static_cast<size_t>(d.width);
    if (draw && report->bytes.size() - 8 != rowBytes * static_cast<size_t>(d.height)) return notValid;
    d.report = std::move(report->bytes);
    return d;
}

}  // namespace

bool looksLikeEnhancedMetafile(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    auto type = r.u32(0);
    auto signature = r.u32(40);
    return type && *type == 1 && signature && *signature == 0x464D4520;  // " EMF"
}

std::optional<MetafileFacts> inspectMetafile(std::span<const uint8_t> bytes) {
    if (looksLikeEnhancedMetafile(bytes)) return std::nullopt;
    auto w = walkMetafile(bytes);
    if (!w) return std::nullopt;
    return w->facts;
}

Result<PictureSize> metafileSize(std::span<const uint8_t> bytes) {
    const auto result = drawIsolated(bytes, false, limits::kMaxMetafileDrawSeconds);
    if (!result) return result.failure();
    return PictureSize{result->width, result->height};
}

Result<Bitmap> renderMetafile(std::span<const uint8_t> bytes, int seconds) {
    const auto result = drawIsolated(bytes, true, seconds);
    if (!result) return result.failure();
    Bitmap out(result->width, result->height, PixelFormat::pf24bit);
    for (int y = 0; y < result->height; ++y) std::memcpy(out.scanLine(y), result->row(y), 3 * static_cast<size_t>(result->width));
    return out;
}

Status MetafileToBitmap(const std::filesystem::path& metafilePath, const std::filesystem::path& bitmapPath) {
    const auto bytes = readFileBytes(metafilePath);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Metafile, metafilePath);
    const auto picture = renderMetafile(*bytes);
    if (!picture) {
        if (picture.failure().fault != Fault::NotValid) return picture.failure();
        return picture.failure().as(Fault::NotValid, Format::Metafile, metafilePath);
    }
    return saveBitmapFile(*picture, bitmapPath);
}

}  // namespace gs
