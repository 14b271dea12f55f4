// The OpenGL ES 3.0 backend: instanced mesh batches, a depth-only shadow pass sampled with
// hardware comparison and a small filter, camera-facing particles and the interface pass.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// The mesh shaders are compiled in variants (lit, shadows, fog, textured) rather than branching
// on uniforms: the software rasteriser runs both sides of a branch. Light and fog are worked out
// per vertex (the meshes are low-poly and matte, so per pixel would look the same); a pixel only
// looks up its shadow and adds two colours: colour = vAmbient + vDirect * lit.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowTexture;
uniform float uNormalOffset;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform vec4 uUvTransform;  // the material's texture scale (xy) and offset (zw)
uniform float uWorldTiling;  // world-laid textures: copies per metre
out vec4 vAmbient;  // what the pixel shows in full shadow, fog included; alpha in w
out vec3 vDirect;   // what the light adds where it reaches
out vec2 vUV;
out vec3 vShadow;
out vec3 vFog;      // textured only: the fog's share, added after the texture
#ifdef POINT_LIGHTS
out vec3 vWorld;    // for the point lights, per pixel
out vec3 vNormal;
out vec3 vBase;     // the colour the point lights multiply, fog taken out
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 base = aColor * iColor;
    vec3 ambient = vec3(1.0);
    vec3 direct = vec3(0.0);
#if defined(LIT) || defined(SHADOWS) || defined(WORLD_UV) || defined(POINT_LIGHTS)
    // Inverse-transpose of a rotation times a scale, without a matrix inverse.
    vec3 scale2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-12))));
#endif
#ifdef LIT
    // Faces seen from behind (double-sided materials) are lit on the side the camera sees.
    vec3 lit = dot(n, uCameraPosition - world.xyz) < 0.0 ? -n : n;
    ambient = mix(uAmbientGround, uAmbientSky, lit.y * 0.5 + 0.5);
    direct = uLightColor * max(dot(lit, -uLightDirection), 0.0);
#endif
#ifdef SHADOWS
    // Straight into the shadow map's texture coordinates and depth (an orthographic light).
    vShadow = (uShadowTexture * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
    // A shadow of strength k keeps 1 - k of the light.
    ambient += direct * (1.0 - uShadowStrength);
    direct *= uShadowStrength;
#endif
    float fog = 0.0;
#ifdef FOG
    // Per vertex: across a triangle the distance is close to linear (no square root per pixel).
    fog = clamp((length(world.xyz - uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
#ifdef TEXTURED
#ifdef WORLD_UV
    // Each face takes the two world axes across it, so that the texture keeps its size in metres.
    vec3 axis = abs(n);
    vUV = (axis.y >= max(axis.x, axis.z) ? world.xz : (axis.x >= axis.z ? world.zy : world.xy)) * uWorldTiling * uUvTransform.xy + uUvTransform.zw;
#else
    vUV = aUV * uUvTransform.xy + uUvTransform.zw;
#endif
    vAmbient = vec4(base.rgb * ambient * (1.0 - fog), base.a);
    vFog = uFogColor * fog;
#else
    vAmbient = vec4(mix(base.rgb * ambient, uFogColor, fog), base.a);
#endif
#ifdef LIT
    vDirect = base.rgb * direct * (1.0 - fog);
#endif
#ifdef POINT_LIGHTS
    vWorld = world.xyz;
    vNormal = dot(n, uCameraPosition - world.xyz) < 0.0 ? -n : n;
    vBase = base.rgb * (1.0 - fog);
#endif
    gl_Position = uViewProjection * world;
}
)";

// The inputs must match the outputs of kMeshVertex under the same defines, which Link ensures by
// giving both stages one header. The shadow scales only vDirect: with a strength of 0.6 the vertex
// stage puts 0.4 of the direct light into vAmbient and leaves 0.6 in vDirect, so a filter result
// of 0.5 shows 0.4 + 0.3 = 0.7 of it. Fog goes in after the texture so that the texels do not tint
// it, and grey comes last so that it covers the fog too.
const char* const kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uAlphaTexture;
uniform vec2 uShadowTexel;
uniform float uGrey;
in vec4 vAmbient;
in vec3 vDirect;
in vec2 vUV;
in vec3 vShadow;
in vec3 vFog;
#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vBase;
// POINT_LIGHTS is the number of lights the variant adds up (1 to 4): a fixed loop.
uniform vec4 uPointPosition[POINT_LIGHTS];  // xyz; w: 1 / range^2
uniform vec3 uPointColor[POINT_LIGHTS];     // black for an unused slot
uniform vec4 uPointSpot;       // the first light's spot axis; w: cosine of its half angle (-2: all around)
uniform float uPointSpotScale; // 1 / (inner cosine - outer cosine)
// Light of the point lights at this pixel, each falling smoothly to nothing at its range. The
// first (a torch) may be a spot, with a soft Lambert term; the others shine all around and
// light only the side of a surface that faces them (a lamp does not light the far side of a
// wall), which costs a third of the first's work.
vec3 PointLights() {
    vec3 d = uPointPosition[0].xyz - vWorld;
    float d2 = dot(d, d);
    float inverse = inversesqrt(d2 + 1e-4);
    float reach = clamp(1.0 - d2 * uPointPosition[0].w, 0.0, 1.0);
    float facing = clamp(dot(vNormal, d) * inverse * 0.8 + 0.2, 0.0, 1.0);
    float cone = clamp((dot(d, -uPointSpot.xyz) * inverse - uPointSpot.w) * uPointSpotScale, 0.0, 1.0);
    vec3 sum = uPointColor[0] * (reach * reach * facing * cone);
    for (int i = 1; i < POINT_LIGHTS; ++i) {
        d = uPointPosition[i].xyz - vWorld;
        reach = clamp(1.0 - dot(d, d) * uPointPosition[i].w, 0.0, 1.0);
        sum += uPointColor[i] * (reach * reach * clamp(dot(vNormal, d) * 2.0 + 0.5, 0.0, 1.0));
    }
    return sum;
}
#endif
out vec4 oColor;
float Shadow() {
    vec3 p = vShadow;
#ifdef SOFT_SHADOWS
    // Four bilinear comparisons: a 4 x 4 texel filter for soft edges.
    vec2 t = uShadowTexel;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-1.0, -1.0) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(1.0, -1.0) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-1.0, 1.0) * t, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(1.0, 1.0) * t, p.z));
    s *= 0.25;
#else
    // One bilinear comparison: a 2 x 2 texel filter.
    float s = texture(uShadowMap, p);
#endif
    // Outside the map (and beyond its far plane) nothing is in shadow.
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, inside.x * inside.y * inside.z);
}
void main() {
#if defined(SHADOWS)
    vec3 color = vAmbient.rgb + vDirect * Shadow();
#elif defined(LIT)
    vec3 color = vAmbient.rgb + vDirect;
#else
    vec3 color = vAmbient.rgb;  // unlit: the colour as it is, fogged
#endif
#ifdef POINT_LIGHTS
    color += vBase * PointLights();
#endif
    float alpha = vAmbient.a;
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUV);
    if (uAlphaTexture > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    color = color * texel.rgb + vFog;
    alpha *= texel.a;
#endif
#ifdef GREY
    color = mix(color, vec3(dot(color, vec3(0.299, 0.587, 0.114))), uGrey);
#endif
    oColor = vec4(color, alpha);
}
)";

