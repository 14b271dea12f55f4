#pragma once
// How a mesh is drawn: colour, texture, lighting, transparency and shadows. Materials are
// shared (std::shared_ptr); changing a field affects every renderer that uses it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode : uint8_t {
    Opaque,       // depth-written, no blending
    Transparent,  // alpha blended, drawn after opaque objects, back to front
    Additive,     // added light (glows, sparkles), drawn with the transparent ones
};

class Material {
public:
    static std::shared_ptr<Material> Create(const Color& color = Color::White(), bool lit = true) {
        auto material = std::make_shared<Material>();
        material->color = color;
        material->lit = lit;
        return material;
    }
    // A transparent, unlit material of the colour (vision cones, glows).
    static std::shared_ptr<Material> CreateTransparent(const Color& color, bool lit = false);
    // Light added to what lies under it (a lamp's or a torch's pool): additive, unlit, no
    // shadows cast or received, no depth written, no fog.
    static std::shared_ptr<Material> CreateGlow(const Color& color);

    Color color = Color::White();
    // Multiplied with the colour; null draws the plain colour.
    std::shared_ptr<Texture> texture;
    // The texture is sampled at mesh uv × textureScale + textureOffset: with a repeating texture
    // (Texture::repeat) a scale above 1 tiles it and a changing offset scrolls it.
    Vector2 textureScale{1.0f, 1.0f};
    Vector2 textureOffset{0.0f, 0.0f};
    // Lit by the directional light and ambient term; unlit draws the colour as is (fog still applies).
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool castShadows = true;
    bool receiveShadows = true;
    // Draw both sides (thin runtime meshes such as cones on the floor).
    bool doubleSided = false;
    // Transparent materials normally test but do not write depth.
    bool depthWrite = true;
    // Fog applies to this material.
    bool fog = true;
    // Draw order: higher draws later. Among transparent objects the later one is on top; among
    // opaque ones a later queue suits the ground, which everything else stands in front of, so
    // that the pixels covered by what stands on it are never shaded twice.
    int renderQueue = 0;

    bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

}  // namespace engine
