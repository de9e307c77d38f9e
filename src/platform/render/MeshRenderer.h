#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class Mesh;
class Material;
namespace render {
template <class T>
class Registry;
}

// Draws a mesh with one material per sub-mesh (material slot). Renderers that
// share mesh and material are drawn together in one instanced call.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> m);

    // The shared materials, one per slot (a missing slot reuses the last one).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // One slot only; the others keep what they draw with (own copies included).
    // A slot past the list grows it, the new slots drawing with nothing.
    void SetSharedMaterial(int slot, std::shared_ptr<Material> m);
    // The other renderer's slot list as it is, in this renderer's own room.
    void CopySharedMaterials(const MeshRenderer& other);
    // Makes the slot's own copy now and keeps it aside, so the first material(slot)
    // later takes no new block; until then the slot draws (and batches) as before.
    void PrepareMaterialCopy(int slot);
    // This renderer's own copy of slot 0, made on first use; changing it leaves
    // other renderers alone (and takes this one out of their batch). A copy let go
    // when the slot was given a shared material is taken up again next time, set
    // afresh from what the slot draws with, unless someone else holds it by then.
    Material& material();
    Material& material(int slot);

    bool castShadows = false;  // kept for game code; the toy look has no shadow maps
    // Colour multiplied into every slot's base colour, without a material copy.
    Color tint{1, 1, 1, 1};

    // The slot's material for drawing (may be null).
    Material* MaterialForSlot(int slot) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class render::Registry<MeshRenderer>;
    int registrySlot_ = -1;  // in the renderer's list while enabled
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
    std::vector<std::shared_ptr<Material>> spares_;  // own copies let go, by slot

    void KeepSpare(size_t slot);
    std::shared_ptr<Material> TakeSpare(size_t slot, const Material* from);
};

}  // namespace platform
