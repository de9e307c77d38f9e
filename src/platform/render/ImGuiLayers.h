#pragma once
#include <functional>

namespace platform::render {

// Things drawn with ImGui each windowed frame, between ImGui::NewFrame and
// ImGui::Render, lowest order first (the interface, then the developer overlay).
// Headless runs never call DrawImGuiLayers.
int AddImGuiLayer(int order, std::function<void()> draw);
void RemoveImGuiLayer(int id);
void DrawImGuiLayers();

}  // namespace platform::render
