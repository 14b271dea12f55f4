// FreeType backend of the font library.
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {

constexpr int kPageSize = 1024;
constexpr int kMaxPages = 8;
constexpr int kPadding = 2;

struct DefaultFace {
    const char* name;
    const char* package;
    std::vector<const char*> files;
};

// Built on the first call. Files are tried in the order listed, so the first readable one wins;
// the package name only serves the error message.
const std::vector<DefaultFace>& Defaults() {
    static const std::vector<DefaultFace> defaults = {
        {"Display", "fonts-comfortaa", {"Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"}},
        {"Text",
         "fonts-roboto or fonts-dejavu-core",
         {"Roboto-Regular.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
          "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
        {"TextBold",
         "fonts-roboto or fonts-dejavu-core",
         {"Roboto-Bold.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
          "/usr/share/fonts/truetype/roboto/hinted/Roboto-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
        {"Icons", "fonts-font-awesome",
         {"fontawesome-webfont.ttf", "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"}},
    };
    return defaults;
}

// Packs the four values into separate bit ranges: face 1, outline 2, size 32 and U+0041 give
// 0x0102002000000041. Load relies on the face sitting in the top 8 bits, and Glyph clamps size and
// outline first so that they fit theirs.
uint64_t GlyphKey(int face, uint32_t codepoint, int pixelSize, int outline) {
    return (static_cast<uint64_t>(face & 0xFF) << 56) | (static_cast<uint64_t>(outline & 0xFF) << 48) |
           (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | codepoint;
}

}  // namespace

struct FontLibrary::Impl {
    struct Face {
        std::string name;
        FT_Face face = nullptr;
        // Size last set on the FreeType face; 0 means none yet, so the next SetSize must call
        // FreeType.
        int pixelSize = 0;
    };
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    std::vector<Face> faces;
    std::vector<std::string> failed;  // default faces already reported missing
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    // Shelf packer state of the last page.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool full = false;

    // Faces and the stroker belong to the library and must go before it, since closing the library
    // also frees what it owns.
    ~Impl() {
        for (Face& f : faces)
            if (f.face) FT_Done_Face(f.face);
        if (stroker) FT_Stroker_Done(stroker);
        if (library) FT_Done_FreeType(library);
    }

    // A FreeType face holds one current size, shared by Glyph and Metrics, so both call this
    // before reading from the face. On failure the recorded size stays as it was.
    bool SetSize(Face& f, int pixelSize) {
        if (f.pixelSize == pixelSize) return true;
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        f.pixelSize = pixelSize;
        return true;
    }
};

FontLibrary::FontLibrary() : impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::Error("fonts: FreeType cannot start; text will not be drawn");
        // A null library makes Load and Face fail early, so no face is ever registered and Glyph
        // returns its empty entry.
        impl->library = nullptr;
        return;
    }
    FT_Stroker_New(impl->library, &impl->stroker);
    impl->glyphs.reserve(1024);
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
FontLibrary::~FontLibrary() = default;

bool FontLibrary::Load(std::string name, const std::filesystem::path& file) {
    if (!impl->library) return false;
    FT_Face face = nullptr;
    // The new file is opened before the old face is touched, so a failed replacement leaves the
    // registered face in use.
    if (FT_New_Face(impl->library, file.string().c_str(), 0, &face) != 0) {
        Log::Error("fonts: cannot read {} for face \"{}\"", file.string(), name);
        return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    for (size_t i = 0; i < impl->faces.size(); ++i) {
        if (impl->faces[i].name == name) {
            FT_Done_Face(impl->faces[i].face);
            impl->faces[i].face = face;
            impl->faces[i].pixelSize = 0;
            // Cached glyphs of the old face are stale, and so are the layouts that point at them.
            for (auto it = impl->glyphs.begin(); it != impl->glyphs.end();)
                it = (it->first >> 56) == i ? impl->glyphs.erase(it) : std::next(it);
            ++generation;
            return true;
        }
    }
    // New names are appended and a replacement keeps its slot, so a face index stays valid for the
    // library's lifetime.
    impl->faces.push_back({std::move(name), face, 0});
    return true;
}

// Looks among the registered faces first, so a name that failed earlier is still found once Load
// has registered it. Otherwise a default is loaded on demand, and a name that cannot be resolved
// goes into failed, which limits its error to one log line.
int FontLibrary::Face(std::string_view name) {
    for (size_t i = 0; i < impl->faces.size(); ++i)
        if (impl->faces[i].name == name) return static_cast<int>(i);
    if (!impl->library) return -1;
    if (std::find(impl->failed.begin(), impl->failed.end(), name) != impl->failed.end()) return -1;
    for (const DefaultFace& entry : Defaults()) {
        if (name != entry.name) continue;
        std::vector<std::filesystem::path> tried;
        for (const char* file : entry.files) {
            std::filesystem::path path(file);
            // Bare names are looked for in the assets' font folder first.
            if (path.is_relative()) path = Paths::AssetsDir() / "fonts" / path;
            tried.push_back(path);
            std::error_code error;
            // No face had this name, so Load appended it and it is the last one. The error_code
            // overload of exists keeps a file system error from throwing.
            if (std::filesystem::exists(path, error) && Load(entry.name, path)) return static_cast<int>(impl->faces.size() - 1);
        }
        std::string list;
        for (const auto& p : tried) list += (list.empty() ? "" : ", ") + p.string();
        Log::Error("fonts: face \"{}\" not found (looked for {}); install {}", entry.name, list, entry.package);
        impl->failed.emplace_back(name);
        return -1;
    }
    Log::Error("fonts: no face named \"{}\"", name);
    impl->failed.emplace_back(name);
    return -1;
}

FaceMetrics FontLibrary::Metrics(int face, int pixelSize) {
    FaceMetrics metrics;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Without a face, estimated metrics keep layouts usable: size 20 gives 16 above the baseline,
    // 4 below and a line height of 20.
    if (face < 0 || face >= static_cast<int>(impl->faces.size())) {
        metrics.Ascender = pixelSize * 0.8f;
        metrics.Descender = pixelSize * 0.2f;
        metrics.LineHeight = static_cast<float>(pixelSize);
        return metrics;
    }
    Impl::Face& f = impl->faces[face];
    impl->SetSize(f, pixelSize);
    const FT_Size_Metrics& m = f.face->size->metrics;
    // FreeType gives these in 1/64 pixel, so 1216 means 19 pixels. Its descender is negative below
    // the baseline, hence the sign change.
    metrics.Ascender = m.ascender / 64.0f;
    metrics.Descender = -m.descender / 64.0f;
    metrics.LineHeight = m.height / 64.0f;
    return metrics;
}

// Returns the cached glyph or rasterises it now. The reference points into the map, whose entries
// stay put when it grows; it ends when Load replaces the face and erases the entry.
const GlyphInfo& FontLibrary::Glyph(int faceIndex, uint32_t codepoint, int pixelSize, int outline) {
    static const GlyphInfo empty;
    pixelSize = std::clamp(pixelSize, 1, 512);
    outline = std::clamp(outline, 0, 64);
    if (faceIndex < 0 || faceIndex >= static_cast<int>(impl->faces.size())) return empty;
    uint64_t key = GlyphKey(faceIndex, codepoint, pixelSize, outline);
    if (auto it = impl->glyphs.find(key); it != impl->glyphs.end()) return it->second;

    // Fall back to the icon face, then to the text face, for characters the face lacks.
    int useFace = faceIndex;
    FT_UInt index = FT_Get_Char_Index(impl->faces[faceIndex].face, codepoint);
    // Index 0 is the face's missing-glyph entry. Spaces and control characters (up to 32) skip the
    // search, and if no fallback has the character, index 0 itself is loaded.
    if (index == 0 && codepoint > 32) {
        for (const char* fallback : {"Icons", "Text"}) {
            int other = Face(fallback);
            if (other < 0 || other == faceIndex) continue;
            FT_UInt otherIndex = FT_Get_Char_Index(impl->faces[other].face, codepoint);
            if (otherIndex != 0) {
                useFace = other;
                index = otherIndex;
                break;
            }
        }
    }
    GlyphInfo info;
    // Taken only after the fallback search, because Face may load a default there and the growing
    // vector would move its elements.
    Impl::Face& f = impl->faces[useFace];
    ++rasterised;
    // Failures are cached like successes, so a bad glyph is not tried again on every draw.
    if (!impl->SetSize(f, pixelSize) || FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return impl->glyphs.emplace(key, info).first->second;
    // Read before stroking, so outlined and plain text advance the pen equally.
    info.Advance = f.face->glyph->advance.x / 64.0f;

    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(f.face->glyph, &glyph) != 0) return impl->glyphs.emplace(key, info).first->second;
    if (outline > 0 && impl->stroker) {
        // The stroker's radius is in 1/64 pixel: an outline of 2 becomes 128. The call below swaps
        // the glyph for its outside border, a grown silhouette to be drawn beneath the plain
        // glyph, and frees the original.
        FT_Stroker_Set(impl->stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&glyph, impl->stroker, false, true);
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(glyph);
        return impl->glyphs.emplace(key, info).first->second;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    if (w > 0 && h > 0) {
        const Texture* page = nullptr;
        Rect uv;
        // If the atlas has no room, info keeps its advance but no texture, so the text leaves a
        // gap of the right width.
        if (Place(w, h, bitmap.buffer, bitmap.pitch, page, uv)) {
            info.Texture = page;
            info.Uv = uv;
            info.Offset = {static_cast<float>(bitmapGlyph->left), static_cast<float>(bitmapGlyph->top)};
            info.Size = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    // The bitmap belongs to this glyph, so it may be freed only after Place has copied the pixels.
    FT_Done_Glyph(glyph);
    return impl->glyphs.emplace(key, info).first->second;
}

bool FontLibrary::Place(int w, int h, const uint8_t* alpha, int pitch, const Texture*& page, Rect& uv) {
    if (w <= 0 || h <= 0 || w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return false;
    // Shelf packing: a row of images, then the next row below it; a new page when the page is full.
    if (pages.empty() || impl->shelfX + w + 2 * kPadding > kPageSize) {
        // An image 30 wide at shelfX 1000 needs 1034 pixels, so it starts a new shelf below the
        // tallest image of the current one.
        impl->shelfX = 0;
        impl->shelfY += impl->shelfHeight;
        impl->shelfHeight = 0;
    }
    if (pages.empty() || impl->shelfY + h + 2 * kPadding > kPageSize) {
        if (static_cast<int>(pages.size()) >= kMaxPages) {
            if (!impl->full) Log::Warning("fonts: glyph atlas is full ({} pages); new glyphs are not drawn", kMaxPages);
            // Only silences further warnings; a lower image that fits the height left on the last
            // page is still placed.
            impl->full = true;
            return false;
        }
        AtlasPage fresh;
        fresh.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
        fresh.texture = Texture::Create(kPageSize, kPageSize, TextureFormat::Alpha8, fresh.pixels.data());
        pages.push_back(std::move(fresh));
        impl->shelfX = impl->shelfY = impl->shelfHeight = 0;
    }
    AtlasPage& target = pages.back();
    // Padding on all sides leaves 4 clear pixels between neighbours, so sampling at an image's
    // edge does not pick up the next one.
    const int x0 = impl->shelfX + kPadding, y0 = impl->shelfY + kPadding;
    auto& pixels = target.pixels;
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = alpha + row * pitch;
        std::copy(src, src + w, &pixels[static_cast<size_t>(y0 + row) * kPageSize + x0]);
    }
    target.changed = true;
    impl->shelfX += w + 2 * kPadding;
    impl->shelfHeight = std::max(impl->shelfHeight, h + 2 * kPadding);
    // The texture is held by a shared_ptr, so this address survives growth of the pages vector.
    page = target.texture.get();
    uv = {static_cast<float>(x0) / kPageSize, static_cast<float>(y0) / kPageSize, static_cast<float>(w) / kPageSize,
          static_cast<float>(h) / kPageSize};
    return true;
}

void FontLibrary::Flush() {
    // Place only marks a page, so many new glyphs in one frame cost a single upload per page.
    for (AtlasPage& page : pages) {
        if (!page.changed) continue;
        page.texture->SetPixels(kPageSize, kPageSize, page.pixels.data());
        page.changed = false;
    }
}

// The caller must pass i below text.size(); i always moves by at least 1, so a decoding loop ends.
// E2 82 AC has two extra bytes: 0x2, then 0x82, then 0x20AC, and i advances by 3.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Catches stray continuation bytes and sequences cut off by the end of the text; only the lead
    // byte is skipped.
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Stops on the offending byte so that it is decoded next: C3 41 gives U+FFFD, then
            // "A".
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return cp;
}

}  // namespace engine
