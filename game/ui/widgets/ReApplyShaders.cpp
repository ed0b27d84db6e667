/*
 * Looks up each material's shader by name once, at start, and swaps in the result.
 */
#include "game/ui/widgets/ReApplyShaders.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

void ReApplyShaders::Start() {
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::MaterialPtr& m = r->sharedMaterial();
        if (!m || !m->shader()) continue;
        // A name that is not found leaves the material its present shader.
        if (auto shader = engine::Shader::Find(m->shader()->name())) m->SetShader(std::move(shader));
    }
}

}  // namespace game
