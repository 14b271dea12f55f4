// What the depth test saves on the machine's rasteriser, and what its counters count: four
// layers that cover the whole 540 x 960 screen, drawn back to front, front to back, after a
// depth-only pre-pass, and the nearest layer alone (the least that can be drawn). Each layer is
// a grid of small triangles (10 x 10 pixel cells) or two triangles, shaded by a colour alone, by
// a heavier shader (a texture, a shadow comparison, a spot light), or by the game's own
// first-person wall shader.
//
// Per case: the pixel-shader invocations the GL pipeline-statistics query counts (per screen
// pixel), the samples that pass the depth test, and the median time of a frame (drawn and
// finished). The cases take turns frame by frame, so that all of them see the same machine load.
//   xvfb-run -a -s "-screen 0 1200x2000x24" env LP_NUM_THREADS=2 build/bench/depth_order_bench [FRAMES]
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 540 x 960 gives 518,400 pixels, the divisor for both per-pixel columns. The fine grid's 54 x 96
// cells are tied to this size: changing it also changes how many pixels a cell covers.
constexpr int kWidth = 540, kHeight = 960, kLayers = 4;

// Positions arrive already in clip space, so no matrix is involved. The shadow lookup maps x and y
// from -1..1 to 0..1 and compares against a constant 0.5, which keeps it inside the map across the
// whole screen.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
out vec2 vUV;
out vec3 vShadow;
out vec3 vWorld;
void main() {
    vUV = aPosition.xy * 3.0;
    vShadow = vec3(aPosition.xy * 0.5 + 0.5, 0.5);
    vWorld = vec3(aPosition.xy * 4.0, aPosition.z * 10.0);
    gl_Position = vec4(aPosition, 1.0);
}
)";

// The cheapest case: no inputs and no texture fetch, so its time is mostly rasterising, depth
// testing and colour writes.
const char* kPlainFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// As much work as the game's heaviest mesh variant: a texture, a 2 x 2 shadow comparison and a
// spot light with a smooth reach.
const char* kHeavyFragment = R"(#version 330 core
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
in vec2 vUV;
in vec3 vShadow;
in vec3 vWorld;
out vec4 oColor;
void main() {
    vec3 d = vec3(0.5, 1.0, -2.0) - vWorld;
    float d2 = dot(d, d);
    float inverse = inversesqrt(d2 + 1e-4);
    float reach = clamp(1.0 - d2 * 0.01, 0.0, 1.0);
    float facing = clamp(dot(vec3(0.0, 0.0, -1.0), d) * inverse * 0.8 + 0.2, 0.0, 1.0);
    float cone = clamp((dot(d, vec3(0.0, 0.0, 1.0)) * inverse - 0.7) * 4.0, 0.0, 1.0);
    vec3 inside = step(vec3(0.0), vShadow) * step(vShadow, vec3(1.0));
    float s = mix(1.0, texture(uShadowMap, vShadow), inside.x * inside.y * inside.z);
    vec3 color = uColor.rgb * (0.4 + 0.6 * s) + vec3(reach * reach * facing * cone);
    oColor = vec4(color * texture(uTexture, vUV).rgb, 1.0);
}
)";

// The game's mesh shader as the first-person view draws its walls: lit, shadowed, fogged,
// textured, with the torch (engine/render/GlRenderer.cpp, variant LIT SHADOWS FOG TEXTURED
// POINT_LIGHTS 1).
const char* kGameVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
out vec4 vAmbient;
out vec3 vDirect;
out vec2 vUV;
out vec3 vShadow;
out vec3 vFog;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vBase;
void main() {
    vAmbient = vec4(0.3, 0.3, 0.35, 1.0);
    vDirect = vec3(0.5, 0.5, 0.45);
    vUV = aPosition.xy * 3.0;
    vShadow = vec3(aPosition.xy * 0.5 + 0.5, 0.5);
    vFog = vec3(0.05);
    vWorld = vec3(aPosition.xy * 4.0, aPosition.z * 10.0);
    vNormal = vec3(0.0, 0.0, -1.0);
    vBase = vec3(0.8, 0.7, 0.6);
    gl_Position = vec4(aPosition, 1.0);
}
)";

