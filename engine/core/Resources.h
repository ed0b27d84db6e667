#pragma once
// Resources: object templates registered by resource path (a template is a builder function that
// is run again for every instance), and text assets read from the assets folder by resource path.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;
class Transform;
class Engine;

// Builds one instance of a template and returns its root object.
using TemplateBuilder = std::function<SceneObject*(Engine&)>;

// A handle to a registered template ("set in the template" fields that name another template).
class Template {
public:
    Template() = default;
    explicit Template(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }
    explicit operator bool() const { return !m_path.empty(); }
    // The template's root name (the last part of its path).
    std::string name() const;

private:
    std::string m_path;
};

class Resources {
public:
    // Process-wide registry.
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool HasTemplate(const std::string& path);
    // A handle to a registered template, or an empty one (logged) when there is none.
    static Template Load(const std::string& path);

    // Runs the template's builder; the copy is named "<name>(Clone)", placed at the world pose and
    // parented (world pose kept). Awake/OnEnable run after the whole copy is built. nullptr for an
    // empty or unknown template (logged).
    static SceneObject* Instantiate(const Template& t, const glm::vec3& position = glm::vec3(0.0f),
                                    const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    Transform* parent = nullptr);
    // The same under a parent, keeping the template's local pose.
    static SceneObject* InstantiateUnder(const Template& t, Transform* parent);

    // The text of an asset. "DB/dictionaries" finds assets/DB/dictionaries, .json, .csv or .txt.
    // A path that would leave the assets folder (absolute, "..", a link out) is refused with a
    // logged error and treated as missing; a missing asset is nullopt (logged when `logMissing`).
    static std::optional<std::string> LoadText(const std::string& path, bool logMissing = true);
    // The confined file path of an asset, or nullopt (logged) when it is outside or missing.
    static std::optional<std::filesystem::path> ResolveAssetPath(const std::string& path);

    // The assets folder: --assets option, else $ZRACER_ASSETS, else assets/ beside the executable,
    // else the source tree's assets folder.
    static std::filesystem::path assetsRoot();
    static void SetAssetsRoot(const std::filesystem::path& root);
};

}  // namespace engine
