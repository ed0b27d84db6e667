/*
 * Looks up shaders by name, keeps a material's colours by property name and uploads pixels as
 * textures. A Shader here is a name with two flags and holds no GL state, so materials can be made
 * without a context; CreateTexture is the one place that calls GL.
 */
#include "engine/render/Material.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    // Built on the first call and kept for the run, so equal names give the same shared object.
    static const std::map<std::string, std::shared_ptr<Shader>> shaders = {
        {"ZRacer/Lit", std::make_shared<Shader>("ZRacer/Lit", true, false)},
        {"ZRacer/Unlit", std::make_shared<Shader>("ZRacer/Unlit", false, false)},
        {"ZRacer/Particle", std::make_shared<Shader>("ZRacer/Particle", false, true)},
    };
    const auto it = shaders.find(name);
    if (it == shaders.end()) {
        log::Errorf("Shader.Find: no shader named \"{}\"", name);
        return nullptr;
    }
    return it->second;
}

// A null shader becomes the lit one, and SetShader refuses null later.
Material::Material(std::shared_ptr<Shader> shader, glm::vec4 color)
    : m_shader(shader ? std::move(shader) : Shader::Find("ZRacer/Lit")) {
    m_colors["_Color"] = color;
}

std::shared_ptr<Material> Material::Lit(glm::vec4 color, std::string name) {
    auto m = std::make_shared<Material>(Shader::Find("ZRacer/Lit"), color);
    m->name = std::move(name);
    return m;
}

std::shared_ptr<Material> Material::Unlit(glm::vec4 color, std::string name) {
    auto m = std::make_shared<Material>(Shader::Find("ZRacer/Unlit"), color);
    m->name = std::move(name);
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    // The colours are copied, while shader and texture are shared pointers to the same objects.
    // Cloning a clone adds the suffix again.
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        log::Errorf("Material {}: no shader given; the shader stays {}", name,
                    m_shader ? m_shader->name() : "none");
        return;
    }
    m_shader = std::move(shader);
}

glm::vec4 Material::GetColor(const std::string& property) const {
    // A lookup with find adds no entry, so asking for a colour does not make HasProperty true.
    const auto it = m_colors.find(property);
    return it == m_colors.end() ? glm::vec4(1.0f) : it->second;
}

TexturePtr CreateTexture(int width, int height, const std::uint8_t* rgba, bool repeat, bool smooth) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    if (!GlContextCurrent() || width <= 0 || height <= 0 || !rgba) return t;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. This setting belongs to the context and stays at 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Must follow the upload, as it derives the smaller levels from level 0; the smooth minifying
    // filter reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    t->glId = id;
    return t;
}

}  // namespace engine