// Reads the position at location 0 and the model matrix at 4 to 7, the same slots as kMeshVertex,
// so that the vertex arrays built by Prepare serve the shadow pass without a second layout.
// Changing a location in one shader means changing it in both and in Prepare and BindInstances.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// The body is empty because the shadow framebuffer has no colour attachment; the depth is written
// by the fixed pipeline. Nothing is discarded here, so a mesh with a see-through texture still
// casts the shadow of its whole triangles.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The four vertices of a quad share one centre and differ in aCorner, an offset in world units
// along the camera's right and up axes. A corner of (0.5, -0.5) lands half a unit to the right and
// half a unit below the centre as the camera sees it, which keeps the quad facing each camera
// without rebuilding the vertices for it.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec3 world = aCenter + uCameraRight * aCorner.x + uCameraUp * aCorner.y;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A one-channel texture arrives with its value in red; uAlphaTexture turns it into white with that
// value as alpha, so the vertex colour alone decides the tint. The grey step changes rgb and
// leaves alpha as it is, which keeps the blending unchanged.
const char* const kParticleFragment = R"(
precision highp float;
uniform sampler2D uTexture;
uniform float uAlphaTexture;
uniform float uGrey;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUV);
    if (uAlphaTexture > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    oColor = t * vColor;
#ifdef GREY
    oColor.rgb = mix(oColor.rgb, vec3(dot(oColor.rgb, vec3(0.299, 0.587, 0.114))), uGrey);
#endif
}
)";

// The interface shaders come in two variants: with a texture and without one (most shapes are
// plain colour: no fetch). The shape of a rounded rectangle is the same over its quad, so it is
// not interpolated. Fragment shaders use highp: Mesa's software rasteriser runs mediump
// through conversions that cost it about three times the time of the same shader in highp.
const char* const kInterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aAlphaTexture;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
flat out float vAlphaTexture;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    // A plain quad (no shape) gets one so large that its edge is never reached; the softness
    // goes as its inverse.
    vShape = aShape.w > 0.0 ? vec4(aShape.xyz, 1.0 / aShape.w) : vec4(1e6, 1e6, 0.0, 1.0);
    vAlphaTexture = aAlphaTexture;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kInterfaceFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
flat in float vAlphaTexture;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUV);
    if (vAlphaTexture > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 color = t * vColor;
#else
    vec4 color = vColor;
#endif
    // Signed distance to the rounded rectangle, in pixels, without a branch.
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    color.a *= clamp(0.5 - d * vShape.w, 0.0, 1.0);
    oColor = color;
}
)";

// Returns 0 on failure after logging the driver's message, cut to fit the buffer. Zero is not a
// valid shader name, so Link can test for it directly.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("render: shader does not compile: {}", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds both stages with the same defines, so that inputs and outputs declared under an #ifdef
// agree between them. Returns 0 if a stage does not compile or the two do not link; callers treat
// 0 as "no program" and either give up (Init) or fall back to a plain one.
GLuint Link(const char* vertexSource, const char* fragmentSource, const std::string& defines = {}) {
    // GLSL requires #version to come before anything else in the source, so the defines go after
    // it and the shader text after them. For a lit, fogged variant the header is the version line,
    // then LIT, then FOG.
    std::string header = "#version 300 es\n" + defines;
    std::string vertex = vertexSource, fragment = fragmentSource;
    // Sources that carry their own version line are used as they are.
    if (vertex.rfind("#version", 0) != 0) vertex = header + vertex;
    // rfind with position 0 is a test for a prefix. The mesh, interface and particle fragment
    // sources start with a line break and get the header; a source with its own version line
    // ignores the defines, as the particle vertex shader does in the grey variant.
    if (fragment.rfind("#version", 0) != 0) fragment = header + fragment;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex.c_str());
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
    if (!vs || !fs) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // deleted. From here on the program is the one thing to clean up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("render: shader program does not link: {}", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Enables attribute `index` of the bound vertex array as `count` floats at `offset` bytes into each
// `stride`-byte vertex of the bound array buffer.
void FloatAttribute(GLuint index, GLint count, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

// One compiled variant of the mesh shaders and where its uniforms are. An id of 0 means not
// compiled yet. The locations have no starting value, so they may be read only after Locate has
// run on a linked program.
struct MeshProgram {
    GLuint id = 0;
    // Compared with GlRenderer::passSerial. Uniform values stay in a program while others are in
    // use, so a program whose stamp matches the current pass needs no second upload. The serial is
    // raised before the first pass, so 0 matches no pass.
    uint64_t pass = 0;  // the camera pass whose uniforms it holds
    GLint viewProjection, shadowTexture, normalOffset, texture, shadowMap, alphaTexture, lightDirection, lightColor,
        ambientSky, ambientGround, fogColor, fogRange, cameraPosition, shadowStrength, shadowTexel, grey, uvTransform, worldTiling,
        pointPosition, pointColor, pointSpot, pointSpotScale;
    // A uniform that the variant leaves out, or that the compiler drops, gets location -1. GL
    // ignores writes to -1, which lets UseVariant set the same list of uniforms on each variant.
    // For the point light arrays the location is that of element 0, from which glUniform4fv and
    // glUniform3fv fill onward.
    void Locate() {
        auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
        viewProjection = at("uViewProjection");
        shadowTexture = at("uShadowTexture");
        normalOffset = at("uNormalOffset");
        texture = at("uTexture");
        shadowMap = at("uShadowMap");
        alphaTexture = at("uAlphaTexture");
        lightDirection = at("uLightDirection");
        lightColor = at("uLightColor");
        ambientSky = at("uAmbientSky");
        ambientGround = at("uAmbientGround");
        fogColor = at("uFogColor");
        fogRange = at("uFogRange");
        cameraPosition = at("uCameraPosition");
        shadowStrength = at("uShadowStrength");
        shadowTexel = at("uShadowTexel");
        grey = at("uGrey");
        uvTransform = at("uUvTransform");
        worldTiling = at("uWorldTiling");
        pointPosition = at("uPointPosition");
        pointColor = at("uPointColor");
        pointSpot = at("uPointSpot");
        pointSpotScale = at("uPointSpotScale");
    }
};

// The locations start at -1, so a write to one that was not found does nothing. The plain program
// has no uGrey, and DrawParticles sets it all the same.
struct ParticleProgram {
    GLuint id = 0;
    GLint viewProjection = -1, right = -1, up = -1, texture = -1, alphaTexture = -1, grey = -1;
    void Locate() {
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        right = glGetUniformLocation(id, "uCameraRight");
        up = glGetUniformLocation(id, "uCameraUp");
        texture = glGetUniformLocation(id, "uTexture");
        alphaTexture = glGetUniformLocation(id, "uAlphaTexture");
        grey = glGetUniformLocation(id, "uGrey");
    }
};

// The GL copy of one Mesh. A vao of 0 marks an entry that was just created and has nothing
// uploaded; version alone could not tell, as its starting value might equal the source's. The
// capacities count floats and indices, not bytes, and let Prepare reuse a dynamic mesh's buffers
// when the new data fits.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;
};

// The GL copy of one Texture. The framebuffer and depth names stay 0 for an ordinary image, and
// DeleteTexture skips names that are 0.
struct GpuTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0, depth = 0;  // render targets
    uint32_t version = 0;
    int width = 0, height = 0;
};

