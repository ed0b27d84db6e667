/*
 * Answers for pattern templates by path and assembles their scene objects. A length comes from the
 * stored layout if there is one, else from an earlier measurement, else from a temporary copy
 * built just to be measured. To build a pattern, BuildShell makes the root first, then BuildObject
 * hangs a placed object under it through the builder function set beforehand. The maps and the
 * builder are shared by the whole process.
 */
#include "game/race/PatternLibrary.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/race/ObstaclePattern.h"

namespace game {

namespace {

std::map<std::string, PatternLayout>& Layouts() {
    static std::map<std::string, PatternLayout> layouts;
    return layouts;
}

std::map<std::string, float>& MeasuredLengths() {
    static std::map<std::string, float> lengths;
    return lengths;
}

PatternLibrary::ObjectBuilder& Builder() {
    static PatternLibrary::ObjectBuilder builder;
    return builder;
}

}  // namespace

void PatternLibrary::Add(const std::string& path, PatternLayout layout) {
    Layouts()[path] = std::move(layout);
    MeasuredLengths().erase(path);
}

const PatternLayout* PatternLibrary::Find(const std::string& path) {
    auto it = Layouts().find(path);
    // Points into the map, whose entries do not move: adding other paths leaves it valid, adding
    // this path again changes what it points to.
    return it == Layouts().end() ? nullptr : &it->second;
}

std::vector<std::string> PatternLibrary::Paths() {
    std::vector<std::string> out;
    for (const auto& [path, layout] : Layouts()) out.push_back(path);
    return out;
}

float PatternLibrary::LengthOf(const engine::Template& pattern) {
    if (!pattern) return 0.0f;
    // Reversed markers, say 100 and 0, count as length 0 rather than -100.
    if (const PatternLayout* layout = Find(pattern.path())) return std::max(0.0f, layout->Length());
    if (auto it = MeasuredLengths().find(pattern.path()); it != MeasuredLengths().end()) return it->second;
    float length = 0.0f;
    if (engine::SceneObject* copy = engine::Resources::Instantiate(pattern)) {
        if (auto* p = copy->GetComponent<ObstaclePattern>()) length = p->GetLength();
        engine::Engine::Get().Destroy(copy);
    }
    // A failed build or a template without an ObstaclePattern is stored as 0 too, so it is not
    // built again on the next request.
    MeasuredLengths()[pattern.path()] = length;
    return length;
}

void PatternLibrary::SetObjectBuilder(ObjectBuilder builder) {
    Builder() = std::move(builder);
}

bool PatternLibrary::HasObjectBuilder() {
    return static_cast<bool>(Builder());
}

engine::SceneObject* PatternLibrary::BuildShell(engine::Engine& e, const PatternLayout& layout) {
    engine::SceneObject* root = e.CreateObject(layout.name);
    auto* pattern = root->AddComponent<ObstaclePattern>();
    auto* start = e.CreateObject("StartMarker", root->transform())->transform();
    start->SetLocalPosition({0.0f, 0.0f, layout.startMarker});
    auto* end = e.CreateObject("EndMarker", root->transform())->transform();
    end->SetLocalPosition({0.0f, 0.0f, layout.endMarker});
    pattern->startMarker = start;
    pattern->endMarker = end;
    pattern->resizable = layout.resizable;
    pattern->zombiesCountMin = layout.zombiesCountMin;
    pattern->zombiesCountMax = layout.zombiesCountMax;
    pattern->coinsCountMin = layout.coinsCountMin;
    pattern->coinsCountMax = layout.coinsCountMax;
    return root;
}

engine::SceneObject* PatternLibrary::BuildObject(engine::Engine& e, engine::SceneObject& root,
                                                 const PatternObject& d) {
    // Calling an empty std::function would throw, hence the test.
    return Builder() ? Builder()(e, root, d) : nullptr;
}

}  // namespace game
