#pragma once
// Building blocks of the game's screens, so that every screen shares one look: the palette,
// rounded cards with soft shadows, big two-tone buttons with outlined labels, labels in the
// display or text face, and icons from the icon face. Sizes are canvas units (1080 x 1920).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UIButton;

namespace UiKit {

namespace Palette {
inline constexpr engine::Color Ink = engine::Color::Hex(0x3A3355);
inline constexpr engine::Color Green = engine::Color::Hex(0x5BD16B);
inline constexpr engine::Color GreenDark = engine::Color::Hex(0x2F9E44);
inline constexpr engine::Color Yellow = engine::Color::Hex(0xFFC93C);
inline constexpr engine::Color YellowDark = engine::Color::Hex(0xD99A00);
// Deep gold: the outline of yellow figures on light faces (yellow alone does not read on cream).
inline constexpr engine::Color GoldInk = engine::Color::Hex(0x9A5B00);
inline constexpr engine::Color Cream = engine::Color::Hex(0xFFF8EC);
inline constexpr engine::Color Violet = engine::Color::Hex(0x7A1FA2);
inline constexpr engine::Color Sky = engine::Color::Hex(0x4DA3FF);
inline constexpr engine::Color SkyDark = engine::Color::Hex(0x1F6FD1);
inline constexpr engine::Color Coral = engine::Color::Hex(0xFF6F61);
inline constexpr engine::Color CoralDark = engine::Color::Hex(0xC9473B);
inline constexpr engine::Color Mute = engine::Color::Hex(0xB0AEC0);
}  // namespace Palette

// Icons of the icon face.
namespace Icons {
inline constexpr uint32_t Play = 0xF04B;
inline constexpr uint32_t Video = 0xF03D;
inline constexpr uint32_t VolumeOn = 0xF028;
inline constexpr uint32_t VolumeOff = 0xF026;
inline constexpr uint32_t Cart = 0xF07A;
inline constexpr uint32_t Star = 0xF005;
inline constexpr uint32_t Coin = 0xF51E;
inline constexpr uint32_t Clock = 0xF017;
inline constexpr uint32_t Bolt = 0xF0E7;
inline constexpr uint32_t Eye = 0xF06E;
inline constexpr uint32_t Redo = 0xF01E;
inline constexpr uint32_t Heart = 0xF004;
inline constexpr uint32_t HandPointer = 0xF25A;
inline constexpr uint32_t Industry = 0xF275;
inline constexpr uint32_t Pause = 0xF04C;
inline constexpr uint32_t Home = 0xF015;
inline constexpr uint32_t Gear = 0xF013;
inline constexpr uint32_t Music = 0xF001;
inline constexpr uint32_t Mobile = 0xF10B;
inline constexpr uint32_t Close = 0xF00D;
inline constexpr uint32_t CaretUp = 0xF0D8;
}  // namespace Icons

// The icon glyph of a level's "Icon" name ("icon_house", "icon_factory"); 0 when unknown.
uint32_t GameIconGlyph(std::string_view iconName);

// UTF-8 text of one icon code point.
std::string Icon(uint32_t codepoint);

// A child stretched over its parent.
engine::RectTransform& Full(engine::RectTransform& parent, const char* name);
// A child of fixed size centred at `position` from an anchor of its parent.
engine::RectTransform& At(engine::RectTransform& parent, const char* name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size);
// A canvas group that starts invisible and takes no touches.
engine::CanvasGroup& HiddenGroup(engine::RectTransform& rect);

engine::Image& AddImage(engine::RectTransform& rect, const engine::Color& color,
                        engine::ImageShape shape = engine::ImageShape::Rectangle, float radius = 24.0f);
// A label that lets touches through. Faces: "Display" (titles, numbers), "Text", "Icons".
engine::Text& AddText(engine::RectTransform& rect, const std::string& value, float size, const char* face = "Display",
                      const engine::Color& color = engine::Color::White(), float outline = 0.0f,
                      const engine::Color& outlineColor = Palette::Ink);
// A soft shadow under a rounded element, offset downward.
void AddShadow(engine::RectTransform& parent, float radius, float drop = 14.0f, float spread = 10.0f,
               float alpha = 0.28f);
// A cream rounded card with a shadow, placed at an anchor.
engine::RectTransform& Card(engine::RectTransform& parent, const char* name, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, float radius = 48.0f);
// A big rounded button: a darker lip under a bright face with a shine, an outlined label, and
// optionally an icon before the label. The returned button's picture is its face.
UIButton& BigButton(engine::RectTransform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                    engine::Vector2 size, const engine::Color& face, const engine::Color& lip, const std::string& label,
                    uint32_t icon = 0);
// A round white button with an icon (sound, shop).
UIButton& RoundButton(engine::RectTransform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                      uint32_t icon, const engine::Color& iconColor = Palette::Sky, float size = 150.0f);

}  // namespace UiKit
