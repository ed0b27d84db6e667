#pragma once
// Class names as the game's messages show them: the bare class name without namespaces or
// template decorations ("game::MainState" -> "MainState").

#include <string>
#include <typeinfo>

namespace game {

// The demangled name of `type` with every namespace qualifier removed.
std::string ClassNameOf(const std::type_info& type);

template <class T>
const std::string& ClassName() {
    static const std::string name = ClassNameOf(typeid(T));
    return name;
}

}  // namespace game
