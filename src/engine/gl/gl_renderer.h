#pragma once
// Draws a world with OpenGL 3.3: every enabled camera (lowest depth first) clears to its
// background colour and draws the renderers on its culling layers, opaque ones first, then
// transparent ones back to front; then the 2D canvases on top. In stereo the cameras draw once
// per eye into eye textures, which the lens pass puts side by side on the screen.
//
// A renderer counts as transparent when its material's render queue is above 2500, when it
// is faded ("_Alpha" or the colour's alpha below 1), or when it is a sprite or text. Transparent
// draws blend and do not write depth, so what is behind them shows through.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gl/font_atlas.h"
#include "engine/gl/gl_calls.h"
#include "engine/gl/gl_resources.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/text_mesh_layouts.h"
#include "engine/gl/visibility.h"
#include "engine/render/color.h"
#include "engine/vr/vr_display.h"

namespace engine {
class World;
class Camera;
class Canvas;
class Renderer;
class Material;
class Graphic;
class GameObject;
}  // namespace engine

namespace engine::gl {

struct FrameStats {
    int drawCalls = 0;
    int skipped = 0;  // renderers left out: they could not change a pixel
    int cameras = 0;
    int eyes = 1;
    int textLayouts = 0;        // text meshes laid out anew (their text or its shape changed)
    int depthTested = 0;        // views drawn with a depth buffer (the others needed none)
    int64_t meshTriangles = 0;  // triangles of meshes sent to GL (runs out of view left out)
    uint64_t glCalls = 0;       // GL calls the frame's Render issued
};

// The OpenGL objects the renderer holds now, so a long run can see whether they come back to
// where they were.
struct ResourceCounts {
    int64_t textures = 0;  // uploaded textures, the white one, the font atlas, eye targets
    int64_t buffers = 0;   // vertex and index buffers of meshes, the streaming pair, the lens fan
    int64_t programs = 0;  // linked shader programs
    int64_t framebuffers = 0;  // eye targets of the stereo view
};

// One eye of a headset: the framebuffer it is drawn into, and how it sees. The runtime gives
// both; the renderer adds no lens pass, as the runtime distorts for its own lenses.
struct EyeView {
    GLuint framebuffer = 0;
    int width = 0, height = 0;
    // Scene transform from the head (each camera's own place) to the eye's.
    Mat4 headToEye{1};
    // Tangents of the view's left and bottom edges, and of its right and top ones.
    Vec2 tanMin{-1, -1}, tanMax{1, 1};
};

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current OpenGL 3.3 context. False with error when the unlit look, which every
    // other falls back to, does not build; the rest are built when first drawn.
    bool Init(std::string& error);

    // Draws into the default framebuffer of width x height pixels.
    void Render(World& world, int width, int height, const RenderOutput& output);
    // Draws every camera once per eye into each eye's framebuffer; 2D canvases are not drawn.
    void RenderEyes(World& world, const EyeView* eyes, int count);
    const FrameStats& stats() const { return _stats; }

