#pragma once
// Draws the interface system's triangles through the render system's interface pass. Both use
// screen pixels with y up; the interface's texture v runs down from the top of an image, the
// renderer's up from the bottom, so v is flipped. Alpha-only textures (the text and shape
// atlas) are drawn as white with their alpha.
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class RenderSystem;

class RenderUiBackend final : public UiDrawBackend {
public:
    explicit RenderUiBackend(RenderSystem& render);
    void Draw(const UiDrawList& list, int screenWidth, int screenHeight) override;

    // Appends a list to a 2D draw list (what Draw does with the render system's interface pass).
    void Append(const UiDrawList& list, DrawList2D& out);

private:
    RenderSystem& render;
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace engine
