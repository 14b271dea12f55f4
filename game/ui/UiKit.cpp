/*
 * Builds interface elements by creating child rects, placing them and adding image, text or button
 * components. The small helpers feed the larger ones: AddShadow uses AddImage, and the card and
 * button builders combine both with AddText. Both button builders follow one scheme: the
 * decorative parts let touches through, a clear image on the root takes them, and the face is
 * handed to the UIButton as its avatar. References returned point at components or rects owned by
 * the created objects.
 */
#include "game/ui/UiKit.h"

#include "engine/scene/GameObject.h"
#include "game/ui/UIButton.h"

using engine::Color;
using engine::Image;
using engine::ImageShape;
using engine::RectTransform;
using engine::Vector2;

namespace UiKit {

// Encodes in one, two or three bytes, so the code point must not exceed 0xFFFF. Icons::Home,
// 0xF015, takes the last branch: 0xE0 | 0xF gives EF, the middle six bits are 0 and give 80, and
// the low six bits, 0x15, give 95.
std::string Icon(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Names are compared exactly, case included. The 0 for an unknown name is also BigButton's value
// for no icon, so the result can be passed straight on.
uint32_t GameIconGlyph(std::string_view iconName) {
    static constexpr struct {
        std::string_view name;
        uint32_t glyph;
    } kIcons[] = {{"icon_house", Icons::Home}, {"icon_factory", Icons::Industry}};
    for (const auto& icon : kIcons)
        if (icon.name == iconName) return icon.glyph;
    return 0;
}

RectTransform& Full(RectTransform& parent, const char* name) {
    RectTransform& rect = engine::CreateUiObject(name, parent);
    rect.Stretch();
    return rect;
}

RectTransform& At(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform& rect = engine::CreateUiObject(name, parent);
    rect.Place(anchor, {0.5f, 0.5f}, position, size);
    return rect;
}

// Alpha alone would leave an unseen group catching touches, so all three values start off
// together. UiTweens::FadeGroup turns them back on.
engine::CanvasGroup& HiddenGroup(RectTransform& rect) {
    auto* group = rect.gameObject().AddComponent<engine::CanvasGroup>();
    group->Alpha = 0.0f;
    group->BlocksRaycasts = false;
    group->Interactable = false;
    return *group;
}

Image& AddImage(RectTransform& rect, const Color& color, ImageShape shape, float radius) {
    auto* image = rect.gameObject().AddComponent<Image>();
    image->SetColor(color);
    image->Shape = shape;
    image->CornerRadius = radius;
    return *image;
}

engine::Text& AddText(RectTransform& rect, const std::string& value, float size, const char* face, const Color& color,
                      float outline, const Color& outlineColor) {
    auto* text = rect.gameObject().AddComponent<engine::Text>();
    text->FontName = face;
    text->FontSize = size;
    text->SetColor(color);
    text->SetText(value);
    // Labels lie over buttons, so they must let the touch through to the root image that takes it.
    text->RaycastTarget = false;
    text->OutlineWidth = outline;
    text->OutlineColor = outlineColor;
    return *text;
}

void AddShadow(RectTransform& parent, float radius, float drop, float spread, float alpha) {
    RectTransform& shadow = engine::CreateUiObject("Shadow", parent);
    // Negative insets grow the shadow beyond its parent, and drop moves it down without changing
    // its height. With spread 10 and drop 14 it reaches 24 below the bottom edge and starts 4
    // under the top one. The radius grows by spread too, which keeps the corners concentric.
    shadow.Stretch(-spread, -spread - drop, -spread, -spread + drop);
    Image& image = AddImage(shadow, Color(0.12f, 0.08f, 0.25f, alpha), ImageShape::RoundedRect, radius + spread);
    image.Soft = true;
    image.RaycastTarget = false;
}

RectTransform& Card(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                    float radius) {
    RectTransform& card = engine::CreateUiObject(name, parent);
    card.Place(anchor, {0.5f, 0.5f}, position, size);
    AddShadow(card, radius);
    RectTransform& face = engine::CreateUiObject("Face", card);
    face.Stretch();
    AddImage(face, Palette::Cream, ImageShape::RoundedRect, radius);
    // The caller gets the outer rect, so content added to it sits beside Shadow and Face, not
    // inside the face.
    return card;
}

UIButton& BigButton(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                    const Color& face, const Color& lip, const std::string& label, uint32_t icon) {
    RectTransform& button = engine::CreateUiObject(name, parent);
    button.Place(anchor, {0.5f, 0.5f}, position, size);
    AddShadow(button, size.y * 0.5f, 18, 8, 0.3f);
    // Shadow, lip and face are created back to front. The lip is shifted down 12 units, which
    // leaves a darker strip showing under the face.
    RectTransform& lipRect = engine::CreateUiObject("Lip", button);
    lipRect.Stretch(0, -12, 0, 12);
    AddImage(lipRect, lip, ImageShape::RoundedRect, size.y * 0.5f).RaycastTarget = false;
    RectTransform& faceRect = engine::CreateUiObject("Face", button);
    faceRect.Stretch();
    Image& faceImage = AddImage(faceRect, face, ImageShape::RoundedRect, size.y * 0.5f);
    faceImage.RaycastTarget = false;
    // Shine, label and icon are children of the face, so they move and scale with it while the lip
    // and shadow stay put.
    RectTransform& shine = engine::CreateUiObject("Shine", faceRect);
    shine.Stretch(size.y * 0.3f, size.y * 0.55f, size.y * 0.3f, 12);
    AddImage(shine, Color(1, 1, 1, 0.28f), ImageShape::RoundedRect, size.y * 0.2f).RaycastTarget = false;
    RectTransform& text = engine::CreateUiObject("Label", faceRect);
    text.Stretch(10, 0, 10, 0);
    AddText(text, label, size.y * 0.42f, "Display", Color::White(), 5.0f, lip);
    // The icon needs room on the left, so the caption's inset is set again. For a height of 200
    // the icon is centred 124 from the left and the caption area starts at 180 instead of 10.
    if (icon) {
        // The icon sits in its own label left of the caption.
        text.Stretch(size.y * 0.9f, 0, 10, 0);
        RectTransform& iconRect = engine::CreateUiObject("Icon", faceRect);
        iconRect.Place({0, 0.5f}, {0.5f, 0.5f}, {size.y * 0.62f, 0}, {size.y * 0.7f, size.y * 0.7f});
        AddText(iconRect, Icon(icon), size.y * 0.36f, "Icons", Color::White(), 0.0f);
    }
    // The whole button takes the touch; the face is the picture that reacts.
    AddImage(button, Color::Clear()).RaycastTarget = true;
    auto* widget = button.gameObject().AddComponent<UIButton>();
    widget->avatar = &faceImage;
    return *widget;
}

UIButton& RoundButton(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, uint32_t icon,
                      const Color& iconColor, float size) {
    RectTransform& button = engine::CreateUiObject(name, parent);
    button.Place(anchor, {0.5f, 0.5f}, position, {size, size});
    AddShadow(button, size * 0.5f, 10, 6);
    RectTransform& face = engine::CreateUiObject("Face", button);
    face.Stretch();
    Image& faceImage = AddImage(face, Color::White(), ImageShape::Circle);
    faceImage.RaycastTarget = false;
    RectTransform& glyph = engine::CreateUiObject("Icon", face);
    glyph.Stretch();
    AddText(glyph, Icon(icon), size * 0.42f, "Icons", iconColor);
    // The face and glyph ignore touches, so this invisible image makes the whole square the touch
    // area.
    AddImage(button, Color::Clear()).RaycastTarget = true;
    auto* widget = button.gameObject().AddComponent<UIButton>();
    widget->avatar = &faceImage;
    return *widget;
}

}  // namespace UiKit