void SetColor3(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// A development aid: with HIDEHUNT_DRAW_COUNTS=FILE (the window then opens a desktop GL context,
// which has the pipeline-statistics query) every draw call's pixel-shader invocations are
// written to FILE, one line a draw: frame, kind (shadow, mesh, particles, interface), camera
// pass, flags, mesh or texture id, triangles, instances, invocations and the samples that
// passed the depth test (what the draw covers in the end is at most that). A frame's results are
// waited for at its end, so the frame takes longer: figures of where pixels go, not times.
class DrawCounter {
public:
    // Calls epoxy and so needs a current GL context. As a member of GlRenderer it runs before
    // Init. If the variable is unset or empty, the queries are not supported or the file cannot be
    // opened, out stays null and Begin, End and EndFrame return at once.
    DrawCounter() {
        const char* path = std::getenv("HIDEHUNT_DRAW_COUNTS");
        if (!path || !*path) return;
        if (epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
            out = std::fopen(path, "w");
            if (!out) Log::Error("render: HIDEHUNT_DRAW_COUNTS: cannot write {}", path);
        } else {
            Log::Error("render: HIDEHUNT_DRAW_COUNTS needs a desktop GL context with pipeline statistics");
        }
    }
    // The queries are deleted here, so the GL context must still be current when the renderer that
    // owns the counter is destroyed. The pool stays empty unless the file was opened.
    ~DrawCounter() {
        if (!out) return;
        std::fclose(out);
        if (!pool.empty()) glDeleteQueries(static_cast<GLsizei>(pool.size()), pool.data());
    }
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;
    bool On() const { return out != nullptr; }
    // Must be followed by End before the next Begin, because GL allows one active query per
    // target. The kind is kept as a pointer until EndFrame, so pass a string literal or something
    // that lives as long.
    void Begin(const char* kind, int pass, uint32_t flags, uint64_t id, int64_t triangles, uint32_t instances) {
        if (!out) return;
        // Draw i of a frame owns queries 2i and 2i + 1. The pool grows by a pair when the frame
        // has more draws than any before it: at the third draw of the first frame there are 2
        // entries and 4 queries, so two more are made and slots 4 and 5 are used. Later frames use
        // the same names again.
        if (2 * entries.size() == pool.size()) {
            GLuint query[2] = {};
            glGenQueries(2, query);
            pool.insert(pool.end(), {query[0], query[1]});
        }
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, pool[2 * entries.size()]);
        glBeginQuery(GL_SAMPLES_PASSED, pool[2 * entries.size() + 1]);
        entries.push_back({kind, pass, flags, id, triangles, instances});
    }
    void End() {
        if (!out) return;
        glEndQuery(GL_SAMPLES_PASSED);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    }
    void EndFrame() {
        if (!out) return;
        for (size_t i = 0; i < entries.size(); ++i) {
            GLuint64 invocations = 0, passed = 0;
            // Asking for GL_QUERY_RESULT blocks until the GPU has finished that draw. This is done
            // after the last draw of the frame rather than after each one, so the draws themselves
            // are still submitted without a wait between them.
            glGetQueryObjectui64v(pool[2 * i], GL_QUERY_RESULT, &invocations);
            glGetQueryObjectui64v(pool[2 * i + 1], GL_QUERY_RESULT, &passed);
            const Entry& e = entries[i];
            std::fprintf(out, "%llu %s %d %u %llu %lld %u %llu %llu\n", static_cast<unsigned long long>(frame), e.kind,
                         e.pass, e.flags, static_cast<unsigned long long>(e.id), static_cast<long long>(e.triangles),
                         e.instances, static_cast<unsigned long long>(invocations),
                         static_cast<unsigned long long>(passed));
        }
        // Only the entries go; the pool keeps its queries for the next frame, whose first draw
        // starts again at slot 0.
        entries.clear();
        ++frame;
    }

private:
    struct Entry {
        const char* kind;
        int pass;
        uint32_t flags;
        uint64_t id;
        int64_t triangles;
        uint32_t instances;
    };
    std::FILE* out = nullptr;
    std::vector<GLuint> pool;
    std::vector<Entry> entries;
    uint64_t frame = 0;
};

// Draws a RenderFrame with GL. Meshes and textures are uploaded when a draw first needs them or
// when their version has changed, and are kept by id until ReleaseUnused drops them. Call Init
// once and go on only if it returns true. The GL context must be current for construction, for
// each call that touches GL and for destruction.
class GlRenderer final : public Renderer {
public:
    // Returns false if one of the basic programs fails to build or a GL error is pending at the
    // end. A variant that fails in the warm-up below does not stop it, because VariantProgram then
    // hands out the plain program. The destructor copes with a half-finished Init, since unset
    // names are 0 and GL ignores those.
    bool Init() {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        Log::Info("render: {} on {}", version ? version : "(no GL version)", renderer ? renderer : "(no GL renderer)");
        // A rasteriser on the processor's own threads starts on what it was handed at a flush.
        const std::string name = renderer ? renderer : "";
        // Searches the renderer string for the names of Mesa's software drivers. The result only
        // decides whether EndPieceIfFull flushes in the middle of a camera pass. A missing string
        // counts as hardware.
        softwareRasteriser = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
        // Variant 0 has no defines: unlit, untextured, without fog. It must exist, since
        // VariantProgram returns it in place of a variant that does not compile.
        MeshProgram& plain = meshVariants[0];
        plain.id = Link(kMeshVertex, kMeshFragment);
        depthProgram = Link(kDepthVertex, kDepthFragment);
        particles[0].id = Link(kParticleVertex, kParticleFragment);
        interfaceProgram = Link(kInterfaceVertex, kInterfaceFragment, "#define TEXTURED\n");
        plainInterfaceProgram = Link(kInterfaceVertex, kInterfaceFragment);
        if (!plain.id || !depthProgram || !particles[0].id || !interfaceProgram || !plainInterfaceProgram)
            return false;
        plain.Locate();
        // The variants a lit scene needs, compiled now rather than on the first frame that shows them.
        for (int v : {kLit | kShadows | kFog, kLit | kShadows | kSoftShadows | kFog, kLit | kFog, int(kFog)})
            VariantProgram(v);
        depthViewProjection = glGetUniformLocation(depthProgram, "uViewProjection");
        particles[0].Locate();
        interfaceScreen = glGetUniformLocation(interfaceProgram, "uScreen");
        plainInterfaceScreen = glGetUniformLocation(plainInterfaceProgram, "uScreen");

        // Two ways to read the shadow map: a 2 x 2 filter, or one nearest comparison where a
        // texel is no bigger than a pixel (CameraPass::sharpShadows).
        glGenSamplers(2, shadowSamplers);
        for (int i = 0; i < 2; ++i) {
            // Index 0 filters and index 1 is nearest; DrawCamera picks by the same numbers. With
            // linear filtering and the comparison mode below, GL compares first and blends the
            // results, which gives a soft value instead of a blended depth.
            const GLint filter = i == 0 ? GL_LINEAR : GL_NEAREST;
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            // A lookup gives 1 (lit) where the reference depth is at most the stored one, that is
            // where nothing nearer to the light was drawn. Shadow() in the fragment shader relies
            // on this direction.
            glSamplerParameteri(shadowSamplers[i], GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }

        glGenBuffers(1, &instanceBuffer);
        // One white texel stands in when a draw has no texture: multiplying by it changes nothing,
        // so shaders that sample still have something bound.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling(TextureFilter::Nearest, false);

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleIbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // These locations and sizes must agree with the inputs of kParticleVertex, and the offsets
        // with the vertex struct. The array stores the vertex buffer along with each attribute, so
        // UploadParticles can refill that buffer later without setting the attributes again.
        const GLsizei ps = sizeof(ParticleVertex);
        FloatAttribute(0, 3, ps, offsetof(ParticleVertex, center));
        FloatAttribute(1, 2, ps, offsetof(ParticleVertex, corner));
        FloatAttribute(2, 2, ps, offsetof(ParticleVertex, uv));
        FloatAttribute(3, 4, ps, offsetof(ParticleVertex, color));
        // The element buffer binding belongs to the vertex array bound at this moment. Binding it
        // here is what lets DrawParticles bind the array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);

        glGenVertexArrays(1, &interfaceVao);
        glGenBuffers(1, &interfaceVbo);
        glGenBuffers(1, &interfaceIbo);
        glBindVertexArray(interfaceVao);
        glBindBuffer(GL_ARRAY_BUFFER, interfaceVbo);
        const GLsizei vs = sizeof(Vertex2D);
        FloatAttribute(0, 2, vs, offsetof(Vertex2D, position));
        FloatAttribute(1, 2, vs, offsetof(Vertex2D, uv));
        FloatAttribute(2, 4, vs, offsetof(Vertex2D, color));
        FloatAttribute(3, 2, vs, offsetof(Vertex2D, local));
        FloatAttribute(4, 4, vs, offsetof(Vertex2D, shape));
        FloatAttribute(5, 1, vs, offsetof(Vertex2D, alphaTexture));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, interfaceIbo);
        // Unbinds the array so that a later element buffer bind cannot change the interface's
        // array by accident.
        glBindVertexArray(0);
        // glGetError also reports an error left by earlier calls on this context, not just by
        // those in this method.
        return glGetError() == GL_NO_ERROR;
    }

