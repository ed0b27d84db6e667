#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Light* Light::main() {
    Engine* e = Engine::Current();
    return e ? e->FindObjectOfType<Light>() : nullptr;
}

glm::vec3 Light::direction() const {
    return transform()->forward();
}

RenderSettings& RenderSettings::Get() {
    static RenderSettings* settings = [] {
        auto* s = new RenderSettings();
        Engine::AddTeardownHook([s] { *s = RenderSettings{}; });
        return s;
    }();
    return *settings;
}

}  // namespace engine
