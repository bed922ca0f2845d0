/*
 * Records component callbacks as text so that a test can compare a whole sequence with one list.
 * Each Probe override appends "label.callback" to the Journal the probe was built with, so probes
 * that share a journal interleave there in the order they were called.
 */
#pragma once
// Shared helpers of the engine-core tests: a component that writes every callback
// it receives into a journal.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"

namespace coretest {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    void Clear() { lines.clear(); }
    // Lines that begin with prefix (e.g. all "a." lines).
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            // Searching backwards from position 0 can match only at the very start: "a." picks
            // "a.Awake" but not "ba.Awake".
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
};

class Probe : public engine::Component {
public:
    Probe(Journal& journal, std::string label) : _journal(journal), _label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus:True" : "Focus:False"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause:True" : "Pause:False"); }
    void OnApplicationQuit() override { Note("Quit"); }
    const std::string& Label() const { return _label; }

protected:
    void Note(const char* what) { _journal.Add(_label + "." + what); }
    // Held by reference: the journal must outlive the probe, up to its last OnDisable or
    // OnDestroy.
    Journal& _journal;
    std::string _label;
};

using Lines = std::vector<std::string>;

}  // namespace coretest
