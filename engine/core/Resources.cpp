/*
 * Keeps a process-wide map from template path to builder, and turns resource paths into files
 * under one assets folder. A Template holds only its path, so Build looks the builder up again on
 * each instantiation, runs it inside a construction scope and then names, parents and places the
 * root. On the text side, LoadText relies on ResolveAssetPath, which confines the path, tries the
 * known extensions and hands back a canonical file path.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::map<std::string, TemplateBuilder>& Templates() {
    // Built on first use, so registration also works from static initialisers in other source
    // files.
    static std::map<std::string, TemplateBuilder> templates;
    return templates;
}

fs::path& AssetsRootOverride() {
    static fs::path root;
    return root;
}

fs::path DefaultAssetsRoot() {
    // An unset or empty variable falls through to the search below.
    if (const char* env = std::getenv("ZRACER_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Walks up from the executable's folder: for /p/build/bin/game it tests /p/build/bin,
        // /p/build, then /p, and the nearest one holding assets/DB wins. The root directory itself
        // is not tested.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "DB", ec)) return dir / "assets";
        }
    }
#ifdef ZRACER_ASSETS_DIR
    return ZRACER_ASSETS_DIR;
#else
    return "assets";
#endif
}

// True when `p` lies inside `root` (both canonical).
bool IsInside(const fs::path& p, const fs::path& root) {
    // Compares whole path components, so /a/assets2 is not inside /a/assets. Using up all of root
    // means that p starts with it.
    auto [rootEnd, pIt] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return rootEnd == root.end();
}

}  // namespace

std::string Template::name() const {
    auto slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    // Registering a path again replaces its builder, also for Template handles already given out.
    Templates()[path] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& path) {
    return Templates().contains(path);
}

Template Resources::Load(const std::string& path) {
    if (!HasTemplate(path)) {
        log::Error("Resource template not found: " + path);
        return Template();
    }
    return Template(path);
}

static SceneObject* Build(const Template& t, Transform* parent, bool worldPose, const glm::vec3& position,
                          const glm::quat& rotation) {
    if (!t) {
        log::Error("Instantiate called with an empty template");
        return nullptr;
    }
    auto it = Templates().find(t.path());
    if (it == Templates().end()) {
        log::Error("Resource template not found: " + t.path());
        return nullptr;
    }
    Engine& engine = Engine::Get();
    // While this scope is open, new components are queued instead of activated, so they wake with
    // the final name, parent and pose set below.
    Engine::ConstructionScope scope(engine);
    // Objects are appended in creation order, so everything from here on is this copy's.
    const std::size_t firstNew = engine.objects().size();
    // A builder that fails (or returns no root) leaves its half-built parts unreachable: they are
    // destroyed before the scope closes, so they never wake.
    auto discard = [&engine, firstNew] {
        const auto& objects = engine.objects();
        // Starting at firstNew spares the objects that existed before this call.
        for (std::size_t i = firstNew; i < objects.size(); ++i)
            if (!objects[i]->parentObject()) engine.Destroy(objects[i].get());
    };
    SceneObject* root = nullptr;
    if (!GuardedCall("building template '" + t.path() + "'", [&] { root = it->second(engine); })) {
        discard();
        return nullptr;
    }
    if (!root) {
        log::Error("Building template '" + t.path() + "' gave no object");
        discard();
        return nullptr;
    }
    root->SetName(root->name() + "(Clone)");
    if (parent) root->transform()->SetParent(parent, false);
    // Must follow SetParent, which keeps the local pose here. With a plain parent at x = 10 and
    // position x = 3, the copy ends at world x = 3; in the opposite order it would end at 13.
    if (worldPose) root->transform()->SetPositionAndRotation(position, rotation);
    return root;
}

SceneObject* Resources::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                                    Transform* parent) {
    return Build(t, parent, true, position, rotation);
}

SceneObject* Resources::InstantiateUnder(const Template& t, Transform* parent) {
    return Build(t, parent, false, {}, {});
}

fs::path Resources::assetsRoot() {
    // An empty override counts as not set, so SetAssetsRoot with an empty path brings the default
    // search back.
    if (!AssetsRootOverride().empty()) return AssetsRootOverride();
    return DefaultAssetsRoot();
}

void Resources::SetAssetsRoot(const fs::path& root) {
    AssetsRootOverride() = root;
}

std::optional<fs::path> Resources::ResolveAssetPath(const std::string& path) {
    const fs::path rel(path);
    // Joining a rooted path with `/` would discard the assets root, so such paths are refused
    // before any file is looked up.
    bool escapes = path.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory();
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        log::Error("Refused resource path outside the assets folder: " + path);
        return std::nullopt;
    }
    std::error_code ec;
    // Links in the root are resolved too, because IsInside compares it with a canonical file path.
    const fs::path root = fs::weakly_canonical(assetsRoot(), ec);
    // The exact name is tried first, then the extensions in this order: with both x.json and x.csv
    // present, "x" gives x.json.
    for (const char* ext : {"", ".json", ".csv", ".txt"}) {
        fs::path candidate = root / (path + ext);
        // Also passes over a folder of the same name, so "DB/x" can still find DB/x.json beside a
        // folder DB/x.
        if (!fs::is_regular_file(candidate, ec)) continue;
        const fs::path real = fs::canonical(candidate, ec);
        // Catches a link inside the folder that points out of it. The search ends here instead of
        // trying the next extension.
        if (ec || !IsInside(real, root)) {
            log::Error("Refused resource path outside the assets folder: " + path);
            return std::nullopt;
        }
        return real;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path, bool logMissing) {
    auto file = ResolveAssetPath(path);
    if (!file) {
        if (logMissing) log::Error("Text resource not found: " + path);
        return std::nullopt;
    }
    // Binary mode returns the bytes as stored, without newline translation.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        log::Error("Text resource could not be read: " + path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
