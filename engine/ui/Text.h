#pragma once
// A text label: UTF-8 text in a named face (see Font.h), a size in canvas units, colour,
// alignment inside the rectangle, line breaks at '\n' and (with WordWrap) at spaces, an optional
// outline and shadow. Markup: <size=N>...</size> sets the size in canvas units for a span and
// <color=#RRGGBB>...</color> (or #RRGGBBAA) its colour; anything else is shown as written.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Graphic {
public:
    std::string FontName = "Text";
    float FontSize = 48.0f;  // canvas units
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool WordWrap = true;
    float LineSpacing = 1.0f;  // multiple of the face's line height
    // Outline around the glyphs (canvas units, 0 for none).
    float OutlineWidth = 0.0f;
    Color OutlineColor = Color::Black();
    // Shadow drawn under the text (canvas units; a zero alpha colour for none).
    Vector2 ShadowOffset{0.0f, -6.0f};
    Color ShadowColor = Color::Clear();

    const std::string& GetText() const { return text; }
    void SetText(std::string value);

    // The size the text takes in canvas units (widest line, all lines), wrapped to the rectangle's
    // width when WordWrap is on; lays the text out when needed.
    Vector2 PreferredSize();
    // Lines after the last layout.
    int LineCount() const { return static_cast<int>(lines.size()); }
    // The text without markup (the characters that are shown).
    std::string PlainText() const;

    void Paint(UiPaint& paint) override;

private:
    struct Char {
        uint32_t codepoint;
        float size;
        Color color;
        bool colored;
    };
    struct Placed {
        const GlyphInfo* glyph;
        const GlyphInfo* outline;
        Vector2 pen;  // element space, on the baseline
        float pixelsPerUnit;
        float size;
        Color color;
        bool colored;
    };
    struct Line {
        int first, count;
        float width, ascender, height;
    };

    void Parse();
    void Layout(UiSystem& ui, float pixelsPerUnit);

    std::string text;
    std::vector<Char> chars;
    std::vector<Placed> placed;
    std::vector<Line> lines;
    Vector2 extent{0.0f};
    bool parsed = false;
    // What the cached layout was made for.
    struct Key {
        float pixelsPerUnit = -1, width = -1, height = -1, fontSize = -1, outline = -1, lineSpacing = -1;
        uint32_t fontGeneration = 0;
        std::string fontName;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = false;
        bool operator==(const Key&) const = default;
    } key;
};

}  // namespace engine
