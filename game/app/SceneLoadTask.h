#pragma once
// The scene states' shared load: wait one frame, load `sceneName` in the background straight on
// the engine (the machine's onAboutToLoadLevel is not raised), check each following frame, and log
// `doneMessage` once the new scene is active.

#include <string>

#include "engine/core/Task.h"

namespace game {

engine::Task LoadStateSceneInBackground(std::string sceneName, std::string doneMessage);

}  // namespace game
