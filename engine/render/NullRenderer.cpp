// The headless backend: frames are built and counted by the render system, nothing is drawn.
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class NullRenderer final : public Renderer {
public:
    const char* Name() const override { return "null"; }
    void Render(const RenderFrame&) override {}
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override {
        width = height = 0;
        rgba.clear();
        return false;
    }
    void ReleaseUnused() override {
        RenderResources::TakeReleased(meshes, textures);  // keeps the release lists from growing
    }

private:
    std::vector<uint64_t> meshes, textures;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