    // Runs before the members are destroyed, so the draw counter deletes its own queries after
    // this body. GL skips names that are 0, which covers an Init that stopped early.
    ~GlRenderer() override {
        for (auto& [id, m] : meshes) DeleteMesh(m);
        for (auto& [id, t] : textures) DeleteTexture(t);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        GLuint buffers[] = {instanceBuffer, particleVbo, particleIbo, interfaceVbo, interfaceIbo};
        glDeleteBuffers(5, buffers);
        GLuint arrays[] = {particleVao, interfaceVao};
        glDeleteVertexArrays(2, arrays);
        glDeleteTextures(1, &whiteTexture);
        glDeleteSamplers(2, shadowSamplers);
        for (MeshProgram& p : meshVariants)
            if (p.id) glDeleteProgram(p.id);
        for (GLuint p : {depthProgram, interfaceProgram, plainInterfaceProgram}) glDeleteProgram(p);
        for (ParticleProgram& p : particles)
            if (p.id) glDeleteProgram(p.id);
    }

    const char* Name() const override { return "OpenGL ES 3.0"; }
    // Blocks until GL has completed everything submitted so far.
    void Finish() override { glFinish(); }

    // Takes the ids of released meshes and textures and frees their GL copies. An id with no entry
    // was not drawn by this renderer, so nothing had been uploaded for it and it is skipped.
    void ReleaseUnused() override {
        RenderResources::TakeReleased(releasedMeshes, releasedTextures);
        for (uint64_t id : releasedMeshes) {
            auto it = meshes.find(id);
            if (it == meshes.end()) continue;
            DeleteMesh(it->second);
            meshes.erase(it);
        }
        for (uint64_t id : releasedTextures) {
            auto it = textures.find(id);
            if (it == textures.end()) continue;
            DeleteTexture(it->second);
            textures.erase(it);
        }
    }

    // Draws one frame in a fixed order: the shared uploads, the shadow map, the cameras in list
    // order, then the interface on top. The uploads must come first because the batches refer to
    // ranges in those buffers, and the shadows must precede the cameras that sample them.
    void Render(const RenderFrame& frame) override {
        pieceSoFar = 0;
        screenWidth = frame.screenWidth;
        screenHeight = frame.screenHeight;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Instances of the shadow batches and of each camera's batches share this one buffer, told
        // apart by firstInstance. Giving it new storage each frame lets the driver keep the old
        // one for draws still in progress rather than wait for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
                     frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
        UploadParticles(frame);

        // Shadow draws are labelled -1 in the counter's file; the first camera becomes 0 through
        // the increment in the loop.
        passIndex = -1;
        // Without shadowMapRedraw the map keeps the depths of an earlier frame. UseVariant looks
        // it up with this frame's shadowViewProjection, so that matrix must be the one the map was
        // drawn with.
        if (frame.shadows && frame.shadowMapRedraw) DrawShadows(frame);
        for (const CameraPass& pass : frame.cameras) {
            ++passIndex;
            DrawCamera(frame, pass);
        }
        // With no camera nothing else would clear the window, and the interface would be drawn
        // over whatever was left there.
        if (frame.cameras.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, screenWidth, screenHeight);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (frame.interface && !frame.interface->Empty()) DrawInterface(*frame.interface);
        glBindVertexArray(0);
        counter.EndFrame();
        GLenum error = glGetError();
        // Logs the first error only, since the same one is likely to return each frame and would
        // flood the log.
        if (error != GL_NO_ERROR && !reportedError) {
            reportedError = true;
            Log::Error("render: OpenGL error 0x{:x} during the frame", error);
        }
    }

    // Reads back the window at the size of the last frame rendered. Call it after Render and
    // before the buffers are swapped, as a swap may leave the back buffer undefined. On failure
    // rgba is left as it was, though width and height have already been set.
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override {
        width = screenWidth;
        height = screenHeight;
        if (width <= 0 || height <= 0) return false;
        std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Rows are packed without padding, to match the buffer's size of width * height * 4. With
        // a height of 3, output row 0 is then copied from raw row 2.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        if (glGetError() != GL_NO_ERROR) return false;
        rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)  // GL reads bottom-up; images go top-down
            std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
        return true;
    }

