#pragma once
// Material: how a surface is drawn. A base colour ("_Color"), named colour properties (the painted
// parts of a model take "_MaskedColor" instead of the base colour; without it they keep the base
// colour), a main texture with offset and scale, and a shader that is lit (sun, ambient, fog,
// shadows) or unlit. Materials are shared between renderers; a renderer
// makes its own copy on demand (MeshRenderer::material()).

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// A named shader of the renderer: "ZRacer/Lit", "ZRacer/Unlit" or "ZRacer/Particle".
class Shader {
public:
    // The shader of that name, or nullptr (logged) when there is none.
    static std::shared_ptr<Shader> Find(const std::string& name);
    const std::string& name() const { return m_name; }
    bool lit() const { return m_lit; }
    bool transparent() const { return m_transparent; }

    Shader(std::string name, bool lit, bool transparent)
        : m_name(std::move(name)), m_lit(lit), m_transparent(transparent) {}

private:
    std::string m_name;
    bool m_lit;
    bool m_transparent;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr, glm::vec4 color = glm::vec4(1.0f));
    // A lit or unlit material of one colour (RGBA 0..1).
    static std::shared_ptr<Material> Lit(glm::vec4 color, std::string name = "Lit");
    static std::shared_ptr<Material> Unlit(glm::vec4 color, std::string name = "Unlit");
    // A copy: "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string name = "Material";
    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    // nullptr keeps the current shader (logged).
    void SetShader(std::shared_ptr<Shader> shader);

    // "_Color" (the base colour) and any other named colour.
    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(glm::vec4 c) { SetColor("_Color", c); }
    void SetColor(const std::string& property, glm::vec4 c) { m_colors[property] = c; }
    // The named colour; white when it was never set.
    glm::vec4 GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const { return m_colors.count(property) > 0; }

    TexturePtr mainTexture;
    glm::vec2 mainTextureOffset{0.0f};  // uv units, added after the scale
    glm::vec2 mainTextureScale{1.0f};
    // Drawn on top of the opaque scene with alpha blending (also implied by a transparent shader).
    bool transparent = false;
    bool castShadows = true;

private:
    std::shared_ptr<Shader> m_shader;
    std::map<std::string, glm::vec4> m_colors;
};

using MaterialPtr = std::shared_ptr<Material>;

// A texture from RGBA pixels (rows bottom first, as GL stores them); uploaded at once when a GL
// context is current, otherwise only its size is kept (headless).
TexturePtr CreateTexture(int width, int height, const std::uint8_t* rgba, bool repeat = true,
                         bool smooth = true);

}  // namespace engine
