#pragma once
// The game's own state classes by class name, so that a state can be named in text (the start
// state in StatesStarter) and changed to. Each state class registers itself next to its definition:
//
//   ZR_REGISTER_STATE(MainState);   // in MainState.cpp

#include <string>
#include <typeinfo>

#include "game/app/TypeName.h"

namespace game {

class StateRegistry {
public:
    // Records `type` under its bare class name; a later registration of the same name wins.
    static bool Register(const std::string& className, const std::type_info& type);
    template <class T>
    static bool Register() {
        return Register(ClassName<T>(), typeid(T));
    }
    // The class with that name, or nullptr.
    static const std::type_info* Find(const std::string& className);
};

}  // namespace game

#define ZR_DETAIL_STATE_CONCAT2(a, b) a##b
#define ZR_DETAIL_STATE_CONCAT(a, b) ZR_DETAIL_STATE_CONCAT2(a, b)
#define ZR_REGISTER_STATE(Class)                                                                \
    [[maybe_unused]] static const bool ZR_DETAIL_STATE_CONCAT(zr_state_registered_, __LINE__) = \
        ::game::StateRegistry::Register<Class>()