    // The default framebuffer's pixels as RGBA rows, top row first (as a PNG wants them).
    static void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);

    FontAtlas& fonts() { return _fonts; }
    // The GPU copies of textures and meshes (Init made them).
    GlResources& resources() { return *_resources; }
    ResourceCounts resourceCounts() const;

  private:
    struct Item {
        Renderer* renderer;
        Mat4 model;
        float distance;
        float sortDepth;  // opaque: the box's far side, so a floor or a sky around it goes last
        int queue;
        int order;
        bool transparent;
        bool blends;     // transparent, or what it draws may carry alpha
        bool fillsView;  // an opaque quad over the whole view
        bool hidden;     // wholly behind such a quad
        float nearest;   // view depth of its nearest point (-inf when unknown)
        float farthest;  // for a quad over the view: view depth of its farthest corner
    };
    struct EyeTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct View {
        Mat4 view;
        Mat4 proj;
        Vec3 position;
        int x, y, width, height;  // viewport in pixels of the target
        int eye = -1;             // -1 mono, 0 left, 1 right
    };

    void DrawCameras(World& world, int width, int height, const RenderOutput& output, int eye,
                     const Vec2& tanMin, const Vec2& tanMax);
    void DrawScene(World& world, Camera& camera, const View& view);
    // Clears the view as its camera says, the depth only when the view tests it.
    void ClearView(const Camera& camera, const View& view, bool depth);
    // The renderer's box in the world; false when it has none (text, no mesh).
    static bool LocalBox(Renderer& r, WorldBox& box, const Mat4& model);
    void HideBehindFullViewQuads();
    void SetLights(World& world, const Vec3& cameraPos, int eye);
    void DrawItem(const Item& item, const View& view);
    // The look a material asks for (ApplyMaterial builds the program a draw needs); unknown
    // names and looks that did not build (each logged once) and no material draw unlit.
    GlShader& ShaderFor(const Material* material);
    // What the look declares (blending, opacity) without building its program.
    const ShaderDefinition& LookFor(const Material* material);
    // The look's own entry, or null for an unknown name (logged once).
    GlShader* FindShader(const std::string& name);
    // Builds s when it has not been tried; false when it does not build (logged once).
    bool EnsureBuilt(GlShader& s);
    // The look's program for one key, built on first use; null when it does not build (the
    // look is then marked failed, logged once).
    GlShader* Variant(GlShader& look, uint32_t key);
    // The text look and the lens program, built on first use; false when they do not build.
    bool EnsureTextShader();
    bool EnsureColorTextShader();
    // Draws a text's colour glyphs (emoji), moved by shift, after its coverage glyphs.
    void DrawColorGlyphs(const std::vector<GlyphQuad>& quads, Vec2 shift, const Material* m,
                         const Color& tint, const Mat4& model, const Mat4& viewProj);
    bool EnsureLens();
    // Takes up registrations since the last frame: changed and unregistered looks are dropped
    // (a changed one is built again when next drawn), new ones wait for their first draw.
    // The look's program that also cuts by a 2D image's fill amount, built on first use.
    GlShader& FilledVariant(GlShader& shader);
    void SyncShaders();
    void Use(GlShader& shader);
    // Selects shader and sets the material's properties on it (tint multiplies "_Color").
    // solid: the draw gives alpha 1 everywhere (Item::blends is false), so its program drops
    // nothing, which lets the rasteriser test depth before it shades.
    void ApplyMaterial(GlShader& shader, const Material* material, const Color& tint,
                       GLuint mainTexOverride, bool overrideTex, bool solid = false);
    void DrawCanvases(World& world, int width, int height);
    void DrawGraphic(Graphic& g, float scale);
    void DrawGraphicsOf(GameObject& obj, float scale);
    void EnsureEye(EyeTarget& eye, int width, int height);
    void LensPass(int width, int height, const RenderOutput& output, const Vec2& tanMin,
                  const Vec2& tanMax);
    void QuadVertices(const Vec2& min, const Vec2& max, const Vec2& uvMin, const Vec2& uvMax,
                      const Color& color);
    void SetModel(const Mat4& model, const Mat4& viewProj);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ShaderMap =
        std::unordered_map<std::string, std::unique_ptr<GlShader>, NameHash, std::equal_to<>>;
    struct PassLights {
        float ambient[3] = {};
        float reflection = 0;
        float cameraPos[3] = {};
        float eye[2] = {0, 0};  // which eye (0 left, 1 right), and 1 while drawing a stereo pair
        int count = 0;
        float pos[kMaxLights * 4] = {};
        float dir[kMaxLights * 3] = {};
        float color[kMaxLights * 3] = {};
        float range[kMaxLights] = {};
    };

    bool _ready = false;
    const Mat4* _headToEye = nullptr;  // the eye being drawn by RenderEyes
    ShaderMap _builtinShaders;
    ShaderMap _registeredShaders;
    uint64_t _libraryRevision = 0;
    GlShader _textShader;
    GlShader _colorTextShader;
    GlShader* _unlitShader = nullptr;  // its program for key 0 is built at the start
    GlShader* _current = nullptr;
    PassLights _passLights;
    Mat4 _canvasProj{1};
    float _canvasWidth = 0, _canvasHeight = 0;
    uint64_t _passStamp = 0;
    LensProgram _lens;
    bool _lensFailed = false;
    GLuint _lensVao = 0;
    GLuint _lensVbo = 0;  // the lens outline's fan
    std::unique_ptr<GlResources> _resources;
    FontAtlas _fonts;
    EyeTarget _eyes[2];
    FrameStats _stats;
    int64_t _frames = 0;
    // The target's depth holds this frame's draws (or a clear): false until a view that tests
    // depth clears it.
    bool _depthCleared = false;

    std::vector<Item> _items;  // reused every frame
    // One draw's property values, resolved before its program is picked.
    std::vector<float> _floatValues;
    std::vector<Color> _colorValues;
    std::vector<GLuint> _textureIds;
    std::vector<Camera*> _cameras;
    std::vector<Canvas*> _canvases;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    TextLayout _layout;
    TextMeshLayouts _textMeshLayouts;
    std::unordered_set<std::string> _warnedShaders;
};

}  // namespace engine::gl