// uAlphaTexture is never set, and a uniform without an initialiser is 0 after linking, so the
// texel keeps its own colour and alpha.
const char* kGameFragment = R"(#version 330 core
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
in vec4 vAmbient;
in vec3 vDirect;
in vec2 vUV;
in vec3 vShadow;
in vec3 vFog;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vBase;
out vec4 oColor;
uniform float uAlphaTexture;
vec3 PointLights() {
    vec3 d = vec3(0.5, 1.0, -2.0) - vWorld;
    float d2 = dot(d, d);
    float inverse = inversesqrt(d2 + 1e-4);
    float reach = clamp(1.0 - d2 * 0.01, 0.0, 1.0);
    float facing = clamp(dot(vNormal, d) * inverse * 0.8 + 0.2, 0.0, 1.0);
    float cone = clamp((dot(d, vec3(0.0, 0.0, 1.0)) * inverse - 0.7) * 4.0, 0.0, 1.0);
    return vec3(1.0, 0.9, 0.8) * (reach * reach * facing * cone);
}
float Shadow() {
    vec3 p = vShadow;
    float s = texture(uShadowMap, p);
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, inside.x * inside.y * inside.z);
}
void main() {
    vec3 color = vAmbient.rgb * uColor.rgb + vDirect * Shadow();
    color += vBase * PointLights();
    float alpha = vAmbient.a;
    vec4 texel = texture(uTexture, vUV);
    if (uAlphaTexture > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    color = color * texel.rgb + vFog;
    alpha *= texel.a;
    oColor = vec4(color, alpha);
}
)";

// The empty main is enough for the pre-pass, because depth comes from gl_Position and not from a
// shader output.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs a current GL context. A shader that fails to compile prints its log, cut to 1024 bytes,
// and ends the process, so callers get no error value to check.
GLuint Program(const char* vertex, const char* fragment) {
    auto compile = [](GLenum type, const char* source) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            std::fprintf(stderr, "depth_order_bench: shader: %s\n", log);
            std::exit(1);
        }
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(p);
    return p;
}

// One layer: a cells x cells grid over the screen at depth z (two triangles a cell).
void AddLayer(std::vector<float>& v, int cellsX, int cellsY, float z) {
    // Appends to v, so layers follow one another in call order, each with cellsX * cellsY * 6
    // vertices.
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i) {
            // A cell's right edge uses the same expression as its neighbour's left edge, so the
            // two floats are identical and the grid leaves no gaps or overlaps that would disturb
            // the per-pixel counts. With 54 columns, cell 27 runs from 0 to about 0.037, which is
            // 10 pixels.
            const float x0 = -1.0f + 2.0f * i / cellsX, x1 = -1.0f + 2.0f * (i + 1) / cellsX;
            const float y0 = -1.0f + 2.0f * j / cellsY, y1 = -1.0f + 2.0f * (j + 1) / cellsY;
            const float quad[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
            for (const auto& c : quad) v.insert(v.end(), {c[0], c[1], z});
        }
}

// kOrders is the number of orders; it sizes the name table and bounds the loop that builds the
// cases. The names must stay in the same sequence as the values.
enum Order { kBackToFront, kFrontToBack, kPrePass, kNearestOnly, kOrders };
const char* kOrderNames[kOrders] = {"back to front", "front to back", "depth pre-pass", "nearest alone"};

// These values index both the names below and the programs array in main, so all three must change
// together.
enum Shading { kPlain, kHeavy, kGame, kShadings };
const char* kShadingNames[kShadings] = {"plain", "heavy", "game"};

