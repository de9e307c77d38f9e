/*
 * Checks that render batches kept from frame to frame draw the same as batches built from nothing.
 * A small scene holds one long-lived CameraBatches; each frame its runs and instances are turned
 * into text and compared with the text of a new CameraBatches gathering the same scene. One test
 * applies a table of single changes, one moves and tints renderers while watching the rebuild
 * count, and one applies a long random sequence. The text is also searched by a renderer's
 * position to learn which run drew it. A change proves something only if the kept batches have
 * already gathered a frame before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Batches.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace platform;
using render::CameraBatches;
using render::DrawInstance;

namespace {

// The camera in Row clears this bit of its culling mask, so a renderer put on layer 9 drops out
// while the other bits stay set.
constexpr int kHiddenLayer = 9;

// A camera at the origin looking along +z at two rows of renderers (the last two under
// one parent), with batches kept from frame to frame; each frame's draws are compared
// with a build from scratch. Boxes and spheres; red, blue and see-through glass.
struct Row {
    // The index decides what each renderer is: i % 3 == 2 gives glass, otherwise odd is blue and
    // even is red, and i % 4 == 3 gives a sphere. So r[0], r[4] and r[6] are red boxes, r[1] is a
    // blue box, r[2] and r[5] are glass boxes, and r[3] and r[7] are blue spheres. The cases below
    // name renderers by index and rely on this layout.
    Row() {
        Screen::SetSize(720, 1280);
        cam = world.Create("Cam")->AddComponent<Camera>();
        cam->cullingMask = ~(1u << kHiddenLayer);
        box = Mesh::Box();
        box->name = "box";
        sphere = Mesh::Sphere();
        sphere->name = "sphere";
        red = std::make_shared<Material>("red");
        red->SetColor({1, 0, 0, 1});
        blue = std::make_shared<Material>("blue");
        blue->SetColor({0, 0, 1, 1});
        glass = std::make_shared<Material>("glass");
        glass->SetColor({1, 1, 1, 0.4f});
        parent = world.Create("Parent");
        for (int i = 0; i < 8; ++i) {
            auto* g = world.Create("R" + std::to_string(i), i >= 6 ? &parent->transform() : nullptr);
            // Integer division puts 0 to 3 at y -0.5 and 4 to 7 at y 0.5; i = 5 lands at (-0.75,
            // 0.5, 13). No two share a position, which RunOf needs to tell them apart.
            g->transform().SetPosition({static_cast<float>(i % 4) * 1.5f - 2.25f,
                                        static_cast<float>(i / 4) - 0.5f, 8.0f + static_cast<float>(i)});
            const auto& m = i % 3 == 2 ? glass : i % 2 ? blue : red;
            r.push_back(g->AddComponent<MeshRenderer>(i % 4 == 3 ? sphere : box, m));
        }
    }

    // This frame's draws as text: one line per run, in order, with its instances'
    // positions, x scale and colours.
    static std::string Describe(const CameraBatches& b, const std::vector<DrawInstance>& inst) {
        std::string out;
        auto runs = [&](const char* kind, const std::vector<CameraBatches::Run>& list) {
            for (const auto& run : list) {
                char head[160];
                // The material's address is part of the head because two materials can carry the
                // same name and still have to be told apart.
                std::snprintf(head, sizeof head, "%s %s/%s@%p slot %d:", kind,
                              run.mesh ? run.mesh->name.c_str() : "-",
                              run.material ? run.material->name.c_str() : "-",
                              static_cast<const void*>(run.material), run.slot);
                out += head;
                // A run is a range of indices into the instance list, so inst must be the list
                // filled by the same Gather call as b.
                for (uint32_t k = run.first; k < run.first + run.count; ++k) {
                    const DrawInstance& d = inst[k];
                    char one[160];
                    std::snprintf(one, sizeof one, " (%.4f %.4f %.4f s%.3f | %.3f %.3f %.3f %.3f)",
                                  d.model[3].x, d.model[3].y, d.model[3].z, d.model[0].x, d.color.r,
                                  d.color.g, d.color.b, d.color.a);
                    out += one;
                }
                out += "\n";
            }
        };
        runs("opaque", b.opaque());
        runs("blended", b.blended());
        return out;
    }
    std::string Gather(CameraBatches& b, std::vector<DrawInstance>& inst) {
        inst.clear();
        b.Gather(*cam, cam->projectionMatrix() * cam->worldToCameraMatrix(), cam->transform().position(),
                 inst);
        return Describe(b, inst);
    }
    // What the kept batches draw this frame, checked against a fresh build.
    std::string Frame() {
        const std::string got = Gather(kept, keptInstances);
        // A new object has no earlier frame to lean on, so its text is the reference. The check is
        // an EXPECT because gtest's fatal ASSERT needs a function returning void.
        CameraBatches fresh;
        std::vector<DrawInstance> freshInstances;
        EXPECT_EQ(got, Gather(fresh, freshInstances));
        return got;
    }

    // Declared first and therefore destroyed last, after the batches and the shared meshes and
    // materials below.
    test::TestWorld world;
    Camera* cam = nullptr;
    GameObject* parent = nullptr;
    std::shared_ptr<Mesh> box, sphere;
    std::shared_ptr<Material> red, blue, glass;
    std::vector<MeshRenderer*> r;
    CameraBatches kept;
    std::vector<DrawInstance> keptInstances;  // the last Frame's
    // Where a destroyed renderer stood, kept because its pointer must not be followed afterwards.
    Vector3 gone{0};
};

// Uses the same opening and number format as the instance text in Describe, and stops before the
// scale that follows there. Change the two together, or RunOf finds nothing.
std::string PositionText(const Vector3& p) {
    char pos[64];
    std::snprintf(pos, sizeof pos, "(%.4f %.4f %.4f", p.x, p.y, p.z);
    return pos;
}

// The head of the run line drawing `who` ("" when it is not drawn).
std::string RunOf(const std::string& drawn, const MeshRenderer* who) {
    // Goes from the position back to the line break before it, then forward to the first colon.
    // For r[1] in the starting scene that gives "opaque box/blue@", the address and "slot 0". On
    // the first line there is no break before it, so the head starts at 0. The first match wins,
    // so positions must differ.
    const size_t at = drawn.find(PositionText(who->transform().position()));
    if (at == std::string::npos) return "";
    const size_t start = drawn.rfind('\n', at);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return drawn.substr(from, drawn.find(':', from) - from);
}

bool Starts(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Each change between two frames, applied to kept batches, draws what a build from
// scratch draws, and the change itself shows in what is drawn.
TEST(KeptBatches, EveryChangeBetweenFramesDrawsAsAFreshBuild) {
    struct Case {
        const char* name;
        std::function<void(Row&)> change;
        std::function<void(Row&, const std::string&)> drawn;
        bool roundTrip = false;  // back where it began (the list order may differ)
    };
    const std::vector<Case> cases = {
        {"disabled", [](Row& t) { t.r[1]->SetEnabled(false); },
         [](Row& t, const std::string& d) { EXPECT_EQ(RunOf(d, t.r[1]), ""); }},
        {"destroyed",
         [](Row& t) {
             // Read before the Destroy; the check then searches for this position and leaves r[4]
             // alone.
             t.gone = t.r[4]->transform().position();
             Destroy(&t.r[4]->gameObject());
             t.world.Step();
         },
         [](Row& t, const std::string& d) { EXPECT_EQ(d.find(PositionText(t.gone)), std::string::npos); }},
        {"re-enabled",
         [](Row& t) {
             t.r[1]->SetEnabled(false);
             // Draws once while disabled, so the kept batches really lose the renderer and must
             // take it back. Without this frame the two calls would cancel out unseen.
             t.Frame();
             t.r[1]->SetEnabled(true);
         },
         [](Row& t, const std::string& d) { EXPECT_TRUE(Starts(RunOf(d, t.r[1]), "opaque box/blue")); },
         true},
        {"shared material swapped", [](Row& t) { t.r[0]->SetSharedMaterial(t.blue); },
         [](Row& t, const std::string& d) { EXPECT_EQ(RunOf(d, t.r[0]), RunOf(d, t.r[1])); }},
        {"own material made and coloured",
         [](Row& t) {
             t.r[0]->material().SetColor({0, 1, 0, 1});
         },
         [](Row& t, const std::string& d) {
             // Still red by the start of its name, but its head must differ from that of r[4],
             // which keeps the shared material.
             EXPECT_TRUE(Starts(RunOf(d, t.r[0]), "opaque box/red"));
             EXPECT_NE(RunOf(d, t.r[0]), RunOf(d, t.r[4]));
         }},
        {"moved to a hidden layer", [](Row& t) { t.r[5]->gameObject().SetLayer(kHiddenLayer); },
         [](Row& t, const std::string& d) { EXPECT_EQ(RunOf(d, t.r[5]), ""); }},
        {"back from a hidden layer",
         [](Row& t) {
             t.r[5]->gameObject().SetLayer(kHiddenLayer);
             // As with re-enabling, the hidden state has to be drawn once before it is undone.
             t.Frame();
             t.r[5]->gameObject().SetLayer(0);
         },
         [](Row& t, const std::string& d) { EXPECT_TRUE(Starts(RunOf(d, t.r[5]), "blended box/glass")); },
         true},
        {"camera mask changed", [](Row& t) { t.cam->cullingMask = 0; },
         [](Row&, const std::string& d) { EXPECT_EQ(d, ""); }},
        {"shared material turns see-through", [](Row& t) { t.red->SetAlpha(0.5f); },
         [](Row& t, const std::string& d) {
             // Both use the one shared red material, so a single SetAlpha has to move both into
             // the blended runs.
             EXPECT_TRUE(Starts(RunOf(d, t.r[0]), "blended box/red"));
             EXPECT_TRUE(Starts(RunOf(d, t.r[4]), "blended box/red"));
         }},
        {"see-through material turns solid", [](Row& t) { t.glass->SetAlpha(1); },
         [](Row& t, const std::string& d) {
             EXPECT_TRUE(Starts(RunOf(d, t.r[2]), "opaque box/glass"));
             // r[2] and r[5] were the only see-through renderers, so no blended run may remain.
             EXPECT_EQ(d.find("blended"), std::string::npos);
         }},
        {"queue made transparent", [](Row& t) { t.blue->renderQueue = 3000; },
         [](Row& t, const std::string& d) { EXPECT_TRUE(Starts(RunOf(d, t.r[1]), "blended box/blue")); }},
        {"tint turns see-through",
         [](Row& t) {
             // The red material itself stays solid; the tint's alpha is enough to move this
             // renderer to the blended runs.
             t.r[0]->tint = {1, 1, 1, 0.5f};
         },
         [](Row& t, const std::string& d) { EXPECT_TRUE(Starts(RunOf(d, t.r[0]), "blended box/red")); }},
        {"mesh swapped", [](Row& t) { t.r[0]->SetMesh(t.sphere); },
         [](Row& t, const std::string& d) { EXPECT_TRUE(Starts(RunOf(d, t.r[0]), "opaque sphere/red")); }},
        {"mesh removed", [](Row& t) { t.r[0]->SetMesh(nullptr); },
         [](Row& t, const std::string& d) { EXPECT_EQ(RunOf(d, t.r[0]), ""); }},
        {"mesh split into two slots",
         [](Row& t) {
             // Six renderers share this box, so one edit splits the draws of them all, and runs
             // for slot 1 must appear.
             t.box->subMeshes = {{0, 18}, {18, 18}};
             t.box->MarkChanged();
         },
         [](Row&, const std::string& d) {
             EXPECT_NE(d.find("opaque box/red@"), std::string::npos);
             EXPECT_NE(d.find("slot 1:"), std::string::npos);
         }},
        {"parent deactivated", [](Row& t) { t.parent->SetActive(false); },
         [](Row& t, const std::string& d) {
             EXPECT_EQ(RunOf(d, t.r[6]), "");
             EXPECT_EQ(RunOf(d, t.r[7]), "");
         }},
        {"added",
         [](Row& t) {
             auto* g = t.world.Create("New");
             g->transform().SetPosition({0, 0, 5});
             t.r.push_back(g->AddComponent<MeshRenderer>(t.box, t.glass));
         },
         [](Row& t, const std::string& d) {
             EXPECT_TRUE(Starts(RunOf(d, t.r.back()), "blended box/glass"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Row for each case, since the changes reach shared materials and meshes and would
        // leak into the next one.
        Row t;
        const std::string before = t.Frame();
        c.change(t);
        const std::string after = t.Frame();
        // A round trip may end with exactly the text it began with, so no difference can be
        // demanded there.
        if (!c.roundTrip) {
            EXPECT_NE(before, after);
        }
        c.drawn(t, after);
    }
}

// Moving, turning the camera and tinting only refresh instances: no rebuild, and the
// blended ones still come back to front as they pass each other.
TEST(KeptBatches, MovesAndTintsRefreshInstancesWithoutARebuild) {
    Row t;
    auto& r = t.r;
    auto* cam = t.cam;
    t.Frame();
    // Taken after the first frame, so the initial build is not counted.
    const uint64_t built = t.kept.rebuilds();
    for (int step = 0; step < 40; ++step) {
        for (size_t i = 0; i < r.size(); ++i) {
            // Hides the Row called t inside this loop; here it is a phase, shifted by i so that
            // the renderers are spread out.
            const float t = static_cast<float>(step) * 0.3f + static_cast<float>(i);
            // 5 and 11 share no factor, so the eight depths differ within a step. The glass boxes
            // r[2] and r[5] stand at z 16 and 9 in step 0, then at 12 and 16 in step 1, so they
            // swap order.
            r[i]->transform().SetPosition(
                {std::sin(t) * 0.8f, std::cos(t) * 0.5f, 6 + static_cast<float>((step * 7 + i * 5) % 11)});
        }
        // Alpha stays 1, because a see-through tint would move r[1] to the blended runs instead of
        // just refreshing its colour.
        r[1]->tint = {1, 0.5f + 0.01f * static_cast<float>(step), 1, 1};
        cam->transform().SetEulerAngles({0, static_cast<float>(step % 5) * 4.0f, 0});
        const std::string drawn = t.Frame();
        EXPECT_NE(RunOf(drawn, r[1]), "");
        // Blended instances farthest first.
        const auto& inst = t.keptInstances;
        // Carried over from one run to the next, so the order is checked across the whole blended
        // list and not just inside a run.
        float last = 1e30f;
        for (const auto& run : t.kept.blended())
            for (uint32_t k = run.first; k < run.first + run.count; ++k) {
                const float d = glm::distance(Vector3(inst[k].model[3]), cam->transform().position());
                EXPECT_LE(d, last + 1e-4f);
                last = d;
            }
    }
    EXPECT_EQ(t.kept.rebuilds(), built);
}

// A long seeded run of random changes and moves, every frame compared with a fresh build.
TEST(KeptBatches, RandomChangesDrawAsAFreshBuildEveryFrame) {
    Row t;
    auto& r = t.r;
    std::mt19937 rng(7);
    // Reads r.size() at each call, as renderers are added and removed on the way. r must not be
    // empty, or size() - 1 wraps round.
    auto pick = [&] { return r[std::uniform_int_distribution<size_t>(0, r.size() - 1)(rng)]; };
    for (int frame = 0; frame < 400; ++frame) {
        switch (std::uniform_int_distribution<int>(0, 11)(rng)) {
            case 0:
                pick()->SetEnabled(false);
                break;
            case 1:
                pick()->SetEnabled(true);
                break;
            case 2:
                pick()->SetSharedMaterial(rng() % 2 ? t.red : t.glass);
                break;
            case 3:
                pick()->gameObject().SetLayer(rng() % 2 ? kHiddenLayer : 0);
                break;
            case 4:
                pick()->tint.a = rng() % 2 ? 1.0f : 0.5f;
                break;
            case 5:
                t.blue->SetAlpha(rng() % 2 ? 1.0f : 0.3f);
                break;
            case 6:
                pick()->SetMesh(rng() % 2 ? t.box : t.sphere);
                break;
            case 7:
                pick()->material().SetColor({0.2f, 0.9f, 0.2f, rng() % 2 ? 1.0f : 0.6f});
                break;
            case 8:
                // The parent is not in r, so case 10 cannot destroy it and the pointer stays good.
                t.parent->SetActive(rng() % 2 == 0);
                break;
            case 9: {
                auto* g = t.world.Create("Extra");
                g->transform().SetPosition({0, 1, 7});
                r.push_back(g->AddComponent<MeshRenderer>(t.sphere, t.blue));
                break;
            }
            case 10:
                // Removal needs more than four renderers, so at least four remain and pick has
                // something to choose from.
                if (r.size() > 4) {
                    MeshRenderer* gone = pick();
                    // Taken out of r before the Destroy, so neither pick nor the move loop below
                    // meets the dead pointer.
                    std::erase(r, gone);
                    Destroy(&gone->gameObject());
                    t.world.Step();
                }
                break;
            default:
                break;
        }
        // Each renderer shifts by -0.4, 0 or 0.4 along z, so depths change even in frames whose
        // switch does nothing.
        for (auto* one : r)
            one->transform().Translate(Vector3(0, 0, static_cast<float>(rng() % 3) - 1.0f) * 0.4f);
        t.Frame();
        // Frame reports with EXPECT and carries on, so the run is ended here at the first bad
        // frame and its number is given.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "at frame " << frame;
            return;
        }
    }
}

}  // namespace
