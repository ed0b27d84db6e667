#pragma once
// RenderRegistry: the cameras, renderers and lights of one engine that are enabled on active
// objects. Each engine has its own, made on first use and gone with the engine, so what one run
// (one test) enabled is never seen by the next. The components enter it in OnEnable and leave it
// in OnDisable or when destroyed.

#include <vector>

#include "engine/render/RenderGrid.h"

namespace engine {

class Engine;
class Camera;
class Renderer;
class Light;

class RenderRegistry {
public:
    static RenderRegistry& Of(Engine& engine);
    // The current engine's registry, or nullptr (no engine, or nothing registered yet).
    static RenderRegistry* Current();

    std::vector<Camera*> cameras;      // in enabling order
    std::vector<Renderer*> renderers;  // in enabling order
    RenderGrid grid;                   // the same renderers filed along z
    std::vector<Renderer*> visible;    // the renderers whose isVisible() is true
    // Renderers that left while the visibility pass was sending its callbacks (so it skips them).
    std::vector<const Renderer*> leftDuringCallbacks;
    bool inVisibilityCallbacks = false;
    // In the order of their objects' creation (and of the components on one object), so the main
    // light is the one a scan of the scene would find first.
    std::vector<Light*> lights;

    void Add(Light* light);
    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
};

}  // namespace engine
