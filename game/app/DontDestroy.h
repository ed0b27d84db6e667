#pragma once
// DontDestroy: keeps its object (its root, for a child) alive across scene loads.

#include "engine/core/Component.h"

namespace game {

class DontDestroy : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
