/*
 * Callbacks flow from the engine into a Probe, which adds a line to its Journal and then runs an
 * optional hook, letting a test act in the middle of a frame. Several probes can share one
 * journal, so their lines show the order across objects.
 */
#pragma once
// Shared by the core tests: a component that writes every callback it receives
// into a journal, tagged with the frame, so a test compares whole sequences.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace coretest {

using platform::Component;

struct Journal {
    std::vector<std::string> lines;
    bool withFrame = false;

    // Gives "s:Update", or "1 s:Update" with frames on. The frame number needs a running engine.
    void Add(const std::string& who, const std::string& what) {
        std::string line = who + ":" + what;
        if (withFrame) line = std::to_string(platform::Engine::Get().time().frameCount()) + " " + line;
        lines.push_back(line);
    }
    // Compares whole lines, so with frames on the text searched for must include the number.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // Position of the first occurrence, or -1.
    int IndexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    void Clear() { lines.clear(); }
};

class Probe : public Component {
public:
    // The journal is not owned and must outlive the probe, which still writes while being
    // destroyed.
    Probe(Journal* journal, std::string id) : journal_(journal), id_(std::move(id)) {}

    std::function<void(Probe&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", {}); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void FixedUpdate() override { Note("FixedUpdate", {}); }
    void OnDisable() override { Note("OnDisable", {}); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

    const std::string& id() const { return id_; }

private:
    // The line is written before the hook runs, so it is there even if the hook throws.
    void Note(const char* what, const std::function<void(Probe&)>& hook) {
        journal_->Add(id_, what);
        if (hook) hook(*this);
    }
    Journal* journal_;
    std::string id_;
};

}  // namespace coretest
