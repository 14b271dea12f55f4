#pragma once
// TrueType faces (through FreeType) and the glyph atlas the canvas draws text from. Faces are
// registered by name; the defaults are loaded on first use from the font packages:
//   "Display"  Comfortaa Bold (titles and numbers)
//   "Text"     Roboto Regular, else DejaVu Sans (running text)
//   "TextBold" Roboto Bold, else DejaVu Sans Bold
//   "Icons"    Font Awesome (icons by code point, e.g. U+F04B play)
// A character missing from a face is taken from "Icons", then from "Text". A face that cannot be
// found logs one error naming the package to install, and its text draws nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"

namespace engine {

// One rasterised glyph: a region of an atlas page, placed relative to the pen (pixels, y up).
struct GlyphInfo {
    const engine::Texture* Texture = nullptr;  // null: nothing to draw (space, missing)
    Rect Uv;                             // x, y top-left, v down
    Vector2 Offset{0.0f};                // bitmap's top-left corner from the pen on the baseline
    Vector2 Size{0.0f};                  // bitmap size
    float Advance = 0.0f;                // pen movement
};

// Vertical metrics of a face at a pixel size.
struct FaceMetrics {
    float Ascender = 0, Descender = 0;  // above and below the baseline (Descender positive)
    float LineHeight = 0;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Registers (or replaces) a face from a font file; false (logged) when it cannot be read.
    bool Load(std::string name, const std::filesystem::path& file);
    // The index of a face by name (a default face loads now); -1 when it is unavailable.
    int Face(std::string_view name);
    // Whole pixels are used; sizes are clamped to [1, 512]; outline in pixels (0 = plain glyph).
    const GlyphInfo& Glyph(int face, uint32_t codepoint, int pixelSize, int outlinePixels = 0);
    FaceMetrics Metrics(int face, int pixelSize);
    // Copies an alpha image (rows top down, pitch bytes apart) into the atlas; false when it is
    // too large or the atlas is full. The canvas keeps its shapes there too, so that shapes and
    // text share one texture and draw in one batch.
    bool Place(int width, int height, const uint8_t* alpha, int pitch, const Texture*& page, Rect& uv);
    // The atlas pages (alpha: white with the coverage as alpha).
    int PageCount() const { return static_cast<int>(pages.size()); }
    const Texture& Page(int index) const { return *pages[index].texture; }
    // Hands the pixels of changed pages to their textures (once per frame, before drawing).
    void Flush();
    // Changes whenever cached glyphs are dropped (a face replaced): layouts made before are stale.
    uint32_t Generation() const { return generation; }
    // Number of glyphs rasterised so far (cache misses).
    int RasterisedCount() const { return rasterised; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    struct AtlasPage {
        std::vector<uint8_t> pixels;  // alpha, rows top down
        std::shared_ptr<Texture> texture;
        bool changed = false;
    };
    std::vector<AtlasPage> pages;
    int rasterised = 0;
    uint32_t generation = 1;
};

// Decodes one UTF-8 character at text[i] and advances i; invalid bytes give U+FFFD.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

}  // namespace engine
