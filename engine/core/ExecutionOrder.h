#pragma once
// ExecutionOrder: the written order in which component types run within each phase of a frame
// (Start, FixedUpdate, Update, LateUpdate, OnGUI), like a project's script execution order. Each
// type has an order number: lower runs earlier, a type the table does not name runs at 0, and
// components of equal order run in creation order. So what a component reads in a frame never
// depends on which object happened to be created first.
//
// Types are named by their bare class name ("GameController": namespaces and template arguments
// left out, see ClassNameOf), so one table can name the types of every part of a game, including
// types that are written later. Each engine has its own table; a game fills it at start-up from its
// one list. Changing it at run time re-sorts the engine's lists once, before the next phase runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class ExecutionOrder {
public:
    // Sets the order of the type named `className`; order 0 takes the type out of the table.
    void Set(std::string_view className, int order);
    // The order of a type: its table entry, or 0.
    int Of(std::string_view className) const;
    int Of(const std::type_info& type) const;
    void Clear();

    bool empty() const { return m_table.empty(); }
    // Changes with every Set and Clear, so the engine knows when to re-sort.
    std::uint64_t version() const { return m_version; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_table;
    // Orders already looked up by type, so a component's creation costs one lookup, not a demangle.
    mutable std::unordered_map<std::type_index, int> m_byType;
    std::uint64_t m_version = 0;
};

}  // namespace engine
