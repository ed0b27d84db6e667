#pragma once
// Renderer: a component that draws something and has world-space bounds. The render system
// computes its visibility from every camera's frustum each frame (headless too) and sends
// OnBecameVisible / OnBecameInvisible to the components of its object when it changes.

#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class RenderRegistry;
class RenderGrid;
class RenderSystem;

class Renderer : public Component {
public:
    ~Renderer() override;

    // World-space box around what it draws.
    virtual Bounds bounds() const = 0;
    // Seen by at least one camera in the last visibility pass.
    bool isVisible() const { return m_visible; }

    // Every enabled renderer of active objects of the current engine, in enabling order.
    static const std::vector<Renderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

    // Render system internals: sets the visibility and sends the callbacks when it changes.
    void SetVisible(bool visible);

protected:
    // Set by renderers whose bounds change without their transform moving (particles).
    bool m_boundsMoveOnTheirOwn = false;

private:
    friend class RenderGrid;
    friend class RenderSystem;
    enum class GridState : std::uint8_t { None, Cells, Wide };
    bool m_visible = false;
    RenderRegistry* m_registry = nullptr;  // while enabled
    // Where the registry's grid filed it (cells m_cell0..m_cell1 along z), and the marks that let
    // a query and a visibility pass meet it once each.
    GridState m_gridState = GridState::None;
    long long m_cell0 = 0, m_cell1 = 0;
    std::uint32_t m_gridMark = 0;
    std::size_t m_watchIndex = 0;
    std::uint32_t m_seenPass = 0;
};

class MeshRenderer final : public Renderer {
public:
    MeshPtr mesh;
    bool castShadows = true;
    // A cheaper look for a distant camera: when the centre of the renderer's bounds is more than
    // `farDistance` metres from a camera, that camera draws `farMesh` instead of `mesh` (nothing
    // when it is null). 0 draws `mesh` at any distance. Bounds and shadows always use `mesh`
    // (the shadows fall only near the camera).
    MeshPtr farMesh;
    float farDistance = 0.0f;

    // The renderer's material as shared with others (its own copy once material() was called).
    const MaterialPtr& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(MaterialPtr m) {
        m_material = std::move(m);
        m_ownsInstance = false;
    }
    // The renderer's own copy, made on the first call, so that changing it (painting one car)
    // changes no other renderer. nullptr when there is no material.
    const MaterialPtr& material();
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }

    Bounds bounds() const override;

private:
    MaterialPtr m_material;
    bool m_ownsInstance = false;
    // World bounds as of the mesh version and transform world version they were made from:
    // visibility, shadows and every camera ask each frame, most renderers never move.
    mutable Bounds m_bounds;
    mutable const Mesh* m_boundsMesh = nullptr;
    mutable std::uint64_t m_boundsMeshVersion = 0, m_boundsWorldVersion = 0;
};

}  // namespace engine
