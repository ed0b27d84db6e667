#pragma once
// Builders for the plain UI objects: canvases, images and texts. Each returns the main component;
// its object has a RectTransform centred in the parent (anchors and pivot 0.5) with the given size,
// ready to be placed. A game builds its panels, buttons and sliders in its own look from these.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// A new active object with a RectTransform on the UI layer, under `parent` (or at the scene root).
SceneObject* CreateUiObject(const std::string& name, Transform* parent = nullptr);

// A screen-space canvas with a scaler for the reference resolution (1080 x 1920 portrait).
Canvas* CreateCanvas(const std::string& name, Transform* parent = nullptr, int sortingOrder = 0,
                     glm::vec2 referenceResolution = {1080.0f, 1920.0f});

Image* CreateImage(Transform* parent, const std::string& name, SpritePtr sprite, glm::vec4 color,
                   glm::vec2 size);
Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                 glm::vec4 color, glm::vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter,
                 bool bold = false);

}  // namespace engine::ui
