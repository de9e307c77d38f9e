#include "platform/render/MeshRenderer.h"

#include "platform/render/Batches.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Registry.h"

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) SetSharedMaterial(std::move(material));
}

// Whatever changes what a renderer draws with tells the kept batches.
void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    render::NoteRendererChange();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    render::NoteRendererChange();
    materials_ = std::move(m);
    owned_.assign(materials_.size(), false);
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    render::NoteRendererChange();
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

Material& MeshRenderer::material() {
    return material(0);
}

Material& MeshRenderer::material(int slot) {
    if (slot < 0) slot = 0;
    auto s = static_cast<size_t>(slot);
    if (s < owned_.size() && owned_[s]) return *materials_[s];
    // The copy starts from what the slot draws with now (a missing slot reuses the last).
    Material* from = MaterialForSlot(slot);
    auto own = from ? std::make_shared<Material>(*from) : std::make_shared<Material>();
    if (materials_.size() <= s) {
        materials_.resize(s + 1, materials_.empty() ? nullptr : materials_.back());
        owned_.resize(s + 1, false);
    }
    materials_[s] = own;
    owned_[s] = true;
    render::NoteRendererChange();
    return *materials_[s];
}

Material* MeshRenderer::MaterialForSlot(int slot) const {
    if (materials_.empty()) return nullptr;
    auto s = std::min(static_cast<size_t>(slot < 0 ? 0 : slot), materials_.size() - 1);
    return materials_[s].get();
}

void MeshRenderer::OnEnable() {
    render::Registry<MeshRenderer>::Add(this);
    render::NoteRendererChange();
}
void MeshRenderer::OnDisable() {
    render::Registry<MeshRenderer>::Remove(this);
    render::NoteRendererChange();
}

}  // namespace platform
