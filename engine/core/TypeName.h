#pragma once
// Type names for messages and for the tables that name component types.

#include <string>
#include <typeinfo>

namespace engine {

// The demangled name of `type`, namespaces included ("game::MainState").
std::string DemangledName(const std::type_info& type);
// The bare class name: namespaces, enclosing classes or functions and template arguments removed
// ("game::MainState" -> "MainState", "Pool<int>" -> "Pool").
std::string ClassNameOf(const std::type_info& type);

}  // namespace engine
