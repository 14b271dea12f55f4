/*
 * Turns marked-up UTF-8 text into positioned glyph quads. Parse splits the string into characters
 * carrying their size and colour, Layout breaks them into lines and places them in the rectangle,
 * and Paint emits shadow, outline and fill from the result. Both earlier stages are cached:
 * SetText clears the parsed flag, Parse resets the layout key, and Layout returns early while its
 * key still matches. The component's colours are applied in Paint, so changing them needs no new
 * layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned value = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // The whole string must be consumed, so a stray character among the digits rejects the colour.
    if (error != std::errc() || end != hex.data() + hex.size()) return false;
    if (hex.size() == 6) out = Color::Hex(value);
    else out = Color::Hex(value >> 8, (value & 0xFF) / 255.0f);
    return true;
}

Vector2 AnchorFraction(TextAnchor anchor) {
    // Relies on the enum's order, three columns per row from the top: LowerRight is 8, giving
    // column 2 and row 2, hence (1, 0).
    int index = static_cast<int>(anchor);
    return {(index % 3) * 0.5f, 1.0f - (index / 3) * 0.5f};
}

}  // namespace

void Text::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    parsed = false;
}

void Text::Parse() {
    chars.clear();
    // Open tags are kept as stacks, so a closing tag brings back the value of the enclosing span.
    // A closing tag with nothing open is dropped without effect.
    std::vector<float> sizes;
    std::vector<Color> colors;
    std::string_view view(text);
    size_t i = 0;
    while (i < view.size()) {
        if (view[i] == '<') {
            size_t close = view.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = view.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag.rfind("size=", 0) == 0) {
                    float size = 0;
                    std::string_view number = tag.substr(5);
                    if (NumberText::Parse(number, size) && size > 0) sizes.push_back(size);
                    else handled = false;
                } else if (tag == "/size") {
                    if (!sizes.empty()) sizes.pop_back();
                } else if (tag.rfind("color=#", 0) == 0) {
                    Color c;
                    if (ParseHexColor(tag.substr(7), c)) colors.push_back(c);
                    else handled = false;
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a '<' that starts no valid tag, which is then shown as an ordinary
        // character. The call moves i past the character.
        uint32_t cp = DecodeUtf8(view, i);
        // Dropped so that "\r\n" breaks the line once.
        if (cp == '\r') continue;
        // A size of -1 and an unset colored flag mean "use the component's value", looked up later
        // so that changing it needs no new parse.
        chars.push_back({cp, sizes.empty() ? -1.0f : sizes.back(), colors.empty() ? Color() : colors.back(),
                         !colors.empty()});
    }
    parsed = true;
    // The default key holds sizes of -1, which match no real request, so the next Layout rebuilds.
    key = Key{};
}

std::string Text::PlainText() const {
    std::string out;
    if (!parsed) const_cast<Text*>(this)->Parse();
    for (const Char& c : chars) {
        // Encodes back to UTF-8, six bits per continuation byte: U+20AC becomes E2 82 AC.
        uint32_t cp = c.codepoint;
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void Text::Layout(UiSystem& ui, float pixelsPerUnit) {
    if (!parsed) Parse();
    const Rect& r = rectTransform->LocalRect();
    // placed keeps pointers to the library's glyphs, so a new font generation has to force a
    // rebuild as well.
    Key wanted{pixelsPerUnit, r.width,  r.height, FontSize, OutlineWidth, LineSpacing, ui.Fonts().Generation(),
               FontName,      Alignment, WordWrap};
    if (wanted == key) return;
    key = wanted;
    placed.clear();
    lines.clear();
    FontLibrary& fonts = ui.Fonts();
    const int face = fonts.Face(FontName);
    // The floor keeps the divisions by ppu finite.
    const float ppu = std::max(pixelsPerUnit, 1e-3f);
    // A thin outline still gets one pixel: a width of 0.3 at scale 1 would otherwise round to
    // none.
    const int outlinePixels = OutlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(OutlineWidth * ppu))) : 0;

    // Pass 1: glyphs and advances; pens are relative to the start of their line.
    placed.reserve(chars.size());
    Line line{0, 0, 0, 0, 0};
    float pen = 0;
    int lastSpace = -1;  // index in placed of the last space on the line
    // Raises the line to its largest size so far. Metrics are read at a whole pixel size and
    // divided back to canvas units: size 48 at scale 1.5 is measured at 72 px.
    auto lineMetrics = [&](float size, float& ascender, float& height) {
        int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
        FaceMetrics m = fonts.Metrics(face, px);
        ascender = std::max(ascender, m.Ascender / ppu);
        height = std::max(height, m.LineHeight / ppu * LineSpacing);
    };
    auto finishLine = [&](int endExclusive) {
        line.count = endExclusive - line.first;
        line.width = 0;
        for (int k = line.first; k < endExclusive; ++k) {
            const Placed& p = placed[k];
            if (p.glyph) line.width = std::max(line.width, p.pen.x + p.glyph->Advance / p.pixelsPerUnit);
        }
        // A line without characters takes its height from FontSize, so blank lines still take up
        // room.
        if (line.height <= 0) lineMetrics(FontSize, line.ascender, line.height);
        lines.push_back(line);
    };
    for (size_t c = 0; c < chars.size(); ++c) {
        const Char& ch = chars[c];
        const float size = ch.size > 0 ? ch.size : FontSize;
        if (ch.codepoint == '\n') {
            finishLine(static_cast<int>(placed.size()));
            line = Line{static_cast<int>(placed.size()), 0, 0, 0, 0};
            pen = 0;
            lastSpace = -1;
            continue;
        }
        const int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
        const GlyphInfo& glyph = fonts.Glyph(face, ch.codepoint, px);
        // Glyphs without a bitmap, such as spaces, need no outline.
        const GlyphInfo* outline = outlinePixels > 0 && glyph.Texture ? &fonts.Glyph(face, ch.codepoint, px, outlinePixels) : nullptr;
        float advance = glyph.Advance / ppu;
        // A space never triggers a break itself, and a word with no space before it on the line
        // runs past the edge instead of being split.
        if (WordWrap && ch.codepoint != ' ' && pen + advance > r.width && lastSpace >= line.first && r.width > 0) {
            // Break at the last space: the rest of the word moves to a new line.
            int breakAt = lastSpace;
            finishLine(breakAt);
            line = Line{breakAt + 1, 0, 0, 0, 0};
            // With a width of 100 and advances of 20, the second b of "aaa bbb" does not fit at
            // 100. The first b stands at 80, so the shift is 80: that b moves to 0 and the pen to
            // 20. If nothing follows the space yet, the shift is the pen itself.
            float shift = breakAt + 1 < static_cast<int>(placed.size()) ? placed[breakAt + 1].pen.x : pen;
            for (size_t k = breakAt + 1; k < placed.size(); ++k) {
                placed[k].pen.x -= shift;
                // The new line starts without metrics, so the moved glyphs have to be measured
                // again.
                lineMetrics(placed[k].size, line.ascender, line.height);
            }
            pen -= shift;
            lastSpace = -1;
        }
        // Comes after the break, so that the character counts towards the line it ends up on.
        lineMetrics(size, line.ascender, line.height);
        if (ch.codepoint == ' ') lastSpace = static_cast<int>(placed.size());
        placed.push_back({&glyph, outline, {pen, 0}, ppu, size, ch.color, ch.colored});
        pen += advance;
    }
    finishLine(static_cast<int>(placed.size()));

    // Pass 2: place lines in the rectangle.
    float total = 0, widest = 0;
    for (const Line& l : lines) {
        total += l.height;
        widest = std::max(widest, l.width);
    }
    extent = {widest, total};
    Vector2 align = AnchorFraction(Alignment);
    // y points up. With a height of 200, a total of 80 and middle alignment the top lies at 200 -
    // 120 * 0.5 = 140 above r.y, leaving 60 on either side.
    float top = r.y + r.height - (r.height - total) * (1.0f - align.y);
    float y = top;
    for (const Line& l : lines) {
        float baseline = y - l.ascender;
        float x = r.x + (r.width - l.width) * align.x;
        for (int k = l.first; k < l.first + l.count; ++k) {
            // Turns the pen from line-relative into element space; this may run just once per
            // layout, as it adds to the stored value.
            placed[k].pen.x += x;
            placed[k].pen.y = baseline;
        }
        y -= l.height;
    }
}

Vector2 Text::PreferredSize() {
    UiSystem* ui = UiSystem::Current();
    if (!ui || !rectTransform) return {0, 0};
    float ppu = rectTransform->GetCanvas() ? rectTransform->GetCanvas()->ScaleFactor() : 1.0f;
    // Prefers the scale of the last layout, so that measuring between paints does not rebuild the
    // text at another scale.
    Layout(*ui, key.pixelsPerUnit > 0 ? key.pixelsPerUnit : ppu);
    return extent;
}

void Text::Paint(UiPaint& paint) {
    Layout(paint.Ui, paint.PixelsPerUnit);
    const Color base = color.WithAlpha(color.a * paint.Alpha);
    // A fully transparent text colour ends the paint here, shadow and outline included.
    if (base.a <= 0.0f) return;
    const bool snap = paint.ToPixels.AxisAligned();
    auto emit = [&](const GlyphInfo& g, const Vector2& pen, const Vector2& offset, const Color& tint) {
        if (!g.Texture) return;
        uint32_t rgba = PackColor(tint);
        // Tests the packed alpha, so tints that round to zero add no vertices either.
        if ((rgba >> 24) == 0) return;
        // The bitmap's top-left corner in pixels, snapped to whole pixels for crisp glyphs.
        Vector2 origin = paint.ToPixels.Apply(pen + offset);
        Vector2 topLeft;
        Vector2 right, down;
        // An axis-aligned glyph is drawn at its bitmap's own pixel size; otherwise offset and size
        // go back to canvas units and through the transform, so the quad turns with the element.
        if (snap) {
            topLeft = glm::round(origin + g.Offset);
            right = {g.Size.x, 0};
            down = {0, -g.Size.y};
        } else {
            float inv = 1.0f / paint.PixelsPerUnit;
            topLeft = paint.ToPixels.Apply(pen + offset + Vector2(g.Offset.x, g.Offset.y) * inv);
            right = paint.ToPixels.Linear * Vector2(g.Size.x * inv, 0);
            down = paint.ToPixels.Linear * Vector2(0, -g.Size.y * inv);
        }
        const Rect& uv = g.Uv;
        UiVertex quad[4] = {
            {topLeft, {uv.x, uv.y}, rgba},
            {topLeft + right, {uv.x + uv.width, uv.y}, rgba},
            {topLeft + right + down, {uv.x + uv.width, uv.y + uv.height}, rgba},
            {topLeft + down, {uv.x, uv.y + uv.height}, rgba},
        };
        paint.List.AddPolygon(g.Texture, quad, 4);
    };
    if (ShadowColor.a > 0.0f) {
        Color shadow = ShadowColor.WithAlpha(ShadowColor.a * paint.Alpha);
        // Uses the outlined glyph where there is one, so the shadow matches the full silhouette.
        // Shadow, outline and fill go out in separate passes, so no glyph's outline covers a
        // neighbour's fill.
        for (const Placed& p : placed) emit(p.outline ? *p.outline : *p.glyph, p.pen, ShadowOffset, shadow);
    }
    if (OutlineWidth > 0.0f) {
        Color outline = OutlineColor.WithAlpha(OutlineColor.a * paint.Alpha);
        for (const Placed& p : placed)
            if (p.outline) emit(*p.outline, p.pen, {0, 0}, outline);
    }
    // A colour from markup replaces the text colour but is still faded by its alpha.
    for (const Placed& p : placed) emit(*p.glyph, p.pen, {0, 0}, p.colored ? p.color.WithAlpha(p.color.a * base.a) : base);
}

}  // namespace engine
