#pragma once
// ReApplyShaders: before its first frame, rebinds the shader of every shared material of the
// renderers in its object and children to the renderer's shader of the same name (materials made
// elsewhere keep pointing at the running renderer's own shaders).

#include "engine/core/Component.h"

namespace game {

class ReApplyShaders : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