// One row of the printed table: what to draw, and what was measured for it.
struct Case {
    bool smallTriangles;
    Shading shading;
    Order order;
    std::vector<double> ms;
    // Counts from the last timed frame, overwritten each time rather than summed, so they are
    // divided by pixels alone and not by frames.
    GLuint64 invocations = 0, samples = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    // atoi gives 0 for text that is not a number, which is refused here too. At least one timed
    // frame is needed, since the median is read from ms without a check for an empty list.
    if (frames < 1 || frames > 10000) {
        std::fprintf(stderr, "depth_order_bench: FRAMES must be 1 to 10000\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "depth_order_bench: %s\n", SDL_GetError());
        return 1;
    }
    // Context attributes must be set before the window and context are created. Version 3.3 core
    // matches the shaders' "#version 330 core".
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("depth order", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    // A failed window also leaves context null, so the one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "depth_order_bench: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    // Must come after the context is created, because extensions are asked of the current one.
    // Without this extension the invocation query has no valid target.
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        std::fprintf(stderr, "depth_order_bench: %s has no pipeline statistics query\n",
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return 1;
    }
    std::printf("%s, %d frames a case\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);

    // Layer k at depth 0.2 (k + 1) in clip space; the nearest is k = 0.
    GLuint vao[2], vbo[2];
    // Vertices in one layer, indexed like vao: 6 for the single quad at index 0, and 54 * 96 * 6 =
    // 31,104 for the fine grid at index 1.
    GLsizei layerVertices[2];
    glGenVertexArrays(2, vao);
    glGenBuffers(2, vbo);
    for (int fine = 0; fine < 2; ++fine) {
        std::vector<float> v;
        const int cx = fine ? 54 : 1, cy = fine ? 96 : 1;  // 10 x 10 pixel cells, or one quad
        // z is -0.8, -0.4, 0 and 0.4 for k = 0 to 3. With w = 1 and the default depth range these
        // become window depths 0.1, 0.3, 0.5 and 0.7, so a smaller k is nearer.
        for (int k = 0; k < kLayers; ++k) AddLayer(v, cx, cy, -0.8f + 0.4f * k);
        layerVertices[fine] = static_cast<GLsizei>(v.size() / 3 / kLayers);
        glBindVertexArray(vao[fine]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[fine]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Stride 0 means tightly packed, three floats per vertex. The vertex array remembers this
        // layout and the buffer bound now, so drawing only has to bind the vertex array.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    // Listed in the order of the Shading enum, which is used as the index.
    const GLuint programs[kShadings] = {Program(kVertex, kPlainFragment), Program(kVertex, kHeavyFragment),
                                        Program(kGameVertex, kGameFragment)};
    const GLuint depthOnly = Program(kVertex, kDepthFragment);
    // A 256 x 256 texture and a 1024 x 1024 shadow map, both filled.
    GLuint textures[2];
    glGenTextures(2, textures);
    std::vector<unsigned char> texels(256 * 256 * 4);
    // A fixed scrambled pattern, the same in every run. The cast keeps bits 24 to 31 of the
    // product: i = 1 gives 158 and i = 2 gives 60.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // vUV runs from -3 to 3, so the texture repeats six times across the screen in each direction.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    std::vector<unsigned short> depths(1024 * 1024);
    // Scatters depths on both sides of the shaders' 0.5 reference: i = 1 stores 40503, about 0.62,
    // which is lit under GL_LEQUAL, and i = 2 stores 15470, about 0.24, which is shadowed.
    for (size_t i = 0; i < depths.size(); ++i) depths[i] = static_cast<unsigned short>((i * 40503u) & 0xffff);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 1024, 1024, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 depths.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A sampler2DShadow lookup is defined only with comparison switched on. With linear filtering
    // it can blend neighbouring comparison results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Samplers start out at unit 0, and two sampler types may not share a unit when drawing, so
    // the shadow map is moved to unit 1. glUniform1i acts on the program in use, hence
    // glUseProgram first.
    for (GLuint p : {programs[kHeavy], programs[kGame]}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
    }

    // 2 grids x 3 shaders x 4 orders make 24 cases, run and printed in this sequence.
    std::vector<Case> cases;
    for (bool small : {true, false})
        for (int shading = 0; shading < kShadings; ++shading)
            for (int o = 0; o < kOrders; ++o)
                cases.push_back({small, static_cast<Shading>(shading), static_cast<Order>(o), {}});
    GLuint queries[2];
    glGenQueries(2, queries);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);

    auto drawLayer = [&](const Case& c, int k, GLuint program) {
        glUseProgram(program);
        // The depth-only program has no uColor. For the others the colour varies with k, red
        // rising from 0.2 at the nearest layer to 0.8 at the farthest.
        if (program != depthOnly) {
            const float shade = 0.2f + 0.2f * static_cast<float>(k);
            glUniform4f(glGetUniformLocation(program, "uColor"), shade, 1.0f - shade, 0.5f, 1.0f);
        }
        const int fine = c.smallTriangles ? 1 : 0;
        glDrawArrays(GL_TRIANGLES, k * layerVertices[fine], layerVertices[fine]);
    };
    // Two untimed turns first: shader compilation and the rasteriser's first use.
    for (int frame = -2; frame < frames; ++frame)
        for (Case& c : cases) {
            const GLuint program = programs[c.shading];
            glBindVertexArray(vao[c.smallTriangles ? 1 : 0]);
            // Waits for the previous case's drawing, so that none of it is charged to this one.
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            // Has to come before glClear: a pre-pass case leaves depth writes off, and the clear
            // would then keep the old depths. The depth function is reset for the same reason.
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The two queries have different targets, so they can be active together. Both start
            // after the clear and cover just the layers.
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
            glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
            switch (c.order) {
            case kBackToFront:
                // Each layer is nearer than the one before and passes GL_LESS, so every pixel is
                // written four times.
                for (int k = kLayers - 1; k >= 0; --k) drawLayer(c, k, program);
                break;
            case kFrontToBack:
                // The nearest layer stores 0.1 first, and the three behind it then fail the test.
                for (int k = 0; k < kLayers; ++k) drawLayer(c, k, program);
                break;
            case kPrePass:
                // Colour writes are off while depth is laid down. These samples still count as
                // passed, so with one sample per pixel this order reports 2: one from here and one
                // from the shading pass.
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                for (int k = 0; k < kLayers; ++k) drawLayer(c, k, depthOnly);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glDepthMask(GL_FALSE);
                // The nearest layer now meets its own stored depth, which GL_LESS would reject,
                // leaving the screen black. This relies on both vertex shaders passing the
                // position through unchanged, so that the depths agree.
                glDepthFunc(GL_LEQUAL);
                for (int k = kLayers - 1; k >= 0; --k) drawLayer(c, k, program);
                break;
            case kNearestOnly:
                drawLayer(c, 0, program);
                break;
            // Only the enum's count; no case is built with it.
            case kOrders:
                break;
            }
            glEndQuery(GL_SAMPLES_PASSED);
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            // Waits until the drawing is done, so the time covers the rendering and not just
            // issuing the calls. Buffers are never swapped.
            glFinish();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // Warm-up turns do all the same drawing but record nothing; the next glBeginQuery
            // replaces their counts.
            if (frame < 0) continue;
            c.ms.push_back(ms);
            GLuint64 invocations = 0, samples = 0;
            // Read after the clock has stopped, so fetching the results adds nothing to the
            // measured time.
            glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &invocations);
            glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &samples);
            c.invocations = invocations;
            c.samples = samples;
        }
    const double pixels = static_cast<double>(kWidth) * kHeight;
    std::printf("%-16s %-6s %-15s %10s %10s %10s\n", "layers of", "shader", "order", "ps runs/px", "passed/px",
                "median ms");
    for (Case& c : cases) {
        // Sorting is for the median, the upper middle value when the count is even: with 60 frames
        // it is index 30, the 31st smallest.
        std::sort(c.ms.begin(), c.ms.end());
        std::printf("%-16s %-6s %-15s %10.2f %10.2f %10.3f\n", c.smallTriangles ? "small triangles" : "two triangles",
                    kShadingNames[c.shading], kOrderNames[c.order], c.invocations / pixels, c.samples / pixels,
                    c.ms[c.ms.size() / 2]);
    }
    // The context goes before the window it was created for, and SDL itself last.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
