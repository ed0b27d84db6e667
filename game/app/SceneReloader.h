#pragma once
// SceneReloader: reloads the active scene from scratch. A test screen creates a fresh object with
// this component; when it starts it keeps itself across the loads, goes through the scene "Empty"
// (0.1 s of game time), empties the dependency registry, loads the remembered scene, and removes
// itself 1 s later.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace game {

class SceneReloader : public engine::Component {
public:
    void Start() override;
    const std::string& sceneName() const { return m_sceneName; }

private:
    engine::Task Reload();
    std::string m_sceneName;
};

}  // namespace game
