/*
 * Maps class names to type information, filled by static registrations and read by States to turn
 * text into a type.
 */
#include "game/app/StateRegistry.h"

#include <map>

namespace game {
namespace {
std::map<std::string, const std::type_info*>& Table() {
    // Built on first use, so static initialisers in other files can register in any order.
    static std::map<std::string, const std::type_info*> table;
    return table;
}
}  // namespace

bool StateRegistry::Register(const std::string& className, const std::type_info& type) {
    Table()[className] = &type;
    return true;
}

const std::type_info* StateRegistry::Find(const std::string& className) {
    auto it = Table().find(className);
    return it == Table().end() ? nullptr : it->second;
}

}  // namespace game
