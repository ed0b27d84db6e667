/*
 * Passes the type straight to the engine's ClassNameOf and adds nothing itself.
 */
#include "game/app/TypeName.h"

#include "engine/core/TypeName.h"

namespace game {

std::string ClassNameOf(const std::type_info& type) {
    return engine::ClassNameOf(type);
}

}  // namespace game