private:
    // Acts on the texture bound to the active unit. No mipmap filter is set here, as a texture
    // without its smaller copies would be incomplete under one; Prepare overrides the minifying
    // filter after it has generated them.
    static void SetSampling(TextureFilter filter, bool repeat) {
        GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Leaves the old names in the entry, so the caller has to drop it from the map afterwards, or
    // Prepare would take it for an uploaded mesh.
    void DeleteMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, buffers);
    }

    // Clears the entry after deleting, so a second call or a later Prepare sees a texture that has
    // not been uploaded.
    void DeleteTexture(GpuTexture& t) {
        if (t.texture) glDeleteTextures(1, &t.texture);
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Returns the GL copy of a mesh, uploading it if it is new or its version has moved on. An
    // edit to a Mesh is therefore seen only once its version changes. On an upload the mesh's
    // vertex array is left bound; when the copy is current no binding changes, so callers bind the
    // array themselves.
    GpuMesh& Prepare(const Mesh& source) {
        GpuMesh& m = meshes[source.Id()];
        if (m.vao && m.version == source.Version()) return m;
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ibo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            // A vertex is 12 floats: position at 0, normal at 3, uv at 6 and colour at 8. The fill
            // loop below and the attribute locations in kMeshVertex follow the same layout.
            const GLsizei stride = 12 * sizeof(float);
            FloatAttribute(0, 3, stride, 0);
            FloatAttribute(1, 3, stride, 3 * sizeof(float));
            FloatAttribute(2, 2, stride, 6 * sizeof(float));
            FloatAttribute(3, 4, stride, 8 * sizeof(float));
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // Locations 4 to 8 (four model columns and the colour) advance once per instance
            // instead of once per vertex. Only enabling and divisor are set here; the pointers
            // depend on the batch and are set by BindInstances before each draw.
            for (int i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribDivisor(4 + i, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        }
        // Interleave position, normal, uv and colour; missing channels get defaults.
        const auto& p = source.Vertices();
        const auto& n = source.Normals();
        const auto& uv = source.UVs();
        const auto& c = source.Colors();
        // The vertex count comes from the positions alone. Shorter normal, uv or colour arrays are
        // filled up with up, (0, 0) and white, and longer ones are cut off.
        scratch.resize(p.size() * 12);
        for (size_t i = 0; i < p.size(); ++i) {
            float* v = &scratch[i * 12];
            Vector3 normal = i < n.size() ? n[i] : Vec3::Up;
            Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
            Color col = i < c.size() ? c[i] : Color::White();
            v[0] = p[i].x, v[1] = p[i].y, v[2] = p[i].z;
            v[3] = normal.x, v[4] = normal.y, v[5] = normal.z;
            v[6] = t.x, v[7] = t.y;
            v[8] = col.r, v[9] = col.g, v[10] = col.b, v[11] = col.a;
        }
        // The array must be bound before the element buffer further down, because that binding is
        // stored in the array bound at the time.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        const GLenum usage = source.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        // A static mesh gets new storage at each upload. A dynamic one keeps its storage while the
        // data fits: with room for 1200 floats, an update of 960 overwrites the front and leaves
        // the rest, which indexCount keeps from being drawn.
        if (scratch.size() > m.vertexCapacity || !source.dynamic) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(), usage);
            m.vertexCapacity = scratch.size();
        } else if (!scratch.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data());
        }
        const auto& indices = source.Triangles();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        if (indices.size() > m.indexCapacity || !source.dynamic) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                         indices.data(), usage);
            m.indexCapacity = indices.size();
        } else if (!indices.empty()) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                            indices.data());
        }
        m.indexCount = static_cast<GLsizei>(indices.size());
        m.version = source.Version();
        return m;
    }

    // Returns the GL copy of a texture, creating or refreshing it if needed. It binds the texture
    // on whichever unit is active, so the caller selects the unit first. For a render target a new
    // version means new storage, and what had been drawn into it is lost.
    GpuTexture& Prepare(const Texture& source) {
        GpuTexture& t = textures[source.Id()];
        if (t.texture && t.version == source.Version()) return t;
        if (!t.texture) glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        t.width = source.Width();
        t.height = source.Height();
        if (source.IsRenderTarget()) {
            // A target may be prepared in the middle of a pass, when a batch samples it for the
            // first time. Putting the previous framebuffer back keeps the rest of that pass
            // drawing where it should.
            GLint previous = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            SetSampling(TextureFilter::Linear, false);
            if (!t.framebuffer) glGenFramebuffers(1, &t.framebuffer);
            if (!t.depth) glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            // The depth buffer must have the same size as the colour texture and is therefore
            // reallocated with it. It has no stencil bits, so the stencil part of DrawCamera's
            // clears has no effect on a target.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("render: a {} x {} render target is incomplete", t.width, t.height);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        } else {
            // Upload bottom row first so that texture coordinate (0, 0) is the image's bottom-left.
            const bool alpha = source.Format() == TextureFormat::Alpha8;
            // One byte per pixel for Alpha8 and four otherwise. The pixels must hold width *
            // height of these, because the copy below takes whole rows.
            const size_t row = static_cast<size_t>(t.width) * (alpha ? 1 : 4);
            const auto& pixels = source.Pixels();
            flipped.resize(pixels.size());
            for (int y = 0; y < t.height; ++y)
                std::memcpy(&flipped[static_cast<size_t>(y) * row],
                            &pixels[static_cast<size_t>(t.height - 1 - y) * row], row);
            // GL expects rows to start on multiples of four bytes unless told otherwise. An Alpha8
            // image 5 pixels wide has rows of 5 bytes and would come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t.width, t.height, 0, alpha ? GL_RED : GL_RGBA,
                         GL_UNSIGNED_BYTE, flipped.data());
            SetSampling(source.filter, source.repeat);
            if (source.mipmaps) {
                glGenerateMipmap(GL_TEXTURE_2D);
                // The nearest of the smaller copies: no blend between two of them (half the reads).
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                source.filter == TextureFilter::Nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
            }
        }
        t.version = source.Version();
        return t;
    }

    // Binds to unit 0, where the samplers called uTexture look, and selects that unit before
    // Prepare so that an upload does not disturb the shadow map on unit 1.
    void BindTexture(const Texture* texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? Prepare(*texture).texture : whiteTexture);
    }

    // Creates the shadow map or changes its size. The texture and framebuffer names stay the same;
    // only the storage is replaced, so the depths are undefined until DrawShadows has cleared and
    // drawn them.
    void EnsureShadowMap(int size) {
        if (shadowTexture && shadowSize == size) return;
        if (!shadowTexture) {
            glGenTextures(1, &shadowTexture);
            glGenFramebuffers(1, &shadowFramebuffer);
        }
        shadowSize = size;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // 16 bits over the light's ~100 m depth range are steps of under 2 mm, well inside the
        // bias; half the bytes of a 24-bit map to clear, write and fetch.
        // How it is read (filter, comparison) is the shadow samplers' business (Init).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // There is no colour attachment, so colour writes and reads are switched off. These
        // settings belong to the framebuffer object bound here and do not affect the window.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: the shadow map framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

    // ES 3.0 has no draw call that starts at a given instance, so the batch's start is built into
    // the attribute offsets instead. For firstInstance 10 the pointers begin at 10 *
    // sizeof(InstanceData). The pointers are stored in the bound vertex array, so the mesh's array
    // must be bound first.
    void BindInstances(uint32_t firstInstance) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(InstanceData);
        const size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
        for (int i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * sizeof(Vector4)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    }

    // Shared by the shadow and the camera passes: the caller has already set the program, the
    // culling and the blending. An empty mesh returns before the counter starts, so it leaves no
    // line in the file.
    void DrawBatchGeometry(const DrawBatch& batch, const char* kind = "mesh") {
        GpuMesh& m = Prepare(*batch.mesh);
        if (m.indexCount == 0) return;
        glBindVertexArray(m.vao);
        BindInstances(batch.firstInstance);
        counter.Begin(kind, passIndex, batch.flags, batch.mesh->Id(), m.indexCount / 3, batch.instanceCount);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        counter.End();
        // Widened before the multiplication, since triangles times instances can exceed 32 bits:
        // 100,000 triangles in 50,000 instances make 5 billion.
        pieceSoFar += static_cast<int64_t>(m.indexCount / 3) * batch.instanceCount;
    }

    // Hands the rasteriser what was drawn since the last piece once it holds enough triangles
    // (a software rasteriser only: RenderFrame::pieceTriangles).
    void EndPieceIfFull(const RenderFrame& frame) {
        // With a piece size of 5000 and batches of 2000 triangles the flush comes after the third
        // batch, at 6000; a batch is not split. Shadow triangles count toward the first piece, as
        // the sum is not reset between the passes. A size of 0 or less turns this off.
        if (!softwareRasteriser || frame.pieceTriangles <= 0 || pieceSoFar < frame.pieceTriangles) return;
        glFlush();
        pieceSoFar = 0;
    }

    // Fills the shadow map with the depth of the frame's shadow batches as the light sees them. It
    // sets the whole GL state it depends on rather than trusting what the last pass left behind.
    void DrawShadows(const RenderFrame& frame) {
        EnsureShadowMap(frame.shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, shadowSize, shadowSize);
        // The scissor box also limits glClear, so an enabled one could leave part of the map
        // uncleared. The depth mask below matters for the same reason.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes the stored depths away from the light, more on slopes, so that a surface does not
        // shade itself through rounding. This adds to the bias and the normal offset that
        // UseVariant applies at lookup. It must be off again before the cameras draw, or their
        // depths would shift too.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depthProgram);
        glUniformMatrix4fv(depthViewProjection, 1, GL_FALSE, &frame.shadowViewProjection[0][0]);
        // Closed shapes cast through their faces toward the light alone (half the triangles to
        // fill); double-sided ones through both. The light's view keeps the meshes' winding.
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        // A value that no real set of flags is expected to have, so that the first batch sets the
        // culling state.
        uint32_t lastFlags = ~0u;
        for (uint32_t i = 0; i < frame.shadowBatchCount; ++i) {
            const DrawBatch& batch = frame.batches[frame.firstShadowBatch + i];
            if (batch.flags != lastFlags) {
                if (batch.flags & kDrawDoubleSided) glDisable(GL_CULL_FACE);
                else glEnable(GL_CULL_FACE);
                lastFlags = batch.flags;
            }
            DrawBatchGeometry(batch, "shadow");
        }
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Draws one camera: framebuffer and clear, then the mesh batches in the given order, then the
    // particles. The order of the batches is the caller's; state is changed only where
    // neighbouring batches differ, so sorting them by variant, flags and texture saves work
    // without changing this code.
    void DrawCamera(const RenderFrame& frame, const CameraPass& pass) {
        if (!shadowTexture) EnsureShadowMap(256);  // a valid sampler even without shadows
        GLuint framebuffer = 0;
        if (pass.target) {
            // The target must be a render target, as Prepare gives a framebuffer to those only.
            // Prepare puts the old framebuffer binding back, so the bind below is still needed.
            GpuTexture& target = Prepare(*pass.target);
            framebuffer = target.framebuffer;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        // glClear ignores the viewport but obeys the scissor box. With two cameras side by side,
        // the second would otherwise wipe the picture of the first.
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        glDepthMask(GL_TRUE);
        if (pass.clear == static_cast<uint8_t>(CameraClear::SolidColor)) {
            Color clear = pass.clearColor;
            if (frame.grey > 0.0f) {  // the background turns grey with the scene
                // Same weights and blend as the shaders' grey step, so background and meshes fade
                // together. Pure red at a grey of 0.5 has luma 0.299 and becomes about (0.65,
                // 0.15, 0.15).
                const float luma = 0.299f * clear.r + 0.587f * clear.g + 0.114f * clear.b;
                clear = Color(clear.r + (luma - clear.r) * frame.grey, clear.g + (luma - clear.g) * frame.grey,
                              clear.b + (luma - clear.b) * frame.grey, clear.a);
            }
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            // The stencil too: clearing depth alone would have to keep the stencil bits packed beside it.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else if (pass.clear == static_cast<uint8_t>(CameraClear::DepthOnly)) {
            // Keeps the colours of earlier passes, so this camera draws on top of them whatever
            // their depth. Other clear modes clear nothing.
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The view flips z (the camera looks along +Z), which turns the screen winding over.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);

        const Matrix4 viewProjection = pass.projection * pass.view;
        // A new serial makes the stamps in the programs out of date, so UseVariant uploads this
        // pass's uniforms the first time each program is used in it. The three fields below are
        // where it reads them from.
        ++passSerial;
        passFrame = &frame;
        passCamera = &pass;
        passViewProjection = viewProjection;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // A sampler object overrides the texture's own filter and comparison settings on this
        // unit. That is how two cameras can read the same map in different ways.
        glBindSampler(1, shadowSamplers[pass.sharpShadows ? 1 : 0]);

        uint32_t lastFlags = ~0u;
        int lastVariant = -1;
        // Null is a real value here (a batch without a texture), so an address no texture can have
        // marks "nothing bound yet". It is only compared, never followed.
        const Texture* lastTexture = reinterpret_cast<const Texture*>(1);
        MeshProgram* program = nullptr;
        for (uint32_t i = 0; i < pass.batchCount; ++i) {
            const DrawBatch& batch = frame.batches[pass.firstBatch + i];
            int variant = VariantOf(batch, frame.softShadows, frame.grey > 0.0f, pass.lightCount);
            if (variant != lastVariant) {
                program = &UseVariant(variant);
                lastVariant = variant;
                // The alpha and tiling uniforms belong to the program, so after a switch they must
                // be set again even if the texture stays the same.
                lastTexture = reinterpret_cast<const Texture*>(1);
            }
            if (batch.flags != lastFlags) {
                ApplyFlags(batch.flags);
                lastFlags = batch.flags;
            }
            if (batch.texture != lastTexture) {
                BindTexture(batch.texture);
                glUniform1f(program->alphaTexture,
                            batch.texture && batch.texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f);
                // VariantOf sets kWorldUV only for a batch with a texture whose worldMetres is
                // above 0, which is what permits the access and the division. A texture laid over
                // 2 metres gives a tiling of 0.5, one copy every two metres.
                if (variant & kWorldUV) glUniform1f(program->worldTiling, 1.0f / batch.texture->worldMetres);
                lastTexture = batch.texture;
            }
            // Set for each textured batch and not cached, because two batches can share a texture
            // and still place it differently.
            if (batch.texture && program->uvTransform >= 0)
                glUniform4f(program->uvTransform, batch.uvTransform.x, batch.uvTransform.y, batch.uvTransform.z,
                            batch.uvTransform.w);
            DrawBatchGeometry(batch);
            EndPieceIfFull(frame);
        }
        // The last batch may have left depth writes off or blending on. Both are put back so that
        // the next clear and draws start from a known state.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        if (pass.particleBatchCount > 0) DrawParticles(frame, pass, viewProjection);
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
    }

    // The particle program that turns its colours grey, compiled on first use (the plain one if
    // it does not compile).
    ParticleProgram& GreyParticles() {
        // A failed compile is remembered in greyParticlesFailed, so it is tried and logged once
        // and not on each frame.
        ParticleProgram& p = particles[1];
        if (!p.id && !greyParticlesFailed) {
            p.id = Link(kParticleVertex, kParticleFragment, "#define GREY\n");
            if (p.id) p.Locate();
            else greyParticlesFailed = true;
        }
        return p.id ? p : particles[0];
    }

    // Bits that make up an index into meshVariants. Seven switches and three bits for the light
    // count give 1024 slots. Lit and textured with two point lights is 1 + 8 + 2 * 128 = 265, and
    // PointLightSlots gets the 2 back out of it. A new switch needs a free bit, a larger count and
    // a matching define in VariantProgram.
    enum Variant {
        kLit = 1,
        kShadows = 2,
        kFog = 4,
        kTextured = 8,
        kSoftShadows = 16,
        kGrey = 32,
        kWorldUV = 64,
        // Three bits: how many point lights the variant adds up (0 to kMaxPassLights).
        kPointLightShift = 7,
        kPointLightBits = 7 << kPointLightShift,
        kVariantCount = 1024
    };
    static_assert(kMaxPassLights <= 7);
    static int PointLightSlots(int variant) { return (variant & kPointLightBits) >> kPointLightShift; }

    // Works out which shader features a batch needs from its flags, its texture and the frame.
    // Features that would have no effect are left out, so that fewer variants are compiled and
    // switched between.
    static int VariantOf(const DrawBatch& batch, bool softShadows, bool grey, int pointLights) {
        int variant = grey ? kGrey : 0;
        if (batch.flags & kDrawLit) variant |= kLit;
        // Unlit batches ignore point lights. The count is capped at kMaxPassLights, so it fits its
        // three bits (see the assertion above); lights past the cap are not drawn.
        if ((batch.flags & kDrawLit) && pointLights > 0)
            variant |= std::min(pointLights, static_cast<int>(kMaxPassLights)) << kPointLightShift;
        if (batch.texture && batch.texture->worldMetres > 0.0f) variant |= kWorldUV;
        // Shadows are asked for only together with lighting, since they work by taking away direct
        // light and an unlit batch has none. Soft shadows come on top of the shadow bit, because
        // SOFT_SHADOWS alone does nothing in the shader.
        if ((batch.flags & kDrawLit) && (batch.flags & kDrawReceiveShadows)) variant |= softShadows ? kShadows | kSoftShadows : kShadows;
        if (batch.flags & kDrawFog) variant |= kFog;
        if (batch.texture) variant |= kTextured;
        return variant;
    }

    // The program of a variant, compiled on first use (the plain one if it does not compile).
    MeshProgram& VariantProgram(int variant) {
        MeshProgram& p = meshVariants[variant];
        if (!p.id && !variantFailed[variant]) {
            std::string defines;
            if (variant & kLit) defines += "#define LIT\n";
            if (variant & kShadows) defines += "#define SHADOWS\n";
            if (variant & kFog) defines += "#define FOG\n";
            if (variant & kTextured) defines += "#define TEXTURED\n";
            if (variant & kSoftShadows) defines += "#define SOFT_SHADOWS\n";
            if (variant & kGrey) defines += "#define GREY\n";
            if (variant & kWorldUV) defines += "#define WORLD_UV\n";
            // The define carries a number, which sets the array sizes and the loop length in the
            // shader. It is left out at 0, as the shader tests with #ifdef and a value of 0 would
            // still count as defined.
            if (const int slots = PointLightSlots(variant)) defines += "#define POINT_LIGHTS " + std::to_string(slots) + "\n";
            p.id = Link(kMeshVertex, kMeshFragment, defines);
            if (p.id) p.Locate();
            else variantFailed[variant] = true;
        }
        return p.id ? p : meshVariants[0];
    }

    // Makes the variant current with this camera pass's uniforms set.
    MeshProgram& UseVariant(int variant) {
        // May be the plain program if the variant failed to compile. Its stamp and locations then
        // apply, and uniforms it lacks are ignored by GL.
        MeshProgram& p = VariantProgram(variant);
        glUseProgram(p.id);
        // Batches that alternate between two variants pay for the uniforms once per program and
        // pass; after that the switch costs just the glUseProgram above, which must also come
        // before the uniform calls because they act on the current program.
        if (p.pass == passSerial) return p;
        p.pass = passSerial;
        const RenderFrame& frame = *passFrame;
        const CameraPass& pass = *passCamera;
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &passViewProjection[0][0]);
        // Clip space to texture space ([-1, 1] to [0, 1]), the depth pulled toward the light by the bias.
        Matrix4 toTexture(0.5f);
        // Replaces the whole last column, including the 0.5 in its corner, so w stays 1 and the
        // vertex shader can use xyz without dividing. A depth of 0 in clip space becomes 0.5 minus
        // the bias.
        toTexture[3] = Vector4(0.5f, 0.5f, 0.5f - frame.shadowBias, 1.0f);
        const Matrix4 worldToShadowMap = toTexture * frame.shadowViewProjection;
        glUniformMatrix4fv(p.shadowTexture, 1, GL_FALSE, &worldToShadowMap[0][0]);
        glUniform1i(p.texture, 0);
        glUniform1i(p.shadowMap, 1);
        glUniform3f(p.lightDirection, frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
        // With no light in the frame the colour is black, so lit variants show the ambient part
        // alone and need no variant of their own.
        SetColor3(p.lightColor, frame.hasLight ? frame.lightColor : Color::Black());
        SetColor3(p.ambientSky, frame.ambientSky);
        SetColor3(p.ambientGround, frame.ambientGround);
        SetColor3(p.fogColor, frame.fogColor);
        // The vertex shader divides by end minus start. Equal values, say 10 and 10, become 10 and
        // 10.001: a sudden edge instead of a division by zero.
        glUniform2f(p.fogRange, frame.fogStart, std::max(frame.fogEnd, frame.fogStart + 1e-3f));
        glUniform3f(p.cameraPosition, pass.position.x, pass.position.y, pass.position.z);
        glUniform1f(p.shadowStrength, frame.shadowStrength);
        const float texel = frame.shadows && shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f;
        glUniform2f(p.shadowTexel, texel, texel);
        // A small push along the normal keeps lit faces out of their own shadow.
        glUniform1f(p.normalOffset, 0.02f);
        glUniform1f(p.grey, frame.grey);
        // The location test skips this when the plain program stands in for a variant with lights,
        // as it has no such arrays.
        if (const int slots = std::min(PointLightSlots(variant), pass.lightCount); slots > 0 && p.pointPosition >= 0) {
            float position[4 * kMaxPassLights] = {}, color[3 * kMaxPassLights] = {};
            for (int i = 0; i < slots; ++i) {
                const PassLight& l = pass.lights[i];
                position[i * 4] = l.position.x, position[i * 4 + 1] = l.position.y, position[i * 4 + 2] = l.position.z;
                // The shader's falloff is (1 - d^2 * this value) squared. For a range of 4 the
                // value is 0.0625; at distance 2 the light keeps 0.75 * 0.75 = 0.56 of its
                // strength, and at 4 none.
                position[i * 4 + 3] = l.inverseRangeSquared;
                color[i * 3] = l.color.r, color[i * 3 + 1] = l.color.g, color[i * 3 + 2] = l.color.b;
            }
            glUniform4fv(p.pointPosition, slots, position);
            glUniform3fv(p.pointColor, slots, color);
            const PassLight& first = pass.lights[0];
            glUniform4f(p.pointSpot, first.direction.x, first.direction.y, first.direction.z, first.outerCosine);
            // With cosines of 0.9 inside and 0.8 outside the scale is 10, so a direction at 0.85
            // gets half the light. The lower limit avoids a division by zero when both are the
            // same and gives a nearly hard edge.
            glUniform1f(p.pointSpotScale, 1.0f / std::max(first.innerCosine - first.outerCosine, 1e-3f));
        }
        return p;
    }

    // Sets culling, blending and depth writes from a batch's flags. Each of the three is set
    // either way, so the result does not depend on the batch before. If both blend flags are set,
    // additive wins.
    void ApplyFlags(uint32_t flags) {
        if (flags & kDrawDoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        if (flags & kDrawAdditive) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else if (flags & kDrawBlend) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that it adds up as coverage. Drawing alpha 0.5 over an
            // opaque pixel gives 0.5 + 0.5 = 1; with the colour factors it would drop to 0.75 and
            // leave a hole in a render target.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask((flags & kDrawNoDepthWrite) ? GL_FALSE : GL_TRUE);
    }

    // Uploads the frame's particle vertices once, for whichever cameras draw them later. Vertices
    // come in groups of four, one group per quad.
    void UploadParticles(const RenderFrame& frame) {
        const size_t quads = frame.particleVertices.size() / 4;
        if (quads == 0) return;
        // Must be bound before the index buffer is refilled below, since the element binding goes
        // to the current vertex array.
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.particleVertices.size() * sizeof(ParticleVertex)),
                     frame.particleVertices.data(), GL_STREAM_DRAW);
        // The index pattern is the same for any set of quads, so it is rebuilt only when more are
        // needed than ever before. At least doubling keeps that rare: from 100 quads, a need for
        // 120 makes room for 200 and a need for 500 makes room for 500.
        if (quads > particleQuadCapacity) {
            size_t capacity = std::max<size_t>(quads, particleQuadCapacity * 2);
            std::vector<uint32_t> indices(capacity * 6);
            for (size_t q = 0; q < capacity; ++q) {
                uint32_t b = static_cast<uint32_t>(q * 4);
                uint32_t* i = &indices[q * 6];
                // Two triangles, 0-1-2 and 0-2-3, so the four vertices must go round the quad in
                // order. Quad 3 uses vertices 12 to 15.
                i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                         indices.data(), GL_STATIC_DRAW);
            particleQuadCapacity = capacity;
        }
        glBindVertexArray(0);
    }

    // Draws this camera's particle batches after its meshes, in the order given. The vertices are
    // already on the GPU; the camera's right and up vectors turn the quads toward it here.
    void DrawParticles(const RenderFrame& frame, const CameraPass& pass, const Matrix4& viewProjection) {
        // The grey variant only while the scene is being turned grey: nothing to pay otherwise.
        ParticleProgram& program = frame.grey > 0.0f ? GreyParticles() : particles[0];
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(program.right, pass.right.x, pass.right.y, pass.right.z);
        glUniform3f(program.up, pass.up.x, pass.up.y, pass.up.z);
        glUniform1i(program.texture, 0);
        glUniform1f(program.grey, frame.grey);
        glDisable(GL_CULL_FACE);
        // Particles are tested against the scene's depth but do not write their own, so solid
        // objects hide them while overlapping quads do not cut each other out.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBindVertexArray(particleVao);
        for (uint32_t i = 0; i < pass.particleBatchCount; ++i) {
            const ParticleBatch& batch = frame.particleBatches[pass.firstParticleBatch + i];
            if (batch.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            BindTexture(batch.texture);
            glUniform1f(program.alphaTexture, batch.texture && batch.texture->Format() == TextureFormat::Alpha8 ? 1.0f : 0.0f);
            counter.Begin("particles", passIndex, batch.additive ? kDrawAdditive : kDrawBlend,
                          batch.texture ? batch.texture->Id() : 0, batch.quadCount * 2, 1);
            // The offset is in bytes into the shared index buffer: six 4-byte indices a quad, so a
            // batch starting at quad 10 begins at byte 240.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
            counter.End();
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Draws the interface over the finished window, in list order and without a depth test, so
    // later commands cover earlier ones. Positions are pixels counted from the bottom-left: at a
    // width of 800 an x of 200 becomes -0.5 in clip space, and the scissor box uses the same
    // origin.
    void DrawInterface(const DrawList2D& list) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Uniforms belong to a program, so the screen size is set on both variants up front; the
        // loop can then switch between them freely.
        glUseProgram(plainInterfaceProgram);
        glUniform2f(plainInterfaceScreen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        glUseProgram(interfaceProgram);
        glUniform2f(interfaceScreen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        glUniform1i(glGetUniformLocation(interfaceProgram, "uTexture"), 0);
        GLuint current = interfaceProgram;
        glBindVertexArray(interfaceVao);
        glBindBuffer(GL_ARRAY_BUFFER, interfaceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex2D)),
                     list.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, interfaceIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                     list.Indices().data(), GL_STREAM_DRAW);
        for (const DrawCommand2D& command : list.Commands()) {
            if (command.indexCount == 0) continue;
            // A clip rectangle with no width or no height means "not clipped", not "nothing
            // visible". The box is in whole pixels: position is cut down and size is rounded, so a
            // width of 99.6 becomes 100.
            if (command.clip.width > 0.0f && command.clip.height > 0.0f) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(command.clip.x), static_cast<GLint>(command.clip.y),
                          static_cast<GLsizei>(command.clip.width + 0.5f), static_cast<GLsizei>(command.clip.height + 0.5f));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // Plain colour needs no texture fetch (the white texture would change nothing).
            const GLuint wanted = command.texture ? interfaceProgram : plainInterfaceProgram;
            if (wanted != current) {
                glUseProgram(wanted);
                current = wanted;
            }
            if (command.texture) BindTexture(command.texture);
            counter.Begin("interface", -1, kDrawBlend, command.texture ? command.texture->Id() : 0,
                          command.indexCount / 3, 1);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
            counter.End();
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        // Depth writes are turned on again because glClear obeys the mask; left off, a later depth
        // clear would do nothing.
        glDepthMask(GL_TRUE);
    }

    // Indexed by the bits of Variant; slot 0 is the plain program. Slots are filled on demand, so
    // most of a run's lookups find a program or a 0 that triggers the compile.
    MeshProgram meshVariants[kVariantCount];
    // Marks variants that did not compile, so that VariantProgram goes straight to the plain one
    // instead of compiling and logging again for each batch.
    bool variantFailed[kVariantCount] = {};
    uint64_t passSerial = 0;
    // Set by DrawCamera for UseVariant and meaningful only while that pass is drawn. They point at
    // the caller's frame, which the renderer does not own.
    const RenderFrame* passFrame = nullptr;
    const CameraPass* passCamera = nullptr;
    Matrix4 passViewProjection{1.0f};
    GLuint depthProgram = 0, interfaceProgram = 0, plainInterfaceProgram = 0;
    GLint depthViewProjection = -1, interfaceScreen = -1, plainInterfaceScreen = -1;
    ParticleProgram particles[2];  // plain, grey
    bool greyParticlesFailed = false;
    GLuint instanceBuffer = 0, whiteTexture = 0;
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    GLuint shadowSamplers[2] = {};  // the 2 x 2 filter, the nearest comparison
    bool softwareRasteriser = false;
    int64_t pieceSoFar = 0;  // triangles drawn since the last flush
    int shadowSize = 0;
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    // How many quads the particle index buffer covers; it only grows.
    size_t particleQuadCapacity = 0;
    GLuint interfaceVao = 0, interfaceVbo = 0, interfaceIbo = 0;
    // Keyed by the id of the source object. References returned by Prepare stay valid while other
    // entries are added, as an unordered_map does not move its elements, but end when
    // ReleaseUnused erases the entry.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::vector<uint64_t> releasedMeshes, releasedTextures;
    // Working memory for mesh and texture uploads, kept between calls so that a dynamic mesh does
    // not allocate on each update. The contents mean nothing outside Prepare.
    std::vector<float> scratch;
    std::vector<uint8_t> flipped;
    int screenWidth = 1, screenHeight = 1;
    bool reportedError = false;
    DrawCounter counter;
    int passIndex = -1;  // the camera pass being drawn (the counter's label)
};

}  // namespace

// Needs a current GL context, because building the object already queries GL. Returns null if Init
// fails, after deleting the half-built renderer, so the caller must check the result before using
// it.
std::unique_ptr<Renderer> CreateGlRenderer() {
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init()) {
        Log::Error("render: the OpenGL ES 3.0 renderer cannot start; nothing will be drawn");
        return nullptr;
    }
    return renderer;
}

}  // namespace engine
